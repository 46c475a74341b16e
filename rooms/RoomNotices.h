// Server announcements that later parts of the client complete: private chat routing. The
// removal and serious warning of a user are in UserActions. The dispatcher has checked fields.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "rooms/UserActions.h"

class CClassroomPage;
class CLectornDoc;

namespace PrivateChat {
// A presence line (" 进来了。", " 断线。", " 离开了。") for the chat window of `partner`, if open.
void NotifyPartner(CLectornDoc& doc, const std::string& partner, const QString& text,
                   std::uint32_t rgb);
void LineReceived(CLectornDoc& doc, const std::string& to, const std::string& from,
                  const std::string& text);                                       // [101]
void Refused(CLectornDoc& doc, const std::string& me, const std::string& other);  // [104]
void Undelivered(CLectornDoc& doc, const std::string& other, const std::string& me,
                 const std::string& text);  // [106]
}  // namespace PrivateChat
