// Raw bytes in and out of database columns: GBK texts are stored as bytes, never as text.
#pragma once

#include <QByteArray>
#include <QVariant>
#include <string>

namespace SqlBytes {

inline QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string Str(const QVariant& v) {
    const QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

}  // namespace SqlBytes
