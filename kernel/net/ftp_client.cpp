/*
 * Downloads a file by holding an FTP conversation on a control connection and taking the bytes
 * from a second, data connection. connect() logs in and moves state from 2 to 0; retrieve() needs
 * state 0, holds 1 while it works and goes back to 0, except after a stop request, which leaves it
 * at 1. Commands pass through command(), which sends a line, stores the first line of the answer
 * in the shared reply member and judges its first digit. The port parsers and the size check then
 * read that same member, so it must be used before the next command overwrites it.
 */
#include "kernel/net/ftp_client.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/net/protocol_text.h"
#include "kernel/platform/file_mapping.h"
#include "kernel/platform/temp_file.h"

namespace tessivane {

namespace {

// Waits are in microseconds: 30 seconds for the answer to a command, 0.3 seconds for replies that
// may not come.
constexpr long long kCommandWaitUs = 30000000;
constexpr long long kShortWaitUs = 300000;
// Bounds a multi-line reply whose closing line does not arrive.
constexpr int kReplyLineLimit = 100;
using protocol_text::kLineCapacity;
using protocol_text::unsafeText;

// Reply judgement by first digit, for commands that expect a preliminary or final 2xx, a 3xx,
// any reply, or a 2xx.
enum Expect { EXPECT_1_OR_2, EXPECT_3, EXPECT_ANY, EXPECT_2 };

// Classifies by the first four characters of the command, so "RETR name" is a transfer, which a
// server opens with a 1xx reply. Commands not listed, USER among them, expect 2xx.
Expect expectationOf(const std::string &line) {
    static const char *const transfers[] = {"APPE", "LIST", "NLST", "REIN", "RETR", "STOR", "STOU"};
    for (const char *t : transfers)
        if (line.compare(0, 4, t) == 0)
            return EXPECT_1_OR_2;
    if (line.compare(0, 4, "REST") == 0)
        return EXPECT_3;
    if (line.compare(0, 4, "QUIT") == 0)
        return EXPECT_ANY;
    return EXPECT_2;
}

// Returns 0 when the digit fits the expectation. For example, '3' under EXPECT_2 gives
// FTP_UNEXPECTED_POSITIVE, '5' gives FTP_NEGATIVE, and the '\0' of an empty reply gives
// FTP_BAD_REPLY.
int judge(Expect expect, char first) {
    if (expect == EXPECT_ANY)
        return 0;
    if (first < '1' || first > '5')
        return FTP_BAD_REPLY;
    if (first == '4' || first == '5')
        return FTP_NEGATIVE;
    bool ok = expect == EXPECT_1_OR_2 ? (first == '1' || first == '2')
              : expect == EXPECT_3    ? first == '3'
                                      : first == '2';
    return ok ? 0 : FTP_UNEXPECTED_POSITIVE;
}

// Skips the three-digit code and its separator, then goes on to the next digit, so that the code
// itself is not read as a number. "229 Ok (|||6446|)" yields "6446|)"; without a later digit the
// result is null.
const char *afterPrefix(const char *reply) {
    if (std::strlen(reply) < 4)
        return nullptr;
    const char *p = reply + 4;
    while (*p && (*p < '0' || *p > '9'))
        ++p;
    return *p ? p : nullptr;
}

} // namespace

// A port outside 1 to 65535 becomes 21. Null user info means an anonymous login, which hasUserInfo
// keeps apart from an empty string.
FtpClient::FtpClient(const char *h, int p, const char *u, StopCallback cb, void *data)
    : stopCallback(cb), userData(data), host(h ? h : ""),
      port(p >= 1 && p <= 65535 ? static_cast<uint16_t>(p) : 21), hasUserInfo(u != nullptr),
      userInfo(u ? u : "") {}

FtpClient::~FtpClient() {
    close();
    std::fill(userInfo.begin(), userInfo.end(), '\0');
}

int FtpClient::stopAsked() const {
    return stopCallback && stopCallback(userData) == SOCKET_STOPPED ? SOCKET_STOPPED : 0;
}

int FtpClient::parseExtendedPassive(const char *text) {
    const char *p = text ? afterPrefix(text) : nullptr;
    if (!p)
        return -1;
    long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // The range test runs after each digit, so a long row of digits is rejected before v can
        // overflow.
        v = v * 10 + (*p - '0');
        if (v > 65535)
            return -1;
    }
    return static_cast<int>(v);
}

