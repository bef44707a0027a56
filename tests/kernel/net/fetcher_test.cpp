/*
 * Runs UriFetcher against scripted servers on the loopback interface and judges it by the returned
 * handle, the local path, the collected reports and the time taken. The usual order is openUri,
 * which gives null when a URI is refused at once, then waitFetch, which gives the local path,
 * gives null or throws, and last closeUri, which ends the fetch and deletes a downloaded file.
 * Tests that expect a fetch to be cut short pair a stalled or slow server with a time bound
 * shorter than the server's own run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <netdb.h>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "kernel/net/script_server.h"
#include "kernel/net/uri_fetcher.h"
#include "kernel/platform/temp_file.h"
#include "support/capture_trace.h"
#include "support/test_util.h"

using namespace tessivane;
using tessivane::test::CaptureTrace;
using tessivane::test::HttpScriptServer;
using tessivane::test::readFile;

namespace {

// Declaration order matters: the reporter takes the sink's address and the fetcher the reporter's,
// so members are built in that order and torn down in reverse, and the fetcher does not outlive
// what it reports to.
struct Fixture {
    explicit Fixture(UriFetcherSettings settings = UriFetcherSettings())
        : fetcher(&reporter, settings) {}
    CaptureTrace sink;
    Reporter reporter{&sink, 1, nullptr, "fetcher"};
    UriFetcher fetcher;
};

// Any failure of stat counts as absent, not just a missing file.
bool exists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// This machine's own name when it resolves to a loopback address only, else empty.
std::string loopbackHostName() {
    char name[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends a name that
    // gethostname cut short.
    if (gethostname(name, sizeof name - 1) != 0 || !*name)
        return {};
    addrinfo hints{}, *found = nullptr;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0)
        return {};
    // An empty list is not loopback. After that, one address outside loopback turns the result
    // false for good, while families other than IPv4 and IPv6 leave it as it is.
    bool loopback = found != nullptr;
    for (addrinfo *a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET)
            loopback =
                loopback &&
                (ntohl(reinterpret_cast<sockaddr_in *>(a->ai_addr)->sin_addr.s_addr) >> 24) == 127;
        else if (a->ai_family == AF_INET6)
            loopback = loopback && IN6_IS_ADDR_LOOPBACK(
                                       &reinterpret_cast<sockaddr_in6 *>(a->ai_addr)->sin6_addr);
    }
    freeaddrinfo(found);
    return loopback ? name : std::string();
}

} // namespace

TEST(Fetcher, FileUrisAreUsedInPlace) {
    Fixture f;
    struct Case {
        const char *uri;
        const char *path;
    } cases[] = {
        {"file:///C:/data/x.bin", "C:/data/x.bin"}, {"file:x.bin", "x.bin"}, {"file://h/x", "/x"}};
    for (const auto &c : cases) {
        UriFetch *h = f.fetcher.openUri(c.uri, -1, -1, -1);
        ASSERT_NE(h, nullptr) << c.uri;
        const char *path = f.fetcher.waitFetch(h);
        ASSERT_NE(path, nullptr);
        EXPECT_STREQ(path, c.path);
        f.fetcher.closeUri(h);
    }
    EXPECT_TRUE(f.sink.contains("URI scheme 'file' does not support host : 'h'"));
    // The encoded zero byte would end a C string early, so the URI is refused as a whole instead
    // of opening /a.
    EXPECT_EQ(f.fetcher.openUri("file:///a%00b", -1, -1, -1), nullptr);
    EXPECT_TRUE(f.sink.contains("file path is null or empty"));
}

TEST(Fetcher, RefusalsBeforeAnyThread) {
    Fixture f;
    EXPECT_EQ(f.fetcher.openUri("data/x.bin", -1, -1, -1), nullptr);
    EXPECT_TRUE(f.sink.contains("URI value has incorrect IETF RFC3986 syntax : 'data/x.bin'"));
    // Encoded CR LF would inject a header or a command; the user info never shows.
    EXPECT_EQ(f.fetcher.openUri("http://bob:pw@h/a%0D%0AX:%20y", -1, -1, -1), nullptr);
    // The report masks the password but leaves the encoded bytes encoded, so no raw line break
    // reaches the text.
    EXPECT_TRUE(f.sink.contains("syntax : 'http://bob:***@h/a%0D%0AX:%20y'"));
    EXPECT_EQ(f.fetcher.openUri("ftp://u%0Ax@h/f", -1, -1, -1), nullptr);
    EXPECT_FALSE(f.sink.contains("pw"));

    UriFetcherSettings s;
    s.refusedHosts = {".evil.org"};
    Fixture g(s);
    EXPECT_EQ(g.fetcher.openUri("http://www.evil.org/x", -1, -1, -1), nullptr);
    EXPECT_TRUE(g.sink.contains("Trying to fetch from unauthorized host : www.evil.org"));
}

TEST(Fetcher, UnsupportedSchemeFailsInTheThread) {
    Fixture f;
    // The syntax is valid, so openUri hands out a handle and the unsupported scheme shows only in
    // waitFetch, as a null path. This report drops the whole user info part, not just the
    // password.
    UriFetch *h = f.fetcher.openUri("sftp://user:secret@h/x", -1, -1, -1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(f.fetcher.waitFetch(h), nullptr);
    EXPECT_TRUE(f.sink.contains("URI scheme 'sftp' not supported : 'sftp://h/x'"));
    EXPECT_FALSE(f.sink.contains("secret"));
    f.fetcher.closeUri(h);
}

TEST(Fetcher, HttpDownloadLandsInAPrivateTemporaryFile) {
    HttpScriptServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    Fixture f;
    std::string uri = "http://127.0.0.1:" + std::to_string(server.port) + "/d/x.bin";
    UriFetch *h = f.fetcher.openUri(uri.c_str(), 3000, -1, -1);
    ASSERT_NE(h, nullptr);
    const char *path = f.fetcher.waitFetch(h);
    ASSERT_NE(path, nullptr) << f.sink.texts();
    // Copied so that the name can still be looked up after closeUri, when the file must be gone.
    std::string local = path;
    EXPECT_EQ(readFile(local), "hello");
    struct stat st {};
    ASSERT_EQ(::stat(local.c_str(), &st), 0);
    // The mask keeps the permission bits: 0600 lets the owner read and write and gives group and
    // others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(local.find("tessivane-"), std::string::npos);
    f.fetcher.closeUri(h);
    EXPECT_FALSE(exists(local));
    // The server must be finished before its recorded request is read.
    server.wait();
    EXPECT_EQ(server.request.substr(0, server.request.find('\n')), "GET /d/x.bin HTTP/1.1");
}

TEST(Fetcher, HttpErrorsAndResolvedAddressCheck) {
    {
        HttpScriptServer server("HTTP/1.1 404 Not Found\r\n\r\n");
        Fixture f;
        std::string uri = "http://127.0.0.1:" + std::to_string(server.port) + "/x";
        UriFetch *h = f.fetcher.openUri(uri.c_str(), 3000, -1, -1);
        EXPECT_EQ(f.fetcher.waitFetch(h), nullptr);
        EXPECT_TRUE(f.sink.contains("HTTP error 404"));
        f.fetcher.closeUri(h);
    }
    {
        // The host passes the name patterns; the address it resolves to is refused. The name
        // "localhost" stands for the loopback addresses already, so a name of this machine that
        // resolves to one of them stands in for a DNS name.
        HttpScriptServer server("HTTP/1.1 200 OK\r\n\r\n");
        UriFetcherSettings s;
        s.refusedHosts = {"127.0.0.0/8", "[::1]"};
        Fixture f(s);
        std::string port = std::to_string(server.port);
        // This name is refused inside openUri, so there is no handle to close. The machine's own
        // name below gets a handle first and fails only in waitFetch, once it has been resolved.
        EXPECT_EQ(f.fetcher.openUri(("http://localhost:" + port + "/x").c_str(), 1000, -1, -1),
                  nullptr);
        EXPECT_TRUE(f.sink.contains("Trying to fetch from unauthorized host : localhost"));
        std::string name = loopbackHostName();
        if (!name.empty()) {
            // Cleared so that the refusal just reported cannot satisfy the check below.
            f.sink.clear();
            // The resolved address is judged by default, since a refused pattern names addresses.
            UriFetch *h =
                f.fetcher.openUri(("http://" + name + ":" + port + "/x").c_str(), 1000, -1, -1);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(f.fetcher.waitFetch(h), nullptr);
            EXPECT_TRUE(f.sink.contains("Trying to fetch from unauthorized host : " + name))
                << f.sink.texts();
            f.fetcher.closeUri(h);
        }
        // Nobody connected: the server gives up on its own.
    }
}

TEST(Fetcher, BadProxyStopsRunningFetchesButNotLaterOnes) {
    HttpScriptServer slow("", 4000);
    UriFetcherSettings s;
    s.proxyUri = "not a uri";
    Fixture f(s);
    std::string running = "ftp://127.0.0.1:" + std::to_string(slow.port) + "/f";
    // This fetch must be running before the one with the bad proxy fails. It uses ftp, so the HTTP
    // proxy setting does not make it fail by itself.
    UriFetch *a = f.fetcher.openUri(running.c_str(), 3000, -1, -1);
    // The proxy value is not judged here: openUri still returns a handle, and the error comes out
    // of waitFetch as a thrown int.
    UriFetch *bad = f.fetcher.openUri("http://h/x", -1, -1, -1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(bad, nullptr);
    EXPECT_THROW(f.fetcher.waitFetch(bad), int);
    EXPECT_TRUE(
        f.sink.contains("HTTP proxy URI value has incorrect IETF RFC3986 syntax : 'not a uri'"));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(f.fetcher.waitFetch(a), nullptr);
    // The bound is below the 3000 ms given to the running fetch, so ending in time shows that the
    // proxy failure stopped it and not its own time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    f.fetcher.closeUri(a);
    f.fetcher.closeUri(bad);
    // A fetch opened after the failure runs normally.
    UriFetch *later = f.fetcher.openUri("gopher://h/x", -1, -1, -1);
    EXPECT_EQ(f.fetcher.waitFetch(later), nullptr);
    EXPECT_TRUE(f.sink.contains("URI scheme 'gopher' not supported"));
    f.fetcher.closeUri(later);
}

TEST(Fetcher, CloseStopsARunningDownloadPromptly) {
    // Two of the 100 announced bytes arrive, so the download is still unfinished when closeUri is
    // called.
    HttpScriptServer slow("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab", 4000);
    Fixture f;
    std::string uri = "http://127.0.0.1:" + std::to_string(slow.port) + "/x";
    UriFetch *h = f.fetcher.openUri(uri.c_str(), -1, -1, -1);
    ASSERT_NE(h, nullptr);
    // Gives the download time to connect and block on the missing bytes; closing at once might
    // only test a fetch that had hardly begun.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto start = std::chrono::steady_clock::now();
    f.fetcher.closeUri(h);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    // Closing in the middle of a download must still delete the partial file without a complaint.
    EXPECT_FALSE(f.sink.contains("unable to remove"));
}

TEST(Fetcher, FtpDownloadThroughTheFetcher) {
    tessivane::test::FtpScriptServer server(
        [](tessivane::test::FtpScriptServer &s, const std::string &line) {
            // The verb is the text before the first space: "PASS guest@example" gives "PASS".
            // Without a space find returns npos and the whole line is the verb.
            std::string verb = line.substr(0, line.find(' '));
            if (verb == "USER")
                s.reply("331 pw");
            else if (verb == "PASS")
                s.reply(line == "PASS guest@example" ? "230 in" : "530 no");
            else if (verb == "EPSV")
                s.reply("229 (|||" + std::to_string(s.openData()) + "|)");
            else if (verb == "RETR") {
                // The order follows the protocol: 150 announces the transfer, the data goes over
                // the connection that EPSV opened, and 226 closes it. SIZE answers 8, the length
                // of "ftp data".
                s.reply("150 go");
                s.sendData("ftp data");
                s.reply("226 ok");
            } else if (verb == "SIZE")
                s.reply("213 8");
            else
                s.reply("200 ok");
        });
    UriFetcherSettings settings;
    // Must equal the password the PASS branch accepts, or the server answers 530 and the login
    // fails.
    settings.ftpAnonymousPassword = "guest@example";
    Fixture f(settings);
    std::string uri = "ftp://127.0.0.1:" + std::to_string(server.port) + "/pub/f.bin";
    UriFetch *h = f.fetcher.openUri(uri.c_str(), 3000, -1, -1);
    const char *path = f.fetcher.waitFetch(h);
    ASSERT_NE(path, nullptr) << f.sink.texts();
    EXPECT_EQ(readFile(path), "ftp data");
    f.fetcher.closeUri(h);
    server.wait();
    EXPECT_NE(server.commands.find("RETR /pub/f.bin"), std::string::npos);
}

namespace {

// Sends a reply header announcing 100 bytes, then one byte every 200 ms until the client goes
// or 40 bytes are out: every receive succeeds well within any time-out.
class DripServer {
public:
    DripServer() {
        // Listening starts before the thread does, so the port is known and a client can connect
        // as soon as the constructor returns.
        listener = tessivane::test::listenLocal(port);
        worker = std::thread([this] {
            int fd = tessivane::test::acceptWithin(listener, 5000);
            // When no client comes within the wait the thread just ends, which keeps the join in
            // the destructor from hanging.
            if (fd < 0)
                return;
            std::string line;
            // Reads the request header up to its blank line; the reply must not start before that.
            while (tessivane::test::readLine(fd, line) && !line.empty()) {
            }
            std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
            // MSG_NOSIGNAL turns a write to a client that has gone into an error return; otherwise
            // SIGPIPE would end the whole test process.
            bool open = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) > 0;
            // Forty bytes at 200 ms each take 8 seconds, twice the limit the test below allows, so
            // a fetch that waited for the server to finish would be noticed.
            for (int i = 0; i < 40 && open; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                open = ::send(fd, "x", 1, MSG_NOSIGNAL) == 1;
            }
            ::close(fd);
        });
    }
    ~DripServer() {
        // The join comes first because the thread still uses the listener, and destroying a
        // joinable std::thread would terminate the process.
        worker.join();
        ::close(listener);
    }
    int port = 0;

private:
    int listener = -1;
    std::thread worker;
};

} // namespace

TEST(Fetcher, ATimeOutBoundsTheWholeDownload) {
    // The same 1000 ms bound is given once as openUri's argument and once through the settings,
    // where the argument is -1 and the default time-out is switched off too.
    for (bool fromSettings : {false, true}) {
        DripServer server;
        UriFetcherSettings s;
        if (fromSettings) {
            s.defaultTimeoutMs = -1;
            s.downloadDeadlineMs = 1000;
        }
        Fixture f(s);
        std::string uri = "http://127.0.0.1:" + std::to_string(server.port) + "/x";
        auto start = std::chrono::steady_clock::now();
        UriFetch *h = f.fetcher.openUri(uri.c_str(), fromSettings ? -1 : 1000, -1, -1);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(f.fetcher.waitFetch(h), nullptr);
        // Each byte comes well within the time-out; only the whole download's bound stops it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        EXPECT_TRUE(f.sink.contains("Download not finished within its 1000 ms : '" + uri + "'"))
            << f.sink.texts();
        // waitFetch returned null, so the name of the partial file is taken from the handle, and
        // before closeUri ends the handle's use.
        std::string local = h->tempPath;
        f.fetcher.closeUri(h);
        EXPECT_FALSE(exists(local));
    }
}

TEST(Fetcher, TheStopFlagEndsEveryDownloadAtOnce) {
    HttpScriptServer stalled("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab", 4000);
    Fixture f;
    std::atomic<bool> stop{false};
    f.fetcher.setStopFlag(&stop);
    std::string uri = "http://127.0.0.1:" + std::to_string(stalled.port) + "/x";
    UriFetch *h = f.fetcher.openUri(uri.c_str(), -1, -1, -1);
    ASSERT_NE(h, nullptr);
    // The flag is raised from another thread because this one is blocked in waitFetch.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.store(true);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(f.fetcher.waitFetch(h), nullptr);
    // The limit includes the 300 ms before the flag is set, which leaves 1200 ms for the fetch to
    // notice it, well before the stalled server gives up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    stopper.join();
    // A stop asked for is not a failure to report.
    EXPECT_FALSE(f.sink.contains("timeout")) << f.sink.texts();
    f.fetcher.closeUri(h);
}

TEST(Fetcher, TemporaryFilesGoWhenTheProcessIsEndedBySignal) {
    HttpScriptServer stalled("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab", 4000);
    Fixture f;
    std::string uri = "http://127.0.0.1:" + std::to_string(stalled.port) + "/x";
    UriFetch *h = f.fetcher.openUri(uri.c_str(), -1, -1, -1);
    ASSERT_NE(h, nullptr);
    // The temporary file exists as soon as openUri returns, so its name can be read without
    // waiting for the download.
    std::string local = h->tempPath;
    EXPECT_TRUE(exists(local));
    // What a SIGINT or SIGTERM handler calls before the process ends.
    removeTempFilesNow();
    EXPECT_FALSE(exists(local));
    // The fetch is still open here, and closing it has to cope with a file that is already gone.
    f.fetcher.closeUri(h);
}

TEST(Fetcher, DocumentsReadLocalFilesOnlyInsideTheRoots) {
    tessivane::test::ScratchDir inside("roots-in"), outside("roots-out");
    std::string allowed = inside.write("lex.pls", "x");
    std::string secret = outside.write("secret.txt", "y");
    // The link lies inside the root but leads outside, so a check of the path's text alone would
    // let it through.
    ASSERT_EQ(::symlink(secret.c_str(), (inside.path + "/link.pls").c_str()), 0);
    UriFetcherSettings s;
    s.localRootsOnly = true;
    s.localRoots = {inside.path + "/"};
    Fixture f(s);
    // The refused rows reach outside by a plain path, by "..", through the link, by a system file,
    // and by a sibling folder whose name merely starts with the root's name. The substr(5) cuts
    // the length of "/tmp/", so that ".." from the inside folder leads to the outside one.
    struct Case {
        std::string uri;
        bool opened;
    } cases[] = {
        {"file://" + allowed, true},
        {"file://" + inside.path + "/missing.pls", true}, // its reader says it is missing
        {"file://" + secret, false},
        {"file://" + inside.path + "/../" + outside.path.substr(5) + "/secret.txt", false},
        {"file://" + inside.path + "/link.pls", false},
        {"file:///etc/passwd", false},
        {"file://" + inside.path + "x/lex.pls", false},
    };
    for (const auto &c : cases) {
        // Each refused case has to produce its own report, not inherit one from the case before.
        f.sink.clear();
        UriFetch *h = f.fetcher.openDocumentUri(c.uri.c_str(), -1, -1, -1);
        EXPECT_EQ(h != nullptr, c.opened) << c.uri;
        if (!c.opened) {
            EXPECT_TRUE(f.sink.contains("is outside the folders documents may read")) << c.uri;
        }
        // Refused cases arrive here with a null handle, so closeUri must accept null.
        f.fetcher.closeUri(h);
    }
    // The host's own inputs are not judged, nor documents of a fetcher without the rule.
    UriFetch *own = f.fetcher.openUri(("file://" + secret).c_str(), -1, -1, -1);
    EXPECT_NE(own, nullptr);
    f.fetcher.closeUri(own);
    // A root added while the fetcher is in use applies to documents opened afterwards: the same
    // file was refused in the loop above.
    EXPECT_TRUE(f.fetcher.allowLocalRoot(outside.path));
    UriFetch *later = f.fetcher.openDocumentUri(("file://" + secret).c_str(), -1, -1, -1);
    EXPECT_NE(later, nullptr);
    f.fetcher.closeUri(later);
    // A folder that does not exist cannot become a root, and the false result tells the caller so.
    EXPECT_FALSE(f.fetcher.allowLocalRoot(outside.path + "/none"));
}
