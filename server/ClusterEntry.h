// What a cluster node appends to the shared event log: one request or happening that every node
// applies the same way. A fixed little-endian layout, so any bytes in the texts survive.
#pragma once

#include <QtGlobal>
#include <optional>
#include <string>
#include <string_view>

struct ClusterEntry {
    enum class Kind : quint8 {
        Request = 1,  // a text from a logged-in session
        Stored,       // a change the appending node has already written to the database
        Login,        // a login the appending node has checked; `text` the name, empty for a guest
        Gone,         // a session whose connection went, dropped or after leaving
        NodeLost,     // `node` stopped answering; its members are taken out
        RollCallEnd,  // a roll call's time is up; `serial` the lesson
        AbsenceEnd,   // a student away too long; `text` the name, `serial` and `id` the absence
    };

    Kind kind = Kind::Request;
    qint64 session = 0;  // the appending node's number for the session
    qint64 wallMs = 0;   // the appending node's wall clock, for the record's stamps
    int node = 0;        // NodeLost: the node lost
    int level = 0;
    int serial = 0;
    int id = 0;
    std::string text;
    std::string address;  // Login: where the session connects from

    std::string Encode() const;
    // Nothing for a body that is not an entry of this layout.
    static std::optional<ClusterEntry> Decode(std::string_view body);
};