int FtpClient::parsePassive(const char *text) {
    const char *p = text ? afterPrefix(text) : nullptr;
    if (!p)
        return -1;
    unsigned n[6];
    if (std::sscanf(p, "%u,%u,%u,%u,%u,%u", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]) != 6)
        return -1;
    // The last two numbers are the high and low byte of the port: 19 and 137 give 19 * 256 + 137 =
    // 5001. The first four are parsed but not used.
    return static_cast<int>(((n[4] & 255) * 256 + (n[5] & 255)) & 0xFFFF);
}

// Reads one whole reply (a multi-line reply ends with the line that repeats its code followed
// by a blank). The reply's first line is kept in reply.
int FtpClient::receiveReply(long long waitUs, int waits) {
    // Cleared first, so that a failed read does not leave the previous answer to be judged.
    reply.clear();
    if (!controlSocket)
        return SOCKET_RECEIVE_FAILED;
    char line[kLineCapacity];
    std::string code;
    for (int count = 0; count < kReplyLineLimit; ++count) {
        int rc = SOCKET_TIMEOUT;
        // A timeout is retried up to waits times for each line, with a chance to stop in between.
        // readReply(3) thus allows about 0.9 seconds per line.
        for (int w = 0; w < waits && rc == SOCKET_TIMEOUT; ++w) {
            rc = controlSocket->receiveLine(line, sizeof line, waitUs);
            if (rc == SOCKET_TIMEOUT && stopAsked())
                return SOCKET_STOPPED;
        }
        if (rc != 0)
            return rc;
        if (stopAsked())
            return SOCKET_STOPPED;
        // A '-' after the code opens a multi-line reply: "220-Hello" stores "220" and reading goes
        // on until a line starts with "220 ". Other first lines are complete replies.
        if (count == 0) {
            reply = line;
            if (std::strlen(line) < 4 || line[3] != '-')
                return 0;
            code.assign(line, 3);
        } else if (std::strncmp(line, code.c_str(), 3) == 0 && line[3] == ' ') {
            return 0;
        }
    }
    return FTP_BAD_REPLY;
}

int FtpClient::readReply(int waits) {
    int rc = receiveReply(kShortWaitUs, waits);
    if (rc != 0)
        return rc;
    return judge(EXPECT_2, reply[0]);
}

int FtpClient::command(const std::string &line) {
    if (!controlSocket)
        return FTP_NOT_SENT;
    std::string text = line + "\r\n";
    size_t sent = text.size();
    int rc = controlSocket->send(text.data(), sent);
    // The line may carry the password, so the copy is overwritten once it has been sent.
    std::fill(text.begin(), text.end(), '\0');
    if (rc != 0)
        return rc;
    if (sent != line.size() + 2)
        return FTP_NOT_SENT;
    rc = receiveReply(kCommandWaitUs, 1);
    // A connection that closes after the first line of a multi-line reply still leaves something
    // to judge. If the verdict is good, SOCKET_CLOSED is returned rather than 0, and retrieve()
    // relies on seeing it.
    if (rc != 0 && !(rc == SOCKET_CLOSED && !reply.empty()))
        return rc;
    int verdict = judge(expectationOf(line), reply.empty() ? '\0' : reply[0]);
    return verdict != 0 ? verdict : rc;
}

int FtpClient::connect() {
    // These texts become parts of command lines, where a line break would end one command and
    // begin another.
    if (host.empty() || unsafeText(host) || unsafeText(userInfo) || unsafeText(anonymousPassword))
        return FTP_MISSING_ARGUMENT;
    // State stays at 2 after a failed login, so connect() may be tried again, but nothing sets it
    // back to 2 after a successful one.
    if (state != 2)
        return FTP_NOT_CREATED;
    controlSocket =
        makeSocket(socketFactory, socketFactoryData, host.c_str(), port, stopCallback, userData);
    if (!controlSocket)
        return FTP_NO_MEMORY;
    controlSocket->setAddressCheck(addressCheck, addressCheckData);
    int rc = controlSocket->connect(timeoutUs);
    if (rc == 0)
        rc = controlSocket->getPeerName(peerAddress);
    if (rc == 0) {
        // Takes the server's greeting off the connection so that it is not read as the answer to
        // USER. Its code is not judged.
        receiveReply(kShortWaitUs, 1);
        std::string user = "anonymous";
        std::string password = anonymousPassword;
        if (hasUserInfo) {
            // Splits at the first colon, so "bob:a:b" gives the password "a:b". Without a colon
            // the anonymous password is kept.
            size_t colon = userInfo.find(':');
            user = userInfo.substr(0, colon);
            if (colon != std::string::npos)
                password = userInfo.substr(colon + 1);
        }
        // The usual 331 answer does not fit the 2xx expected of USER and comes back as
        // FTP_UNEXPECTED_POSITIVE. That is why a nonzero result other than a stop still leads on
        // to PASS.
        rc = command("USER " + user);
        // A server that logs in on USER alone answers 230 and needs no password.
        if (rc == 0 && reply.compare(0, 3, "230") == 0) {
            rc = 0;
        } else if (rc == SOCKET_STOPPED) {
            // fall through to the failure path
        } else {
            rc = command("PASS " + password);
        }
        std::fill(password.begin(), password.end(), '\0');
        if (rc == 0) {
            state = 0;
            return 0;
        }
    }
    // A stop returns at once without QUIT and leaves the sockets to close().
    if (rc == SOCKET_STOPPED)
        return rc;
    // The result is dropped so that rc keeps the cause of the failure, but lastReply() then holds
    // the answer to QUIT.
    command("QUIT");
    if (dataConnection) {
        dataConnection->close();
        dataConnection.reset();
        readReply(1);
    }
    controlSocket->close();
    controlSocket.reset();
    return rc;
}

