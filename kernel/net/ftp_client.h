#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "kernel/platform/socket.h"

namespace tessivane {

// Client codes; the socket codes pass through unchanged.
enum FtpCode {
    FTP_NO_MEMORY = -801,
    FTP_MISSING_ARGUMENT = -802, // also a host, user info or path holding CR, LF or NUL
    FTP_NOT_CREATED = -803,
    FTP_NOT_IDLE = -804,
    FTP_UNEXPECTED_POSITIVE = -805,
    FTP_NEGATIVE = -806,
    FTP_BAD_REPLY = -807,
    FTP_NOT_SENT = -808,  // a command not sent whole, or the local file not written
    FTP_TRUNCATED = -809, // fewer bytes than SIZE announced, or a failing final reply
    FTP_TOO_LARGE = -810, // more bytes than the maximum size
    FTP_FILE_EXISTS = -811,
    FTP_CANNOT_OPEN = -812,
    FTP_BAD_PASSIVE = -814,
};

// Downloads one file over FTP (RFC 959 and RFC 2428) into a local file: extended passive,
// passive, extended active and active data connections are tried in that order.
class FtpClient {
public:
    using StopCallback = Socket::StopCallback;
    using ProgressCallback = int (*)(void *userData, uint64_t received, uint64_t announced);

    FtpClient(const char *host, int port, const char *userInfo, StopCallback stopCallback,
              void *userData);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    void setTimeout(int microseconds) { timeoutUs = microseconds; }
    // The password sent when the user info gives none.
    void setAnonymousPassword(const std::string &password) { anonymousPassword = password; }
    void setMaxSize(uint64_t bytes) { maxSize = bytes; }
    void setAddressCheck(Socket::AddressCheck check, void *data) {
        addressCheck = check;
        addressCheckData = data;
    }
    // Where the client's connections come from (plain sockets by default).
    void setSocketFactory(SocketFactory factory, void *data) {
        socketFactory = factory;
        socketFactoryData = data;
    }

    int connect();
    int get(const char *remotePath, const char *localPath, int type, bool allowExisting,
            ProgressCallback progress) {
        return getResuming(remotePath, localPath, type, allowExisting, progress);
    }
    int getResuming(const char *remotePath, const char *localPath, int type, bool allowExisting,
                    ProgressCallback progress);
    int retrieve(const char *remotePath, const char *localPath, int type, long long offset,
                 bool allowExisting, ProgressCallback progress);
    int close();

    // The last reply received on the control connection.
    const std::string &lastReply() const { return reply; }

    // Reads the port of an extended passive reply; -1 when there is none.
    static int parseExtendedPassive(const char *reply);
    // Reads the port of a passive reply (h1,h2,h3,h4,p1,p2); -1 unless all six numbers are there.
    static int parsePassive(const char *reply);

private:
    int command(const std::string &line);
    int readReply(int waits);
    int receiveReply(long long waitUs, int waits);
    int openDataConnection();
    int stopAsked() const;
    void quitAfterFailure();

    StopCallback stopCallback;
    void *userData;
    std::string host;
    uint16_t port;
    bool hasUserInfo;
    std::string userInfo;
    std::string anonymousPassword = "anonymous@";
    int state = 2;
    bool passive = false;
    std::unique_ptr<Socket> controlSocket;
    std::unique_ptr<Socket> dataConnection;
    std::string peerAddress;
    int timeoutUs = -1;
    uint64_t maxSize = 0;
    std::string reply;
    Socket::AddressCheck addressCheck = nullptr;
    void *addressCheckData = nullptr;
    SocketFactory socketFactory = nullptr;
    void *socketFactoryData = nullptr;
};

} // namespace tessivane
