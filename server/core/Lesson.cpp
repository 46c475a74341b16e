// The lesson's credits and its bytes in the classroom's state.
#include "server/core/Lesson.h"

#include <algorithm>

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
    for (const auto& n : answered)
        if (earns(n) && std::find(ordered.begin(), ordered.end(), n) == ordered.end())
            ordered.push_back(n);
    return ordered;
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