// Moves to the next method only when the server turns a command down. A positive passive reply
// without a readable port ends in FTP_BAD_PASSIVE, and a failed passive connect is returned
// without trying active mode.
int FtpClient::openDataConnection() {
    int rc = command("EPSV");
    int dataPort = -1;
    if (rc == 0) {
        dataPort = parseExtendedPassive(reply.c_str());
        if (dataPort < 0)
            return FTP_BAD_PASSIVE;
    } else if (rc != SOCKET_STOPPED) {
        rc = command("PASV");
        if (rc == 0) {
            dataPort = parsePassive(reply.c_str());
            if (dataPort < 0)
                return FTP_BAD_PASSIVE;
        }
    }
    if (rc == SOCKET_STOPPED)
        return rc;
    if (dataPort >= 0) {
        // The data connection goes to the address the control connection reached, never to
        // the address a passive reply announces.
        passive = true;
        dataConnection = makeSocket(socketFactory, socketFactoryData, peerAddress.c_str(),
                                    static_cast<uint16_t>(dataPort), stopCallback, userData);
        if (!dataConnection)
            return FTP_NO_MEMORY;
        rc = dataConnection->connect(timeoutUs);
        if (rc != 0) {
            passive = false;
            dataConnection.reset();
        }
        return rc;
    }
    dataConnection =
        makeSocket(socketFactory, socketFactoryData, host.c_str(), port, stopCallback, userData);
    if (!dataConnection)
        return FTP_NO_MEMORY;
    // The socket must be listening before its port is announced, because the server connects to
    // it. The accept comes later, in retrieve().
    rc = dataConnection->listen(controlSocket.get());
    std::string address;
    uint16_t localPort = 0;
    if (rc == 0)
        rc = dataConnection->getLocalName(address, localPort);
    if (rc != 0)
        return rc;
    int family = address.find(':') != std::string::npos ? 2 : 1;
    rc = command("EPRT |" + std::to_string(family) + "|" + address + "|" +
                 std::to_string(localPort) + "|");
    if (rc != 0 && rc != SOCKET_STOPPED) {
        unsigned a[4];
        char tail;
        // The extra %c catches trailing text, so a count of exactly 4 means a plain dotted
        // address. PORT cannot express an IPv6 address.
        if (std::sscanf(address.c_str(), "%u.%u.%u.%u%c", &a[0], &a[1], &a[2], &a[3], &tail) != 4)
            return FTP_BAD_PASSIVE;
        // The port travels as two bytes: 50000 becomes 195,80.
        rc = command("PORT " + std::to_string(a[0]) + "," + std::to_string(a[1]) + "," +
                     std::to_string(a[2]) + "," + std::to_string(a[3]) + "," +
                     std::to_string(localPort >> 8) + "," + std::to_string(localPort & 255));
    }
    return rc;
}

void FtpClient::quitAfterFailure() {
    command("QUIT");
    readReply(1);
}

// Takes the local file's size as the offset, or 0 when there is no file. Resuming needs
// allowExisting, since retrieve() otherwise turns down the existing file.
int FtpClient::getResuming(const char *remotePath, const char *localPath, int type,
                           bool allowExisting, ProgressCallback progress) {
    struct stat info {};
    long long offset = 0;
    if (localPath && ::stat(localPath, &info) == 0)
        offset = info.st_size;
    return retrieve(remotePath, localPath, type, offset, allowExisting, progress);
}

