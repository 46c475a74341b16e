// The lines the room pages and the private chat windows show about the user's own link: it went,
// it came back, and a line typed meanwhile that stayed in its input.
#pragma once

#include <QString>
#include <cstdint>

namespace LinkLines {
inline const QString kLost = QStringLiteral("与服务器的连接已断开。");
inline const QString kBack = QStringLiteral("已重新连接");
inline const QString kNotSent =
    QStringLiteral("未连接服务器，这句话没有发出，仍在输入框里；重新连接后按回车发送。");
inline const QString kPhraseNotSent = QStringLiteral("未连接服务器，这句话没有发出。");

constexpr std::uint32_t kLostRgb = 0xC00000;
constexpr std::uint32_t kBackRgb = 0x007F00;
constexpr std::uint32_t kNotSentRgb = 0x7F0000;
}  // namespace LinkLines
