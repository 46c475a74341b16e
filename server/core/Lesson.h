// The classroom's lesson: whether one runs, its roll call, who was present, who answered, who
// was away too long, and the last lesson's credits.
#pragma once

#include <map>
#include <optional>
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

    // A new lesson with these students present; the last one's credits stay.
    void Begin(const std::vector<std::string>& present);
    // Ends the roll call of lesson `serial`; false when there is none (it ended already).
    bool EndRollCall(int serial);
    // One answer to the roll call; false when the name has answered already.
    bool Answer(const std::string& name, bool student);
    // Ends the lesson; those who earn the credit.
    std::vector<std::string> End();
    // A candidate left during the lesson: the absence's number, none when it is not timed.
    std::optional<int> Away(const std::string& name);
    // The absence's time ran out: true when it still counts, and the credit is lost.
    bool AwayTooLong(const std::string& name, int serial, int id);
    void Back(const std::string& name) { absentSerial.erase(name); }

    void Encode(std::string& out) const;
    bool Decode(ByteLayout::Reader& in);
};
