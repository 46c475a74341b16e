// The classroom's lesson: whether one runs, its roll call, who was present, who answered, who
// was away too long, and the last lesson's credits.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/core/ByteLayout.h"

struct Lesson {
    bool active = false;
    int serial = 0;  // counts the lessons; a timer of an earlier one finds it over
    bool rollCall = false;
    std::vector<std::string> onTime;  // in the order they were found present
    std::vector<std::string> answered;
    std::set<std::string> candidates;         // present at the start or answered a roll call
    std::set<std::string> lost;               // away for too long
    std::map<std::string, int> absentSerial;  // name -> absence counter, while away
    int absenceCounter = 0;
    std::vector<std::string> lastCredits;

    bool operator==(const Lesson&) const = default;

    // Those who earn the credit now, in the order they came: those on time first.
    std::vector<std::string> Credits() const;

    void Encode(std::string& out) const;
    bool Decode(ByteLayout::Reader& in);
};
