// A room's page as the dispatcher sees it: the shared board it shows, its chat, and what it
// shows and plays for the lesson and for warnings and removals. The room's people and board
// permission are in its RoomState, which the page observes.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "core/chat/ChatLines.h"

class BoardPanel;

// As a ChatSink it takes the pieces whose text is GBK bytes.
class RoomHost : public ChatSink {
public:
    virtual ~RoomHost() = default;

    virtual BoardPanel& Board() = 0;
    // Leaves analysis mode as the analysis box does, the box included.
    virtual void LeaveAnalysis() = 0;
    virtual void AppendChatLine(const QString& text, std::uint32_t rgb, bool bold, bool italic,
                                bool endOfLine) = 0;
    // A public chat line has been shown; a hidden page marks its tab.
    virtual void ChatLineShown() {}

    // The classroom's lesson announcements, after the state has changed. Names are GBK bytes.
    virtual void LessonStarted(const std::string& names) = 0;           // [300]
    virtual void LessonInProgress() = 0;                                // [313]
    virtual void RollCallStarted() = 0;                                 // [305]
    virtual void RollCallAnswered(const std::string& name) = 0;         // [105]
    virtual void RollCallEnded(const std::string& names) = 0;           // [316]
    virtual void LessonEnded(const std::string& names) = 0;             // [306]
    virtual void AbsentTooLong(const std::string& name, bool own) = 0;  // [008]

    // The room's side of a removal and a serious warning; `name` is not empty.
    virtual void UserRemoved(const std::string& name) = 0;  // [307]
    virtual void UserWarned(const std::string& name) = 0;   // [308]
};
