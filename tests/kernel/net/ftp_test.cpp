#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kernel/net/ftp_client.h"
#include "kernel/net/script_server.h"
#include "kernel/platform/temp_file.h"
#include "support/test_util.h"

using namespace tessivane;
using tessivane::test::FtpScriptServer;
using tessivane::test::readFile;

namespace {

// A server that logs anybody in and serves "content" (10 bytes) for every RETR; the options
// choose which data commands it refuses and what it does with RETR.
struct Options {
    bool refuseEpsv = false;
    bool refusePasv = false;
    const char *retrReply = nullptr; // a refusal for RETR
    std::string data = "0123456789";
    // Has to agree with the length of data: a larger size here makes a complete transfer look
    // truncated.
    const char *sizeReply = "213 10";
    const char *finalReply = "226 done";
    const char *userReply = "331 password";
};

FtpScriptServer::Handler script(const Options &o) {
    // The options are captured by value, so the handler does not depend on how long the caller's
    // object lives.
    return [o](FtpScriptServer &s, const std::string &line) {
        std::string verb = line.substr(0, line.find(' '));
        if (verb == "USER")
            s.reply(o.userReply);
        else if (verb == "PASS")
            s.reply("230 in");
        else if (verb == "EPSV") {
            if (o.refuseEpsv)
                s.reply("500 no");
            else
                s.reply("229 Entering Extended Passive Mode (|||" + std::to_string(s.openData()) +
                        "|)");
        } else if (verb == "PASV") {
            if (o.refusePasv) {
                s.reply("500 no");
            } else {
                // The port travels as two decimal bytes, high byte first: port 1025 is announced
                // as 4,1 because 4 * 256 + 1 = 1025.
                int port = s.openData();
                // The announced address is not the server's: the client must ignore it.
                s.reply("227 Entering Passive Mode (10,0,0,5," + std::to_string(port >> 8) + "," +
                        std::to_string(port & 255) + ")");
            }
        } else if (verb == "TYPE")
            s.reply("200 ok");
        else if (verb == "SIZE")
            s.reply(o.sizeReply);
        else if (verb == "REST")
            s.reply("350 restarting");
        else if (verb == "RETR") {
            if (o.retrReply) {
                s.reply(o.retrReply);
                // A refusal replaces the 150 reply and the data connection is never accepted, so
                // nothing may follow it here.
                return;
            }
            s.reply("150 sending");
            std::string bytes = o.data;
            // The server logs a line before it calls the handler, so an earlier REST is already in
            // commands when RETR arrives. Only a path with "resume" in it that was preceded by
            // REST 1000 gets the four remaining bytes.
            if (line.find("resume") != std::string::npos &&
                s.commands.find("REST 1000") != std::string::npos)
                bytes = "tail";
            s.sendData(bytes);
            // Sent after sendData has closed the data connection, as the verdict on the whole
            // transfer.
            s.reply(o.finalReply);
        } else if (verb == "QUIT")
            s.reply("221 bye");
        else
            s.reply("502 not here");
    };
}

// When connect fails, get keeps its 0, so a 0 there proves a transfer only together with a connect
// of 0.
struct FtpRun {
    int connect = 0;
    int get = 0;
    std::string commands;
    std::string file;
};

// Creates a temporary file, fills it with existing if that is not empty, downloads remote into it
// and collects the results. The temporary file is there before the transfer, so a resumed download
// finds its local size in it.
FtpRun run(const Options &o, const char *userInfo = nullptr, const char *remote = "/pub/f.bin",
           const std::string &existing = "") {
    FtpScriptServer server(script(o));
    std::string path;
    createTempFile("tessivane-ftp-", path);
    if (!existing.empty())
        std::ofstream(path, std::ios::binary) << existing;
    FtpRun r;
    {
        FtpClient client("127.0.0.1", server.port, userInfo, nullptr, nullptr);
        client.setTimeout(3000000);
        r.connect = client.connect();
        if (r.connect == 0)
            r.get = client.get(remote, path.c_str(), 1, true, nullptr);
        // Closing the control connection ends the server's reading loop even if no QUIT was sent;
        // wait() below relies on that to return soon.
        client.close();
    }
    server.wait();
    r.commands = server.commands;
    // Read before the unlink below, which removes the file.
    r.file = readFile(path);
    ::unlink(path.c_str());
    return r;
}

} // namespace

TEST(Ftp, AnonymousPassiveDownload) {
    FtpRun r = run(Options());
    EXPECT_EQ(r.connect, 0);
    EXPECT_EQ(r.get, 0);
    // The whole log is compared, so an extra command or another order fails. The script has no
    // branch for ABOR and answers it with 502, which must not spoil the result.
    EXPECT_EQ(
        r.commands,
        "USER anonymous\nPASS anonymous@\nEPSV\nTYPE I\nSIZE /pub/f.bin\nRETR /pub/f.bin\nABOR\n");
    EXPECT_EQ(r.file, "0123456789");
}

TEST(Ftp, UserWithoutPasswordAndUserOnlyLogin) {
    FtpRun r = run(Options(), "u");
    // Cutting the log at EPSV leaves just the login commands.
    EXPECT_EQ(r.commands.substr(0, r.commands.find("EPSV")), "USER u\nPASS anonymous@\n");
    r = run(Options(), "u:secret");
    EXPECT_EQ(r.commands.substr(0, r.commands.find("EPSV")), "USER u\nPASS secret\n");
    Options o;
    // A 230 in reply to USER completes the login, so PASS must not appear at all.
    o.userReply = "230 no password needed";
    r = run(o, "u");
    EXPECT_EQ(r.get, 0);
    EXPECT_EQ(r.commands.find("PASS"), std::string::npos);
}

