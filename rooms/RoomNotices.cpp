// Private chat windows come with their own part of the client; the dispatcher's parsed
// messages end here until then.
#include "rooms/RoomNotices.h"

namespace PrivateChat {
void NotifyPartner(CLectornDoc&, const std::string&, const QString&, std::uint32_t) {}
void LineReceived(CLectornDoc&, const std::string&, const std::string&, const std::string&) {}
void Refused(CLectornDoc&, const std::string&, const std::string&) {}
void Undelivered(CLectornDoc&, const std::string&, const std::string&, const std::string&) {}
}  // namespace PrivateChat
