// An HTTP/1.x request read strictly and within bounds, bytes as they come: the request line,
// the headers and a body whose size is known from the headers before any of it is read. What
// does not fit the bounds, or could be read two ways, ends the reading with the status to answer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpLimits {
    std::size_t requestLine = 2048;
    std::size_t headerCount = 32;
    std::size_t headerBytes = 8 * 1024;  // all header lines together
    std::size_t body = 8 * 1024;         // the form is a few hundred bytes
};

struct HttpRequest {
    std::string method;
    std::string target;  // as sent: path and query
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;

    // The value of the one header of that (lower-case) name; nothing when absent.
    std::optional<std::string> Header(std::string_view name) const;
    std::string Path() const { return target.substr(0, target.find('?')); }
};

class HttpRequestReader {
public:
    enum class State { Reading, Done, Failed };

    explicit HttpRequestReader(HttpLimits limits = {}) : m_limits(limits) {}

    // Takes more bytes; bytes after a whole request are left untaken (one request per
    // connection). Returns the state after them.
    State Append(std::string_view bytes);
    State CurrentState() const { return m_state; }
    // The status to answer with once Failed: 400, 405, 411, 413, 414, 431, 501, 505.
    int FailureStatus() const { return m_status; }
    // Whether the head is complete, so that only the body is still coming.
    bool HeadDone() const { return m_headDone; }
    const HttpRequest& Request() const { return m_request; }

private:
    State Fail(int status);
    State Line(std::string_view line);
    State HeadEnd();

    HttpLimits m_limits;
    State m_state = State::Reading;
    int m_status = 0;
    std::string m_line;  // the line being gathered
    bool m_headDone = false;
    bool m_haveRequestLine = false;
    std::size_t m_headerBytes = 0;
    std::size_t m_bodyLeft = 0;
    HttpRequest m_request;
};
