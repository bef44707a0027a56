/*
 * Checks the HTTP client and the socket class under it against a server that records one request
 * and sends a fixed reply. The HTTP tests mostly go through exchange(), which makes one
 * connection, one GET and one close and hands back the result code, status, recorded request and
 * written body. The socket tests drive connect, send and receive themselves to reach time-outs,
 * stop requests and refusals. The request is filled in by the server's worker thread, so it is
 * read only after wait().
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/net/http_client.h"
#include "kernel/net/script_server.h"
#include "kernel/platform/socket.h"
#include "kernel/platform/temp_file.h"
#include "support/test_util.h"

using namespace tessivane;
using tessivane::test::HttpScriptServer;
using tessivane::test::readFile;

namespace {

// Holds a temporary file for one scope, so the file is removed even when an ASSERT leaves the test
// early.
struct TempFile {
    TempFile() { createTempFile("tessivane-test-", path); }
    ~TempFile() { ::unlink(path.c_str()); }
    std::string path;
};

// Runs one GET against a scripted reply; gives the result, the status and the body written.
struct Exchange {
    int rc = 0;
    unsigned status = 0;
    std::string request;
    std::string body;
};

// The result is that of connect() if it fails, otherwise that of get(), so a caller sees one code
// for either stage. With the default maxSize of 0 the small bodies of the other tests pass.
Exchange exchange(const std::string &reply, const char *target = "/a/b.xml",
                  const char *userInfo = nullptr, int maxAge = -1, uint64_t maxSize = 0) {
    HttpScriptServer server(reply);
    HttpClient client("127.0.0.1", server.port, target, userInfo, nullptr, nullptr);
    client.setLimits(3000000, maxAge, -1);
    client.setMaxSize(maxSize);
    TempFile file;
    Exchange e;
    e.rc = client.connect();
    if (e.rc == 0)
        e.rc = client.get(nullptr, file.path.c_str());
    e.status = client.getStatus();
    client.close();
    // Joins the worker, which makes it safe to read the request it was writing.
    server.wait();
    e.request = server.request;
    e.body = readFile(file.path);
    return e;
}

} // namespace

TEST(Http, DirectRequestLines) {
    Exchange e = exchange("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nxyz", "/a/b.xml", "user:pw");
    EXPECT_EQ(e.rc, 0);
    EXPECT_EQ(e.status, 200u);
    std::string port = e.request.substr(e.request.find("Host: 127.0.0.1:") + 16);
    port = port.substr(0, port.find('\n'));
    EXPECT_EQ(e.request, "GET /a/b.xml HTTP/1.1\nHost: 127.0.0.1:" + port +
                             "\nAuthorization: Basic " + base64Encode("user:pw") + "\n");
    EXPECT_EQ(e.body, "xyz");
    // A literal value checks the encoder itself, since the expected request above was built with
    // the same function.
    EXPECT_EQ(base64Encode("user:pw"), "dXNlcjpwdw==");
}

TEST(Http, ProxyRequestCarriesAbsoluteUri) {
    HttpScriptServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    HttpClient client("127.0.0.1", server.port, "/a/b.xml", nullptr, nullptr, nullptr);
    // Setting an origin turns the server connected to into a proxy. The port of -1 comes out as 80
    // in both the request line and the Host line.
    client.setOrigin("h", -1, nullptr);
    TempFile file;
    ASSERT_EQ(client.connect(), 0);
    client.get(nullptr, file.path.c_str());
    client.close();
    server.wait();
    EXPECT_EQ(server.request,
              "GET http://h:80/a/b.xml HTTP/1.1\nHost: h:80\nProxy-Connection: Keep-Alive\n");
}

TEST(Http, ResponsesAndBodies) {
    // A body may end by its length, by a zero chunk or by the close of the connection. Chunk
    // extensions such as ";x=y" and trailer lines stay out of the body. With a length of 2,
    // "abcdef" is cut to "ab"; with a length of 10, "short" is kept but the early close is
    // reported. The status stays 0 when no valid status line was read.
    struct Case {
        const char *reply;
        int rc;
        unsigned status;
        const char *body;
    } cases[] = {
        {"HTTP/1.1 301 Moved\r\nLocation: /x\r\n\r\n", HTTP_BAD_RESPONSE, 301, ""},
        {"ICY 200 OK\r\n\r\n", HTTP_BAD_RESPONSE, 0, ""},
        {"\r\nno status line", HTTP_BAD_RESPONSE, 0, ""},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n0\r\n\r\n", 0, 200,
         "abcd"},
        {"HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n2;x=y\r\nab\r\n3\r\ncde\r\n0\r\nT: "
         "v\r\n\r\n",
         0, 200, "abcde"},
        {"HTTP/1.1 200 OK\r\n\r\nuntil close", 0, 200, "until close"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", SOCKET_CLOSED, 200, "short"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabcdef", 0, 200, "ab"},
    };
    for (const auto &c : cases) {
        Exchange e = exchange(c.reply);
        EXPECT_EQ(e.rc, c.rc) << c.reply;
        EXPECT_EQ(e.status, c.status) << c.reply;
        EXPECT_EQ(e.body, c.body) << c.reply;
    }
}

TEST(Http, CacheControlLines) {
    // An age of 0 is a real limit and is sent; -1 means that no Cache-Control line is written.
    Exchange e = exchange("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "/x", nullptr, 0);
    EXPECT_NE(e.request.find("\nCache-Control: max-age=0\n"), std::string::npos);
    e = exchange("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "/x", nullptr, -1);
    EXPECT_EQ(e.request.find("Cache-Control"), std::string::npos);
}

TEST(Http, LimitsOfAHostileServer) {
    // A body above the maximum size and a header without end both fail instead of running on.
    Exchange e =
        exchange("HTTP/1.1 200 OK\r\n\r\n" + std::string(5000, 'x'), "/x", nullptr, -1, 1000);
    // No length was announced, so the limit has to be applied to the bytes as they arrive.
    EXPECT_EQ(e.rc, HTTP_TOO_LARGE);
    // The announced length alone is enough for a refusal: no body follows, and waiting for one
    // would end in a different code.
    e = exchange("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n", "/x", nullptr, -1, 1000);
    EXPECT_EQ(e.rc, HTTP_TOO_LARGE);
    std::string headers = "HTTP/1.1 200 OK\r\n";
    // Each line is short, so this reaches the limit on the header as a whole; the single line of
    // 2000 characters below reaches the limit on one line instead.
    for (int i = 0; i < 300; ++i)
        headers += "X: y\r\n";
    e = exchange(headers + "\r\n");
    EXPECT_EQ(e.rc, HTTP_TOO_LARGE);
    e = exchange("HTTP/1.1 200 OK\r\n" + std::string(2000, 'h') + "\r\n\r\n");
    EXPECT_EQ(e.rc, SOCKET_LINE_TOO_LONG);
    e = exchange("HTTP/1.1 200 OK\r\n\r\n", "/x", "");
    EXPECT_EQ(e.rc, HTTP_BAD_USER_INFO);
    e = exchange("HTTP/1.1 200 OK\r\n\r\n", "/x", std::string(94, 'u').c_str());
    EXPECT_EQ(e.rc, HTTP_BAD_USER_INFO);
    // A line break in the host name would add a header line of its own, so connect() must report a
    // bad request and not a socket error.
    HttpClient injected("127.0.0.1\r\nX: y", 80, "/x", nullptr, nullptr, nullptr);
    EXPECT_EQ(injected.connect(), HTTP_BAD_REQUEST);
}

TEST(Socket, ReceiveCodesAndLines) {
    // After sending the reply the server holds the connection for one second. The text has one
    // line ended by CR LF, one by LF alone and 1024 bytes with no end.
    HttpScriptServer server("abc\r\nabc\n" + std::string(1024, 'z'), 1000);
    Socket s("127.0.0.1", static_cast<uint16_t>(server.port), nullptr, nullptr);
    ASSERT_EQ(s.connect(-1), 0);
    EXPECT_EQ(s.getFamily(), 1);
    size_t one = 1;
    // The comma expression sets one to 2, the length of CR LF, and passes the variable itself.
    s.send("\r\n", (one = 2, one));
    char buffer[1024];
    size_t length = sizeof buffer;
    // Nothing is sent before the request is complete, so a zero time-out gives up at once.
    EXPECT_EQ(s.receive(buffer, length, 0), SOCKET_TIMEOUT);
    // Once the worker has ended, the whole reply has been sent and the connection closed, so the
    // reads below meet the data first and then the close.
    server.wait();
    ASSERT_EQ(s.receiveLine(buffer, sizeof buffer, 1000000), 0);
    EXPECT_STREQ(buffer, "abc");
    ASSERT_EQ(s.receiveLine(buffer, sizeof buffer, 1000000), 0);
    EXPECT_STREQ(buffer, "abc");
    // The 1024 bytes leave no room for a terminator in a buffer of 1024.
    EXPECT_EQ(s.receiveLine(buffer, sizeof buffer, 1000000), SOCKET_LINE_TOO_LONG);
    // The length goes in as the room available and comes back as the number of bytes received, so
    // it is set again before each call.
    length = sizeof buffer;
    EXPECT_EQ(s.receive(buffer, length, 1000000), SOCKET_CLOSED);
    EXPECT_EQ(length, 0u);
}

TEST(Socket, StopCallbackEndsWaitsWithinOnePoll) {
    std::atomic<int> stop{0};
    auto callback = [](void *data) {
        return static_cast<std::atomic<int> *>(data)->load() ? -813 : 0;
    };
    // The empty reply and the hold of 3 seconds leave receive() with nothing to read. A return
    // within the 2 seconds allowed below can therefore only come from the stop request at 150 ms.
    HttpScriptServer server("", 3000);
    Socket s("127.0.0.1", static_cast<uint16_t>(server.port), callback, &stop);
    ASSERT_EQ(s.connect(-1), 0);
    size_t two = 2;
    ASSERT_EQ(s.send("\r\n", two), 0);
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        stop = 1;
    });
    char buffer[16];
    size_t length = sizeof buffer;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.receive(buffer, length, -1), SOCKET_STOPPED);
    auto spent = std::chrono::steady_clock::now() - start;
    // A thread still joinable when it is destroyed ends the program, so the join comes before the
    // scope is left.
    setter.join();
    EXPECT_LT(spent, std::chrono::seconds(2));
    two = 2;
    // The flag is still set, so sending on this socket and connecting a new one must both stop as
    // well.
    EXPECT_EQ(s.send("ab", two), SOCKET_STOPPED);
    Socket other("127.0.0.1", static_cast<uint16_t>(server.port), callback, &stop);
    EXPECT_EQ(other.connect(-1), SOCKET_STOPPED);
}

TEST(Socket, RefusedAddressAndClosedPort) {
    int port = 0;
    // Taking a port from the system and closing its listener gives a port on which nobody is
    // expected to answer.
    int fd = tessivane::test::listenLocal(port);
    ::close(fd);
    Socket s("127.0.0.1", static_cast<uint16_t>(port), nullptr, nullptr);
    EXPECT_EQ(s.connect(2000000), SOCKET_CANNOT_CONNECT);
    Socket checked("127.0.0.1", static_cast<uint16_t>(port), nullptr, nullptr);
    checked.setAddressCheck(
        [](void *, const char *address) -> int { return std::string(address) == "127.0.0.1"; },
        nullptr);
    // A non-zero answer from the check refuses the address. The port is closed here too, so the
    // separate code shows that the check decides and not the failed connection.
    EXPECT_EQ(checked.connect(2000000), SOCKET_ADDRESS_REFUSED);
}
