#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "kernel/platform/socket.h"

namespace tessivane {

// Client codes; the socket codes pass through unchanged.
enum HttpCode {
    HTTP_NO_MEMORY = -801,
    HTTP_NO_LOCAL_PATH = -802,
    HTTP_BAD_REQUEST = -803,   // no host or target, or one holding CR, LF or NUL
    HTTP_NOT_SENT = -804,      // the request was not sent whole (or exceeds 4095 bytes)
    HTTP_BAD_USER_INFO = -805, // empty, or longer than 93 bytes
    HTTP_CANNOT_OPEN = -806,   // the local file cannot be opened or written
    HTTP_CANNOT_POSITION = -807,
    HTTP_BAD_RESPONSE = -808, // not "HTTP/", or a status outside 200-299
    HTTP_PLAIN_BODY = -809,
    HTTP_CHUNKED_BODY = -810,
    HTTP_TOO_LARGE = -811, // more header lines than allowed, or a body above the maximum
};

// Downloads one resource with a single HTTP/1.1 GET, directly or through a proxy, into a local
// file. Follows no redirection and keeps no connection after the download.
class HttpClient {
public:
    using StopCallback = Socket::StopCallback;
    // Bytes written so far and the announced length (0 when none); -813 stops.
    using ProgressCallback = int (*)(void *userData, uint64_t written, uint64_t announced);

    HttpClient(const char *host, int port, const char *target, const char *userInfo,
               StopCallback stopCallback, void *userData);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // Switches to proxy mode: host, port and user info given so far are the proxy's.
    void setOrigin(const char *host, int port, const char *userInfo);
    void setLimits(int timeoutUs, int maxAge, int maxStale);
    // Largest body accepted, in bytes; 0 for no limit.
    void setMaxSize(uint64_t bytes) { maxSize = bytes; }
    // Checks the address the connection resolves to (see Socket::setAddressCheck).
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
    int get(ProgressCallback progress, const char *localPath) {
        return getToFile(progress, localPath, 0);
    }
    int getToFile(ProgressCallback progress, const char *localPath, long long offset);
    unsigned getStatus() const { return status; }
    int close();

private:
    int buildRequest(long long offset, std::string &request) const;
    int readHeader(long long &length, bool &chunked);
    int copyBody(int fd, long long length, ProgressCallback progress, uint64_t &total);
    int stopAsked() const;

    StopCallback stopCallback;
    void *userData;
    std::string host;
    std::string target;
    uint16_t port;
    bool hasUserInfo;
    std::string userInfo;
    bool proxy = false;
    std::string originHost;
    int originPort = 80;
    bool hasOriginUserInfo = false;
    std::string originUserInfo;
    std::unique_ptr<Socket> socket;
    unsigned status = 0;
    int timeoutUs = -1;
    int maxAge = -1;
    int maxStale = -1;
    uint64_t maxSize = 0;
    Socket::AddressCheck addressCheck = nullptr;
    void *addressCheckData = nullptr;
    SocketFactory socketFactory = nullptr;
    void *socketFactoryData = nullptr;
};

// RFC 4648 base64 with padding.
std::string base64Encode(const std::string &bytes);

} // namespace tessivane
