#pragma once
// A connection served from memory, for the download clients' socket factory: receive hands out
// the bytes of a script in pieces of a chosen size and reports the end as a closed connection;
// send takes everything; listening, accepting and the address queries succeed on loopback.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/platform/socket.h"

namespace tessivane::fuzz {

class MemorySocket : public Socket {
public:
    MemorySocket(std::string_view script, size_t piece)
        : Socket("", 0, nullptr, nullptr), script(script), piece(piece ? piece : 1) {}

    int connect(long long) override {
        connected = true;
        return 0;
    }
    int send(const void *data, size_t &length) override {
        if (!data || length == 0)
            return SOCKET_BAD_ARGUMENT;
        if (!connected)
            return SOCKET_SEND_FAILED;
        sent.append(static_cast<const char *>(data), length);
        return 0;
    }
    int receive(void *buffer, size_t &length, long long) override {
        if (!buffer || length == 0)
            return SOCKET_BAD_ARGUMENT;
        std::memset(buffer, 0, length);
        if (!connected) {
            length = 0;
            return SOCKET_RECEIVE_FAILED;
        }
        if (position >= script.size()) {
            length = 0;
            return SOCKET_CLOSED;
        }
        size_t n = std::min({length, piece, script.size() - position});
        std::memcpy(buffer, script.data() + position, n);
        position += n;
        length = n;
        return position < script.size() ? SOCKET_MORE_DATA : 0;
    }
    int listen(const Socket *) override {
        listening = true;
        return 0;
    }
    int accept(long long, const char *) override {
        if (!listening)
            return SOCKET_BAD_ARGUMENT;
        connected = true;
        return 0;
    }
    int getLocalName(std::string &host, uint16_t &port) const override {
        if (!listening)
            return SOCKET_BAD_ARGUMENT;
        host = "127.0.0.1";
        port = 40000;
        return 0;
    }
    int getPeerName(std::string &host) const override {
        if (!connected)
            return SOCKET_NO_LOCAL_NAME;
        host = "127.0.0.1";
        return 0;
    }
    int getFamily() const override { return 1; }
    int close() override {
        connected = listening = false;
        return 0;
    }

    std::string sent;

private:
    std::string script;
    size_t piece;
    size_t position = 0;
    bool connected = false;
    bool listening = false;
};

// Serves the first connection a client makes from the first script, every later one from the
// second.
struct MemoryConnections {
    std::string_view first;
    std::string_view later;
    size_t piece = 1024;
    int made = 0;

    static std::unique_ptr<Socket> make(void *data, const char *, uint16_t, Socket::StopCallback,
                                        void *) {
        auto *self = static_cast<MemoryConnections *>(data);
        std::string_view script = self->made++ == 0 ? self->first : self->later;
        return std::make_unique<MemorySocket>(script, self->piece);
    }
};

} // namespace tessivane::fuzz
