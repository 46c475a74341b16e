// The lesson's credits and its bytes in the classroom's state.
#include "server/core/Lesson.h"

#include <algorithm>

// Keeps the record from which a lesson's credits are worked out. Begin starts it, Answer adds
// candidates, Away numbers an absence, AwayTooLong turns it into a lost credit, and End settles
// the result. Credit goes to the candidates not in `lost`, ordered by onTime and then by answered.
// Timers are matched by lesson serial, and absences also by id, so one that fires late changes
// nothing.
std::vector<std::string> Lesson::Credits() const {
    std::vector<std::string> credits;
    for (const auto& name : candidates)
        if (!lost.count(name)) credits.push_back(name);
    const auto earns = [&credits](const std::string& n) {
        return std::find(credits.begin(), credits.end(), n) != credits.end();
    };
    std::vector<std::string> ordered;
    for (const auto& n : onTime)
        if (earns(n)) ordered.push_back(n);
    // Names listed already are skipped: onTime A, B and answered B, C give A, B, C when all three
    // earn the credit.
    for (const auto& n : answered)
        if (earns(n) && std::find(ordered.begin(), ordered.end(), n) == ordered.end())
            ordered.push_back(n);
    return ordered;
}

void Lesson::Begin(const std::vector<std::string>& present) {
    // Built aside and then moved in, so the answers, losses and absences of the earlier lesson
    // fall away. The serial counts on but absenceCounter restarts at 0, so ids repeat between
    // lessons and AwayTooLong has to compare the serial too.
    Lesson next;
    next.active = true;
    next.serial = serial + 1;
    next.lastCredits = std::move(lastCredits);
    next.onTime = present;
    next.candidates.insert(present.begin(), present.end());
    *this = std::move(next);
}

bool Lesson::EndRollCall(int of) {
    // Every node's timer says so; the first ends the roll call, the others find it over.
    if (!active || serial != of || !rollCall) return false;
    rollCall = false;
    return true;
}

bool Lesson::Answer(const std::string& name, bool student) {
    if (std::find(answered.begin(), answered.end(), name) != answered.end()) return false;
    answered.push_back(name);
    // A late answer can earn the credit, but it does not take a name out of `lost`.
    if (student) candidates.insert(name);
    return true;
}

std::vector<std::string> Lesson::End() {
    std::vector<std::string> credits = Credits();
    active = false;
    lastCredits = credits;
    absentSerial.clear();
    return credits;
}

std::optional<int> Lesson::Away(const std::string& name) {
    if (!active || !candidates.count(name) || lost.count(name)) return std::nullopt;
    // A new number replaces the earlier one: if a name leaves as 4, returns and leaves again as 5,
    // the timer of 4 finds 5 and is turned down.
    const int id = ++absenceCounter;
    absentSerial[name] = id;
    return id;
}

bool Lesson::AwayTooLong(const std::string& name, int of, int id) {
    if (!active || serial != of) return false;
    const auto it = absentSerial.find(name);
    if (it == absentSerial.end() || it->second != id) return false;
    absentSerial.erase(it);
    lost.insert(name);
    return true;
}

void Lesson::Encode(std::string& out) const {
    using namespace ByteLayout;
    out.push_back(active ? 1 : 0);
    out.push_back(rollCall ? 1 : 0);
    PutInt(out, serial);
    PutTexts(out, onTime);
    PutTexts(out, answered);
    PutTexts(out, candidates);
    PutTexts(out, lost);
    // The count goes first so that Decode knows how many pairs of name and id to read.
    PutInt(out, static_cast<int>(absentSerial.size()));
    for (const auto& [name, id] : absentSerial) {
        PutText(out, name);
        PutInt(out, id);
    }
    PutInt(out, absenceCounter);
    PutTexts(out, lastCredits);
}

bool Lesson::Decode(ByteLayout::Reader& in) {
    int count = 0;
    if (!in.TakeFlag(&active) || !in.TakeFlag(&rollCall) || !in.TakeInt(&serial) ||
        !in.TakeTexts(&onTime) || !in.TakeTexts(&answered) || !in.TakeTexts(&candidates) ||
        !in.TakeTexts(&lost) || !in.TakeInt(&count) || count < 0)
        return false;
    absentSerial.clear();
    for (int i = 0; i < count; ++i) {
        std::string name;
        int id = 0;
        if (!in.TakeText(&name) || !in.TakeInt(&id)) return false;
        absentSerial[name] = id;
    }
    return in.TakeInt(&absenceCounter) && in.TakeTexts(&lastCredits);
}
