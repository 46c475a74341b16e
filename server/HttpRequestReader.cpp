// Reading one HTTP request strictly: lines end in CRLF, no folded headers, one length.
#include "server/HttpRequestReader.h"

#include <algorithm>

namespace {

// Turns bytes arriving in pieces of whatever size into one HTTP request, or into a status to
// refuse it with. Append gathers a line in m_line until its LF comes and hands it to Line, which
// takes the request line first and headers after it. The empty line goes to HeadEnd, which settles
// the body's size, and from then on Append copies bytes straight into the body. Done and Failed
// are final: Append takes nothing more once either is set.
bool IsTokenChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127) return false;
    return std::string_view("\"(),/:;<=>?@[\\]{}").find(c) == std::string_view::npos;
}

bool IsToken(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), IsTokenChar); }

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<std::string> HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return std::nullopt;
}

HttpRequestReader::State HttpRequestReader::Fail(int status) {
    m_state = State::Failed;
    m_status = status;
    return m_state;
}

HttpRequestReader::State HttpRequestReader::Append(std::string_view bytes) {
    while (m_state == State::Reading && !bytes.empty()) {
        if (m_headDone) {
            const std::size_t n = std::min(m_bodyLeft, bytes.size());
            m_request.body.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
            m_bodyLeft -= n;
            if (m_bodyLeft == 0) m_state = State::Done;
            continue;
        }
        const std::size_t nl = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, nl == std::string_view::npos ? bytes.size() : nl);
        m_line.append(piece);
        // The extra one drops the LF itself; the min covers a piece that ran to the end without
        // one.
        bytes.remove_prefix(std::min(bytes.size(), piece.size() + 1));
        const bool ended = nl != std::string_view::npos;
        if (!m_haveRequestLine) {
            // The extra one is the CR, still on the line here: with a limit of 2048, 2049 gathered
            // bytes pass and 2050 fail. Unfinished lines are checked too, so one that never ends
            // is refused.
            if (m_line.size() > m_limits.requestLine + 1) return Fail(414);
        } else if (m_headerBytes + m_line.size() > m_limits.headerBytes) {
            return Fail(431);
        }
        if (!ended) break;
        if (m_line.empty() || m_line.back() != '\r') return Fail(400);  // a bare LF
        m_line.pop_back();
        const std::string line = std::move(m_line);
        // A moved-from string has an unspecified value, so it is emptied before the next line is
        // gathered.
        m_line.clear();
        // The result is not needed: Line sets m_state, which the loop tests.
        Line(line);
    }
    return m_state;
}

HttpRequestReader::State HttpRequestReader::Line(std::string_view line) {
    if (line.find('\r') != std::string_view::npos) return Fail(400);
    if (!m_haveRequestLine) {
        // Clients may send empty lines before a request.
        if (line.empty()) return m_state;
        if (line.size() > m_limits.requestLine) return Fail(414);
        const std::size_t a = line.find(' ');
        const std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
        // Exactly two spaces are allowed. In "GET /a HTTP/1.1" they are at a = 3 and b = 6, so the
        // target is the 2 characters from 4.
        if (b == std::string_view::npos || line.find(' ', b + 1) != std::string_view::npos)
            return Fail(400);
        const std::string_view method = line.substr(0, a);
        const std::string_view target = line.substr(a + 1, b - a - 1);
        const std::string_view version = line.substr(b + 1);
        if (!IsToken(method) || target.empty() || target.front() != '/') return Fail(400);
        for (const char c : target)
            if (static_cast<unsigned char>(c) <= 32 || static_cast<unsigned char>(c) >= 127)
                return Fail(400);
        if (version != "HTTP/1.1" && version != "HTTP/1.0")
            return Fail(version.substr(0, 5) == "HTTP/" ? 505 : 400);
        m_request.method = method;
        m_request.target = target;
        m_request.version = version;
        m_haveRequestLine = true;
        return m_state;
    }
    if (line.empty()) return HeadEnd();
    // Counts the CRLF already stripped: "Host: a" adds 7 + 2 = 9.
    m_headerBytes += line.size() + 2;
    if (m_request.headers.size() >= m_limits.headerCount) return Fail(431);
    // A line that continues the one before could be read as a header of its own elsewhere.
    if (line.front() == ' ' || line.front() == '\t') return Fail(400);
    const std::size_t colon = line.find(':');
    // The name must be a token right up to the colon, so "Host : a" fails on its space.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return Fail(400);
    const std::string_view value = Trim(line.substr(colon + 1));
    for (const char c : value)
        if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127) return Fail(400);
    m_request.headers.emplace_back(Lower(line.substr(0, colon)), std::string(value));
    return m_state;
}

HttpRequestReader::State HttpRequestReader::HeadEnd() {
    m_headDone = true;
    int hosts = 0;
    std::optional<std::string> length;
    bool transferEncoding = false;
    for (const auto& [name, value] : m_request.headers) {
        if (name == "host") ++hosts;
        if (name == "transfer-encoding") transferEncoding = true;
        if (name != "content-length") continue;
        // At most 18 digits always fit 64 bits, so the stoull below cannot throw.
        if (value.empty() || value.size() > 18 ||
            !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return Fail(400);
        // Two lengths that differ leave the body's end to whoever reads it.
        if (length && *length != value) return Fail(400);
        // Equal repeats pass, but they are compared as text: "5" and "05" count as different.
        length = value;
    }
    if (hosts > 1 || (hosts == 0 && m_request.version == "HTTP/1.1")) return Fail(400);
    // Only a body of declared length can be read, so any transfer coding is refused.
    if (transferEncoding) return Fail(length ? 400 : 411);
    const std::size_t size = length ? std::stoull(*length) : 0;
    if (m_request.method == "POST" && !length) return Fail(411);
    // Checked before the reserve, so a declared size over the limit allocates nothing.
    if (size > m_limits.body) return Fail(413);
    m_bodyLeft = size;
    m_request.body.reserve(size);
    // Append reads a body only when bytes come, so an empty one must be finished here.
    if (size == 0) m_state = State::Done;
    return m_state;
}
