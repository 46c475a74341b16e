// Requests read strictly: every bound and every request that two readers could read two ways
// ends in its status, decided from the head before the body is read.
#include <gtest/gtest.h>

#include <string>

#include "server/HttpRequestReader.h"

namespace {

// Feeds raw bytes to an HttpRequestReader and checks the state it ends in and, for a refusal, the
// status to answer with. The first test runs a table of single requests, each handed over whole.
// The second sends heads that never reach their blank line, so the bounds must trip while the
// reader is still reading. The third hands a request over in single bytes and then looks at the
// parsed parts. A reader keeps its state between calls of Append, so each request gets a new one.
struct Case {
    const char* what;
    std::string bytes;
    int status;  // 0: read whole
};

TEST(HttpRequestReaderTest, RefusesWhatIsAmbiguousOrTooBig) {
    // Both beginnings stop after the Host line, without the blank line that ends a head. Each case
    // adds its own headers and closes the head itself.
    const std::string get = "GET /vorelclass/index.asp HTTP/1.1\r\nHost: a\r\n";
    const std::string post = "POST /vorelclass/register.asp HTTP/1.1\r\nHost: a\r\n";
    // Some refusals come from an unfinished request: the 5000-letter target, HTTP/2.0 and the full
    // URL stop after the request line, and the 268435456-byte body is only announced.
    const Case cases[] = {
        {"a plain page", get + "\r\n", 0},
        {"a form", post + "Content-Length: 3\r\n\r\nx=1", 0},
        {"the same length twice", post + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nx=1", 0},
        {"two lengths", post + "Content-Length: 3\r\nContent-Length: 4\r\n\r\nx=1", 400},
        {"length and chunked", post + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"chunked alone", post + "Transfer-Encoding: chunked\r\n\r\n", 411},
        {"a form without length", post + "\r\n", 411},
        {"a signed length", post + "Content-Length: +3\r\n\r\nx=1", 400},
        {"a body too big, before it comes", post + "Content-Length: 268435456\r\n\r\n", 413},
        {"a request line too long", "GET /" + std::string(5000, 'a') + " HTTP/1.1\r\n", 414},
        {"a folded header", get + "X: a\r\n b\r\n\r\n", 400},
        {"a bare LF", "GET / HTTP/1.1\nHost: a\n\n", 400},
        {"a space before the colon", get + "Content-Length : 3\r\n\r\n", 400},
        {"no host", "GET / HTTP/1.1\r\n\r\n", 400},
        {"two hosts", get + "Host: b\r\n\r\n", 400},
        {"HTTP/2", "GET / HTTP/2.0\r\n", 505},
        {"a full URL", "GET http://a/ HTTP/1.1\r\n", 400},
        {"a control byte in a value", get + "X: a\x01" "b\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        HttpRequestReader reader;
        const auto state = reader.Append(c.bytes);
        if (c.status == 0) {
            EXPECT_EQ(state, HttpRequestReader::State::Done) << c.what;
        } else {
            EXPECT_EQ(state, HttpRequestReader::State::Failed) << c.what;
            EXPECT_EQ(reader.FailureStatus(), c.status) << c.what;
        }
    }
}

TEST(HttpRequestReaderTest, CountsHeadersAndTheirBytes) {
    std::string many = "GET / HTTP/1.1\r\nHost: a\r\n";
    for (int i = 0; i < 10000; ++i) many += "X-" + std::to_string(i) + ": 1\r\n";
    HttpRequestReader count;
    EXPECT_EQ(count.Append(many), HttpRequestReader::State::Failed);
    EXPECT_EQ(count.FailureStatus(), 431);

    // One endless header line fails as soon as it passes the bound, before its end comes.
    HttpRequestReader bytes;
    EXPECT_EQ(bytes.Append("GET / HTTP/1.1\r\nHost: a\r\nX: " + std::string(9000, 'a')),
              HttpRequestReader::State::Failed);
    EXPECT_EQ(bytes.FailureStatus(), 431);
    HttpRequestReader line;
    // With no line end in 8 MiB, all of it still counts as the request line, hence 414 and not the
    // 431 of the headers.
    EXPECT_EQ(line.Append("GET /" + std::string(8 * 1024 * 1024, 'a')),
              HttpRequestReader::State::Failed);
    EXPECT_EQ(line.FailureStatus(), 414);
}

TEST(HttpRequestReaderTest, ReadsARequestByteByByte) {
    // The empty line in front must be skipped. Content-Length 7 covers "name=Ab", so "extra" lies
    // beyond the request.
    const std::string bytes =
        "\r\nPOST /vorelclass/register.asp?x=1 HTTP/1.1\r\nHost: a\r\nCookie: c=1\r\n"
        "Content-Length: 7\r\n\r\nname=Abextra";
    HttpRequestReader reader;
    // The loop ends once the state leaves Reading. Done is due at the "b" of "name=Ab", so the
    // bytes after it are not handed over.
    for (size_t i = 0; i < bytes.size() && reader.CurrentState() == HttpRequestReader::State::Reading; ++i)
        reader.Append(bytes.substr(i, 1));
    ASSERT_EQ(reader.CurrentState(), HttpRequestReader::State::Done);
    const HttpRequest& r = reader.Request();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.Path(), "/vorelclass/register.asp");
    // Sent as "Cookie" and asked for as "cookie": the lookup ignores case.
    EXPECT_EQ(r.Header("cookie"), "c=1");
    EXPECT_EQ(r.body, "name=Ab");
}

}  // namespace
