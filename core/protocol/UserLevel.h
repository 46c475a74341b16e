// A user's level as the server sends it (one digit), with the rights that follow from it. Any
// digit outside 0..5 counts as a guest.
#pragma once

class UserLevel {
public:
    enum Value : int {
        Guest = 0,
        Student = 1,
        Member = 2,
        HonouredGuest = 3,
        Teacher = 4,
        Administrator = 5,
    };

    constexpr UserLevel() = default;
    constexpr UserLevel(Value value) : m_value(value) {}
    static constexpr UserLevel FromDigit(int digit) {
        return digit >= Guest && digit <= Administrator ? UserLevel(static_cast<Value>(digit))
                                                        : UserLevel(Guest);
    }

    constexpr Value value() const { return m_value; }
    constexpr int Digit() const { return m_value; }
    constexpr bool operator==(const UserLevel&) const = default;

    // Logged in with an account: enters closed seminar rooms, uses a board open to all.
    constexpr bool IsRegistered() const { return m_value != Guest; }
    // Runs lessons and drives the classroom board without being allowed to.
    constexpr bool IsTeacher() const { return m_value == Teacher; }
    // Manages users and the server.
    constexpr bool IsAdministrator() const { return m_value == Administrator; }
    // Drives a room's board: with the page's permission, or as a teacher.
    constexpr bool MayDriveBoard(bool permitted) const { return permitted || IsTeacher(); }
    // Is called in the roll call: everyone with an account but the teacher.
    constexpr bool AnswersRollCall() const { return IsRegistered() && !IsTeacher(); }
    // Sees where users come from and manages the blocked addresses.
    constexpr bool SeesAddresses() const { return IsTeacher() || IsAdministrator(); }
    // Warns and removes users below its own level.
    constexpr bool Moderates() const { return IsTeacher() || IsAdministrator(); }
    constexpr bool Outranks(UserLevel other) const { return m_value > other.m_value; }

private:
    Value m_value = Guest;
};
