// GBK bytes <-> QString, used only where text meets a widget or a file-dialog path.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace GbkCodec {
// nullopt when a character has no GBK form (never a silent '?').
std::optional<std::string> Encode(const QString& text);
// Bytes that are not valid GBK become U+FFFD.
QString Decode(const std::string& bytes);
// The same as UTF-8 bytes, for the texts of a GBK file read into a game tree.
std::string DecodeToUtf8(std::string_view bytes);
// Encode, dropping characters that have no GBK form; for user input bound for the server.
std::string EncodeLossy(const QString& text);
}  // namespace GbkCodec
