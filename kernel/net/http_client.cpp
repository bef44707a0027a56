/*
 * Downloads one resource over HTTP/1.1 into a local file. connect() checks host and target and
 * opens the socket that getToFile() then uses; getToFile() builds the whole request, opens the
 * file, sends the request, reads the header and copies the body, plain or chunk by chunk. The
 * setters have to come before the call that reads their values. Results travel as integer codes: 0
 * is success, and the socket's own codes are passed on unchanged.
 */
#include "kernel/net/http_client.h"

#include <cstring>
#include <new>
#include <unistd.h>

#include "kernel/net/protocol_text.h"
#include "kernel/platform/file_mapping.h"
#include "kernel/platform/temp_file.h"

namespace tessivane {

namespace {

using protocol_text::kLineCapacity;
using protocol_text::unsafeText;
constexpr size_t kPieceSize = 1024;
constexpr size_t kRequestLimit = 4095;
constexpr int kHeaderLineLimit = 256;

bool startsWithNoCase(const char *line, const char *prefix) {
    return strncasecmp(line, prefix, std::strlen(prefix)) == 0;
}

const char *skipBlanks(const char *p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// Decimal digits up to the first other byte; saturates instead of overflowing.
long long readDecimal(const char *p) {
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // The bound leaves room for one more digit: 922337203685477579 * 10 + 9 still fits. The
        // result is never negative, which the casts to uint64_t in getToFile() rely on.
        if (v > (INT64_MAX - 9) / 10)
            return INT64_MAX;
        v = v * 10 + (*p - '0');
    }
    return v;
}

// Reads a chunk size line such as "1a;name=x" as 26, stopping at the first byte that is no
// hexadecimal digit. No digit at all gives 0, and a size too large for the type gives INT64_MAX.
long long readHex(const char *p) {
    long long v = 0;
    for (;; ++p) {
        int d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        else
            return v;
        if (v > (INT64_MAX >> 4))
            return INT64_MAX;
        v = v * 16 + d;
    }
}

} // namespace

std::string base64Encode(const std::string &bytes) {
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to unsigned char keep bytes above 127 from being sign-extended, which would
        // set the upper bits of v and index outside the table.
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                     (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // One or two bytes are left over. For "Ma" v is 0x4D6100, whose six-bit groups 19, 22 and 4
    // give "TWE", and "=" fills the fourth place; a single byte gives two letters and "==".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Null texts become empty and a port outside 1 to 65535 becomes 80. hasUserInfo keeps a null user
// info (no credentials are sent) apart from an empty one, which buildRequest() rejects.
HttpClient::HttpClient(const char *h, int p, const char *t, const char *u, StopCallback cb,
                       void *data)
    : stopCallback(cb), userData(data), host(h ? h : ""), target(t ? t : ""),
      port(p >= 1 && p <= 65535 ? static_cast<uint16_t>(p) : 80), hasUserInfo(u != nullptr),
      userInfo(u ? u : "") {}

HttpClient::~HttpClient() {
    close();
    std::fill(userInfo.begin(), userInfo.end(), '\0');
    std::fill(originUserInfo.begin(), originUserInfo.end(), '\0');
}

void HttpClient::setOrigin(const char *h, int p, const char *u) {
    proxy = true;
    originHost = h ? h : "";
    originPort = p > 0 ? p : 80;
    hasOriginUserInfo = u != nullptr;
    originUserInfo = u ? u : "";
}

void HttpClient::setLimits(int t, int age, int stale) {
    timeoutUs = t;
    maxAge = age;
    maxStale = stale;
}

int HttpClient::stopAsked() const {
    return stopCallback && stopCallback(userData) == SOCKET_STOPPED ? SOCKET_STOPPED : 0;
}

// Host and target go into the request as they stand, so CR, LF and NUL are refused here, before
// buildRequest() uses them.
int HttpClient::connect() {
    if (host.empty() || target.empty() || unsafeText(host) || unsafeText(target))
        return HTTP_BAD_REQUEST;
    socket =
        makeSocket(socketFactory, socketFactoryData, host.c_str(), port, stopCallback, userData);
    if (!socket)
        return HTTP_NO_MEMORY;
    socket->setAddressCheck(addressCheck, addressCheckData);
    return socket->connect(timeoutUs);
}

int HttpClient::buildRequest(long long offset, std::string &request) const {
    auto line = [&](const std::string &text) {
        request += text;
        request += "\r\n";
    };
    auto credentials = [](const std::string &info, std::string &out) -> int {
        if (info.empty() || info.size() > 93)
            return HTTP_BAD_USER_INFO;
        out = base64Encode(info);
        return 0;
    };
    if (proxy) {
        if (originHost.empty() || unsafeText(originHost))
            return HTTP_BAD_REQUEST;
        line("GET http://" + originHost + ":" + std::to_string(originPort) +
             (target[0] == '/' ? "" : "/") + target + " HTTP/1.1");
        line("Host: " + originHost + ":" + std::to_string(originPort));
        line("Proxy-Connection: Keep-Alive");
    } else {
        line("GET " + target + " HTTP/1.1");
        line("Host: " + host + ":" + std::to_string(port));
    }
    std::string encoded;
    // Authorization is for the server that owns the resource: in proxy mode it carries the
    // origin's user info, while the constructor's goes into Proxy-Authorization below.
    if (proxy ? hasOriginUserInfo : hasUserInfo) {
        int rc = credentials(proxy ? originUserInfo : userInfo, encoded);
        if (rc != 0)
            return rc;
        line("Authorization: Basic " + encoded);
    }
    if (proxy && hasUserInfo) {
        int rc = credentials(userInfo, encoded);
        if (rc != 0)
            return rc;
        line("Proxy-Authorization: Basic " + encoded);
    }
    std::fill(encoded.begin(), encoded.end(), '\0');
    if (offset > 0)
        line("Range: bytes=" + std::to_string(offset) + "-");
    if (maxAge >= 0)
        line("Cache-Control: max-age=" + std::to_string(maxAge));
    if (maxStale >= 0)
        line("Cache-Control: max-stale=" + std::to_string(maxStale));
    line("");
    return request.size() > kRequestLimit ? HTTP_NOT_SENT : 0;
}

// status doubles as the state of the parser: 0 means that the status line is still to come. A
// refused code such as 404 stays in status, so getStatus() can report it after HTTP_BAD_RESPONSE.
int HttpClient::readHeader(long long &length, bool &chunked) {
    char line[kLineCapacity];
    length = 0;
    chunked = false;
    for (int count = 0;; ++count) {
        if (count >= kHeaderLineLimit)
            return HTTP_TOO_LARGE;
        int rc = socket->receiveLine(line, sizeof line, timeoutUs);
        if (rc != 0)
            return rc;
        // The header ends at its empty line, which cannot stand for the status line (a line
        // that starts with a NUL reads as empty too).
        if (line[0] == '\0')
            return status == 0 ? HTTP_BAD_RESPONSE : 0;
        if (status == 0) {
            if (std::strncmp(line, "HTTP/", 5) != 0)
                return HTTP_BAD_RESPONSE;
            const char *blank = std::strchr(line, ' ');
            long long code = blank ? readDecimal(skipBlanks(blank)) : 0;
            status = code > 999 ? 999 : static_cast<unsigned>(code);
            if (status < 200 || status > 299)
                return HTTP_BAD_RESPONSE;
        } else if (startsWithNoCase(line, "content-length:")) {
            length = readDecimal(skipBlanks(line + 15));
        } else if (startsWithNoCase(line, "transfer-encoding:")) {
            if (std::strstr(line + 18, "chunked"))
                chunked = true;
        }
    }
}

// A length of 0 means that no size is known: the body then ends when the peer closes, which is an
// error for a positive length. total runs on across the chunks of one download, so maxSize limits
// the whole body.
int HttpClient::copyBody(int fd, long long length, ProgressCallback progress, uint64_t &total) {
    char piece[kPieceSize];
    long long remaining = length;
    for (;;) {
        size_t want = kPieceSize;
        // Never asks for more than this body or chunk still holds, or the next chunk's size line
        // would be swallowed as data. With full reads a 2500-byte body takes 1024, 1024 and 452
        // bytes.
        if (length > 0 && static_cast<long long>(want) > remaining)
            want = static_cast<size_t>(remaining);
        int rc = socket->receive(piece, want, timeoutUs);
        if (rc == SOCKET_CLOSED && length == 0)
            return 0;
        if (rc != 0 && rc != SOCKET_MORE_DATA)
            return rc;
        total += want;
        if (maxSize > 0 && total > maxSize)
            return HTTP_TOO_LARGE;
        if (writeAll(fd, piece, want) != 0)
            return HTTP_CANNOT_OPEN;
        if (length > 0) {
            remaining -= static_cast<long long>(want);
            if (remaining <= 0)
                return 0;
        }
        if (progress && progress(userData, total, static_cast<uint64_t>(length)) == SOCKET_STOPPED)
            return SOCKET_STOPPED;
        if (stopAsked())
            return SOCKET_STOPPED;
    }
}

int HttpClient::getToFile(ProgressCallback progress, const char *localPath, long long offset) {
    if (host.empty() || target.empty())
        return HTTP_BAD_REQUEST;
    if (!socket)
        return SOCKET_SEND_FAILED;
    std::string derived;
    if (!localPath) {
        size_t slash = target.rfind('/');
        derived = target.back() == '/' ? "index.html"
                                       : target.substr(slash == std::string::npos ? 0 : slash + 1);
        if (derived.empty())
            return HTTP_NO_LOCAL_PATH;
        localPath = derived.c_str();
    }
    std::string request;
    int rc = buildRequest(offset, request);
    if (rc != 0)
        return rc;
    int fd = -1;
    rc = openDownloadFile(localPath, offset, fd);
    if (rc != 0)
        return rc == -2 ? HTTP_CANNOT_POSITION : HTTP_CANNOT_OPEN;
    size_t sent = request.size();
    rc = socket->send(request.data(), sent);
    // Overwrites the credentials held in the request; its size stays the same, so the comparison
    // with sent below still works. Once the file is open, failures go into rc instead of
    // returning, so that the file is closed at the end.
    std::fill(request.begin(), request.end(), '\0');
    if (rc == 0 && sent != request.size())
        rc = HTTP_NOT_SENT;
    long long length = 0;
    bool chunked = false;
    if (rc == 0)
        rc = readHeader(length, chunked);
    if (rc == 0 && maxSize > 0 && static_cast<uint64_t>(length) > maxSize)
        rc = HTTP_TOO_LARGE;
    uint64_t total = 0;
    if (rc == 0 && !chunked) {
        rc = copyBody(fd, length, progress, total);
    } else if (rc == 0) {
        char line[kLineCapacity];
        for (;;) {
            rc = socket->receiveLine(line, sizeof line, timeoutUs);
            if (rc != 0)
                break;
            long long size = readHex(skipBlanks(line));
            if (size == 0) {
                for (int count = 0;; ++count) {
                    if (count >= kHeaderLineLimit) {
                        rc = HTTP_TOO_LARGE;
                        break;
                    }
                    rc = socket->receiveLine(line, sizeof line, timeoutUs);
                    if (rc != 0 || line[0] == '\0')
                        break;
                }
                break;
            }
            // Refuses a chunk by its announced size, before storing any of it: with 900 bytes
            // written and a maximum of 1000, a chunk of 200 is refused.
            if (maxSize > 0 && (static_cast<uint64_t>(size) > maxSize ||
                                total + static_cast<uint64_t>(size) > maxSize)) {
                rc = HTTP_TOO_LARGE;
                break;
            }
            rc = copyBody(fd, size, nullptr, total);
            if (rc != 0)
                break;
            // The line break after the chunk's data has to be consumed, or it would be read as the
            // next size line, give 0 and end the body early.
            rc = socket->receiveLine(line, sizeof line, timeoutUs);
            if (rc != 0)
                break;
        }
    }
    ::close(fd);
    return rc;
}

// Dropping the socket makes a second call return 0, and getToFile() then fails until connect() is
// called again.
int HttpClient::close() {
    if (!socket)
        return 0;
    int rc = socket->close();
    socket.reset();
    return rc;
}

} // namespace tessivane