int FtpClient::retrieve(const char *remotePath, const char *localPath, int type, long long offset,
                        bool allowExisting, ProgressCallback progress) {
    if (!remotePath || !*remotePath || !localPath || !*localPath || unsafeText(remotePath))
        return FTP_MISSING_ARGUMENT;
    if (state != 0 || !controlSocket)
        return FTP_NOT_IDLE;
    struct stat info {};
    if (!allowExisting && ::stat(localPath, &info) == 0)
        return FTP_FILE_EXISTS;
    state = 1;
    int fd = -1;
    long long announced = 0;
    // Counts the bytes of this transfer alone. The completeness test adds the offset: 400 resumed
    // plus 500 received falls short of 1000 announced.
    uint64_t total = 0;
    int rc = openDataConnection();
    if (rc == 0)
        rc = command(std::string("TYPE ") + (type == 1 ? "I" : "A"));
    if (rc == 0) {
        // SIZE is optional: if it fails, announced stays 0 and the checks based on it are skipped.
        // Stopping at 2^50 keeps the multiplication by 10 within range.
        if (command(std::string("SIZE ") + remotePath) == 0 && reply[0] == '2' &&
            reply.size() > 4) {
            for (size_t i = 4;
                 i < reply.size() && reply[i] >= '0' && reply[i] <= '9' && announced < (1LL << 50);
                 ++i)
                announced = announced * 10 + (reply[i] - '0');
        }
        if (offset > 0)
            rc = command("REST " + std::to_string(offset));
        if (rc == 0)
            rc = command(std::string("RETR ") + remotePath);
        // A closed control connection is not yet a failure, as the data connection may still
        // deliver the file.
        if (rc == SOCKET_CLOSED)
            rc = 0;
        if (rc == 0 && !passive)
            rc = dataConnection->accept(timeoutUs, peerAddress.c_str());
    }
    if (rc == 0) {
        // Opened only after the server has accepted the transfer, so a refused RETR does not touch
        // the local file.
        int open = openDownloadFile(localPath, offset, fd);
        if (open != 0)
            rc = FTP_CANNOT_OPEN;
    }
    if (rc == 0 && maxSize > 0 && announced > 0 && static_cast<uint64_t>(announced) > maxSize)
        rc = FTP_TOO_LARGE;
    while (rc == 0) {
        char piece[1024];
        size_t length = sizeof piece;
        int got = dataConnection->receive(piece, length, timeoutUs);
        // SOCKET_CLOSED is the normal end of the data. Its last piece is still counted and written
        // before the loop ends.
        if (got != 0 && got != SOCKET_MORE_DATA && got != SOCKET_CLOSED) {
            rc = got;
            break;
        }
        total += length;
        // Tested before writing, so the piece that passes the limit does not reach the file.
        if (maxSize > 0 && total > maxSize) {
            rc = FTP_TOO_LARGE;
            break;
        }
        // A nonzero result from the callback ends the transfer and becomes the return value. The
        // closing piece is not reported.
        if (got == SOCKET_MORE_DATA && progress) {
            rc = progress(userData, total, static_cast<uint64_t>(announced));
            if (rc != 0)
                break;
        }
        if (length > 0 && writeAll(fd, piece, length) != 0) {
            rc = FTP_NOT_SENT;
            break;
        }
        if (stopAsked()) {
            rc = SOCKET_STOPPED;
            break;
        }
        if (got == SOCKET_CLOSED)
            break;
    }
    // A transfer shorter than the size the server announced is not a complete file.
    if (rc == 0 && announced > 0 && offset + static_cast<long long>(total) < announced)
        rc = FTP_TRUNCATED;
    if (rc != 0 && rc != SOCKET_STOPPED)
        quitAfterFailure();
    if (fd >= 0)
        ::close(fd);
    // After a stop the data connection stays open and state stays at 1, so a further retrieve()
    // gives FTP_NOT_IDLE. close() releases the sockets.
    if (rc == SOCKET_STOPPED)
        return rc;
    if (dataConnection) {
        dataConnection->close();
        dataConnection.reset();
    }
    // The final reply follows the end of the data, hence the longer wait after a success. A
    // timeout here does not undo the success.
    int final = readReply(rc == 0 ? 3 : 1);
    // The completion reply judges the transfer: 4xx or 5xx (426 aborted, 451 local error) fail.
    if (rc == 0 && final == FTP_NEGATIVE)
        rc = FTP_TRUNCATED;
    state = 0;
    passive = false;
    return rc;
}

// Can be called repeatedly, since both sockets are reset once closed. Data goes first, so that the
// reply can still be read on the control connection.
int FtpClient::close() {
    if (controlSocket) {
        size_t length = 6;
        controlSocket->send("ABOR\r\n", length);
    }
    if (dataConnection) {
        dataConnection->close();
        dataConnection.reset();
        if (controlSocket)
            readReply(1);
    }
    if (controlSocket) {
        controlSocket->close();
        controlSocket.reset();
    }
    return 0;
}

} // namespace tessivane
