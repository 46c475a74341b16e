// The private chat windows as the dispatcher and the pages reach them; their partners are in
// ClientState.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

class PrivateChatHost {
public:
    virtual ~PrivateChatHost() = default;

    // The user's own opening (a double click, "私聊..."): never takes the foreground, and
    // switches do-not-disturb off.
    virtual void Open(const std::string& partner) = 0;

    // A presence line (the name and " 进来了。", " 断线。" or " 离开了。") for the window of
    // `partner`, if one is open.
    virtual void NotifyPartner(const std::string& partner, const QString& text,
                               std::uint32_t rgb) = 0;
    // [101] for this user or its echo (`own`): the line from `from` in the window of `partner`,
    // shown and made if need be.
    virtual void ShowLine(const std::string& partner, const std::string& from,
                          const std::string& text, bool own) = 0;
    // [104]: `other` does not take private lines now.
    virtual void ShowRefusal(const std::string& other) = 0;
    // [106]: our line to `other` was not delivered.
    virtual void ShowUndelivered(const std::string& other, const std::string& text) = 0;
};