TEST(Ftp, PassiveReplyPortGoesToTheControlHost) {
    // The last two numbers give the port, 4 * 256 + 1 = 1025; with only five numbers the reply is
    // malformed and gives -1.
    EXPECT_EQ(FtpClient::parsePassive("227 Entering Passive Mode (10,0,0,5,4,1)"), 1025);
    EXPECT_EQ(FtpClient::parsePassive("227 Entering Passive Mode (10,0,0,5,4)"), -1);
    EXPECT_EQ(FtpClient::parseExtendedPassive("229 Entering Extended Passive Mode (|||6446|)"),
              6446);
    EXPECT_EQ(FtpClient::parseExtendedPassive("229 nothing"), -1);
    Options o;
    o.refuseEpsv = true;
    FtpRun r = run(o);
    EXPECT_EQ(r.get, 0);
    EXPECT_NE(r.commands.find("EPSV\nPASV\nTYPE I\n"), std::string::npos);
    EXPECT_EQ(r.file, "0123456789");
}

TEST(Ftp, ActiveModeFallsBackToPort) {
    // With both passive modes refused the client listens; this server refuses EPRT and PORT
    // too, which ends the transfer with the negative reply and a QUIT.
    Options o;
    o.refuseEpsv = o.refusePasv = true;
    FtpRun r = run(o);
    // The script has no branch for EPRT or PORT, so both get its 502 reply.
    EXPECT_EQ(r.get, FTP_NEGATIVE);
    EXPECT_NE(r.commands.find("PASV\nEPRT |1|127.0.0.1|"), std::string::npos);
    EXPECT_NE(r.commands.find("\nPORT 127,0,0,1,"), std::string::npos);
    EXPECT_NE(r.commands.find("QUIT"), std::string::npos);
}

TEST(Ftp, ResumesFromTheLocalSize) {
    Options o;
    // 1000 bytes already in the file plus the 4 bytes of "tail" make the 1004 announced here, so
    // the resumed transfer counts as complete.
    o.sizeReply = "213 1004";
    FtpRun r = run(o, nullptr, "/resume", std::string(1000, 'a'));
    EXPECT_EQ(r.get, 0);
    EXPECT_NE(r.commands.find("REST 1000\nRETR /resume\n"), std::string::npos);
    EXPECT_EQ(r.file, std::string(1000, 'a') + "tail");
}

TEST(Ftp, FailuresAndTruncation) {
    Options o;
    o.retrReply = "550 no such file";
    FtpRun r = run(o);
    EXPECT_EQ(r.get, FTP_NEGATIVE);
    EXPECT_NE(r.commands.find("RETR /pub/f.bin\nQUIT\n"), std::string::npos);

    o = Options();
    // Ten bytes arrive where twenty were announced, so the transfer counts as truncated although
    // the server ends it with 226.
    o.sizeReply = "213 20";
    r = run(o);
    EXPECT_EQ(r.get, FTP_TRUNCATED);

    o = Options();
    // Here all ten announced bytes arrive, yet the negative final reply alone makes the result
    // truncated.
    o.finalReply = "426 aborted";
    r = run(o);
    EXPECT_EQ(r.get, FTP_TRUNCATED);

    // A line break in the remote path would put a second command on the control connection; the
    // client must refuse the path before any part of it is sent.
    r = run(Options(), nullptr, "/a\r\nDELE b");
    EXPECT_EQ(r.get, FTP_MISSING_ARGUMENT);
    EXPECT_EQ(r.commands.find("DELE"), std::string::npos);
}

TEST(Ftp, ActiveModeAcceptsTheServerConnection) {
    // Declared before the server because the handler refers to it from the worker thread; it is
    // set by EPRT and used by the later RETR.
    int activePort = 0;
    FtpScriptServer server([&activePort](FtpScriptServer &s, const std::string &line) {
        std::string verb = line.substr(0, line.find(' '));
        if (verb == "USER")
            s.reply("230 in");
        else if (verb == "EPSV" || verb == "PASV")
            s.reply("500 no");
        else if (verb == "EPRT") {
            // "EPRT |1|127.0.0.1|port|"
            std::string rest = line.substr(line.rfind('|', line.size() - 2) + 1);
            activePort = std::stoi(rest);
            s.reply("200 ok");
        } else if (verb == "RETR") {
            s.reply("150 connecting");
            // An intruder from another address is turned away before the server's connection.
            auto connectFrom = [&](uint32_t from) {
                int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_in local{};
                local.sin_family = AF_INET;
                local.sin_addr.s_addr = htonl(from);
                ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_port = htons(static_cast<uint16_t>(activePort));
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
                return fd;
            };
            int intruder = connectFrom(0x7F000002);
            tessivane::test::sendAll(intruder, "forged");
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(activePort));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
                tessivane::test::sendAll(fd, "active bytes");
            ::close(fd);
            ::close(intruder);
            s.reply("226 ok");
        } else if (verb == "SIZE")
            s.reply("550 no size");
        else
            s.reply("200 ok");
    });
    std::string path;
    createTempFile("tessivane-ftp-", path);
    int rc;
    {
        FtpClient client("127.0.0.1", server.port, nullptr, nullptr, nullptr);
        client.setTimeout(3000000);
        ASSERT_EQ(client.connect(), 0);
        rc = client.get("/f", path.c_str(), 1, true, nullptr);
        client.close();
    }
    server.wait();
    EXPECT_EQ(rc, 0);
    // Nothing of "forged" may reach the file, neither before the real bytes nor in their place.
    EXPECT_EQ(readFile(path), "active bytes");
    EXPECT_NE(server.commands.find("EPRT |1|127.0.0.1|"), std::string::npos);
    ::unlink(path.c_str());
}
