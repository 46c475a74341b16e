// Builders of the server-to-client messages. Every text fits the client's 1023-byte receive
// buffer: free text at the end (chat, notices, lists) is cut at a character boundary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ServerMessages {

inline constexpr size_t kMaxText = 1023;

// The role word of a level, in GBK, sent in parentheses after a sender's name.
std::string_view RoleText(int level);

std::string Notice(std::string_view text);                                          // [002]
std::string KeepAlive();                                                            // [003]
std::string UserOnline(std::string_view name, int level, std::string_view origin);  // [005]
std::string LoggedInAs(std::string_view name, int level, std::string_view origin);  // [006]
std::string LoggedInElsewhere();                                                    // [007]
std::string LostCredit(std::string_view name, int level);                           // [008]
std::string ConnectionDropped(std::string_view name, int level);                    // [009]
std::string UserLeft(std::string_view name);                                        // [010]
std::string OpenRooms(int mask);                                                    // [011]

std::string PublicChat(int room, std::string_view name, int level, std::string_view text);
std::string PrivateChat(std::string_view to, std::string_view from, std::string_view text);
std::string PrivateRefused(std::string_view sender, std::string_view refuser);  // [104]
std::string RollCallAnswer(std::string_view name);                              // [105]
std::string PrivateUndelivered(std::string_view to, std::string_view from, std::string_view text);

// [200]: `moves` concatenated codes, `current` the move shown, `marks` six-byte records.
std::string WholeBoard(int room, std::string_view moves, int current,
                       const std::vector<std::string>& marks);
// The body shared by [200] and the course record's snapshot: counts, moves and as many marks as
// fit in `room` bytes. A reader takes the marks from 3 x current bytes after the counts, so when
// the position is not the last move, filler keeps the marks on six-byte steps from there.
std::string BoardBody(std::string_view moves, int current, const std::vector<std::string>& marks,
                      size_t room);
std::string GameLoaded(int room, std::string_view name, int level,
                       std::string_view moves);                                             // [201]
std::string MovePlayed(int room, std::string_view move, std::string_view name, int level);  // [202]
// [203] back, [204] forward, [205] first, [206] last, [207] clear.
std::string BoardStep(int code, int room, std::string_view name, int level);
std::string JumpedTo(int room, int number, std::string_view name, int level);  // [208]
std::string EnteredRoom(int room, std::string_view name, int level,
                        std::string_view origin);                  // [209]
std::string LeftRoom(int room, std::string_view name, int level);  // [210]
std::string PresentInRoom(int room, std::string_view name, int level,
                          std::string_view origin);                                      // [211]
std::string MarkSet(int room, std::string_view mark, std::string_view name, int level);  // [212]

std::string JoinNames(const std::vector<std::string>& names);
std::string LessonStarted(const std::vector<std::string>& names);      // [300]
std::string BoardAllowed(std::string_view name);                       // [301]
std::string BoardForbidden(std::string_view name);                     // [302]
std::string BoardFree();                                               // [303]
std::string BoardTeachersOnly();                                       // [304]
std::string RollCallStarted();                                         // [305]
std::string LessonEnded(const std::vector<std::string>& names);        // [306]
std::string Removed(int room, std::string_view name);                  // [307]
std::string Warned(int room, std::string_view name);                   // [308]
std::string RecordNotFound();                                          // [309]1
std::string RecordLineCount(int lines);                                // [309]2
std::string RecordLine(std::string_view line);                         // [309]3
std::string SeminarBoardAllowed(int room, std::string_view name);      // [312]
std::string LessonInProgress();                                        // [313]
std::string RollCallEnded(const std::vector<std::string>& names);      // [316]
std::string AccountsReloaded(int registered, int others);              // [317]
std::string Confirmed(int code);                                       // [318], [319], [320]
std::string LoginRefused(int code);                                    // [400]..[404], [407]
std::string VersionTooOld(std::string_view updaterText, int version);  // [405]
std::string BlockLists(const std::vector<std::string>& temporary,
                       const std::vector<std::string>& permanent);  // [500]

}  // namespace ServerMessages
