#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tessivane {

// Socket layer codes. Every operation returns 0 or one of these.
enum SocketCode {
    SOCKET_STOPPED = -813, // the stop callback answered -813
    SOCKET_BAD_ARGUMENT = -1001,
    SOCKET_NO_MEMORY = -1002,
    SOCKET_UNRESOLVED = -1003,
    SOCKET_CANNOT_CONNECT = -1004,
    SOCKET_ADDRESS_REFUSED = -1005, // the address check refused the resolved address
    SOCKET_TIMEOUT = -1006,
    SOCKET_SEND_FAILED = -1007,
    SOCKET_MORE_DATA = -1008, // bytes were received and more are already waiting
    SOCKET_RECEIVE_FAILED = -1009,
    SOCKET_LINE_TOO_LONG = -1010,
    SOCKET_CLOSED = -1011,
    SOCKET_BIND_FAILED = -1012,
    SOCKET_LISTEN_FAILED = -1014,
    SOCKET_NO_LOCAL_NAME = -1016,
    SOCKET_NO_LIBRARY = -1017,
};

// One TCP connection for the download clients, or a listening socket and the connection it
// accepts. Every wait is a loop of 100 ms polls: the stop callback is asked before each one, and
// a time-out is the number of polls it allows (100000 microseconds each). Used by one thread.
// The operations are virtual so that a harness can serve a connection from memory.
class Socket {
public:
    using StopCallback = int (*)(void *userData);
    // Asked with the numeric text of the resolved address before connecting; nonzero refuses.
    using AddressCheck = int (*)(void *userData, const char *address);

    Socket(const char *host, uint16_t port, StopCallback stopCallback, void *userData);
    virtual ~Socket();
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;

    void setAddressCheck(AddressCheck check, void *checkData) {
        addressCheck = check;
        addressCheckData = checkData;
    }

    // Time-out in microseconds; negative: 120 s.
    virtual int connect(long long timeoutUs);
    // One send call; length becomes the bytes sent. Waits at most 120 s for writability.
    virtual int send(const void *data, size_t &length);
    // At most length bytes (length at most 1024 is what callers use); negative time-out: 30 s.
    virtual int receive(void *buffer, size_t &length, long long timeoutUs);
    int receiveDefault(void *buffer, size_t &length) { return receive(buffer, length, -1); }
    // One line into buffer without its line feed (nor a carriage return before it), read
    // through receive.
    int receiveLine(char *buffer, size_t capacity, long long timeoutUs);

    // Listens on a free port: on the local address of control when given, else on the wildcard
    // address of the family of host.
    virtual int listen(const Socket *control);
    // Waits for one connection on the listening socket, polled like every other wait. When
    // expectedPeer is given, a connection from any other address is closed and the wait goes on.
    virtual int accept(long long timeoutUs, const char *expectedPeer);
    // The numeric address and the port of the listening socket.
    virtual int getLocalName(std::string &host, uint16_t &port) const;
    // The numeric address of the connected peer.
    virtual int getPeerName(std::string &host) const;
    // 1 for IPv4, 2 for IPv6, 0 otherwise.
    virtual int getFamily() const;
    virtual int close();

private:
    int askStop() const;
    // Waits for events on fd; 1 ready, 0 not yet, -1 failure.
    static int pollOnce(int fd, short events);
    int resolve(void **result);

    StopCallback stopCallback;
    void *userData;
    std::string host;
    uint16_t port;
    int family = 0;
    int dataSocket = -1;
    int listenSocket = -1;
    AddressCheck addressCheck = nullptr;
    void *addressCheckData = nullptr;
};

// Makes the sockets of a download client; null stands for the plain Socket.
using SocketFactory = std::unique_ptr<Socket> (*)(void *factoryData, const char *host,
                                                  uint16_t port, Socket::StopCallback stopCallback,
                                                  void *userData);
// A socket from factory, or a plain Socket without one; null when memory runs out.
std::unique_ptr<Socket> makeSocket(SocketFactory factory, void *factoryData, const char *host,
                                   uint16_t port, Socket::StopCallback stopCallback,
                                   void *userData);

// The numeric text of a socket address; an IPv4-mapped IPv6 address reads as IPv4.
std::string numericAddress(const void *sockaddr, unsigned length);

} // namespace tessivane
