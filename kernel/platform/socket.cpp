/*
 * Runs TCP connections for a client thread with waits that can be stopped. connect resolves the
 * host, has the address check judge the result, then connects; listen followed by accept gets a
 * connection from the other side instead. Either way the connection ends up in dataSocket, which
 * send, receive and receiveLine use, while listenSocket stays separate. The waits for readiness go
 * through pollOnce in slices, with askStop called before each slice, so a stop request is noticed
 * between slices.
 */
#include "kernel/platform/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessivane {

namespace {

// The same interval as kPollMs in the other unit; change both together, or the time-outs no longer
// match the time spent polling.
constexpr long long kPollUs = 100000;
constexpr int kPollMs = 100;
constexpr long long kDefaultConnectUs = 120000000;
constexpr long long kDefaultReceiveUs = 30000000;
constexpr long long kSendLimitUs = 120000000;

// Resetting the descriptor to -1 keeps a later close from hitting an unrelated file that was given
// the same number.
void closeFd(int &fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

// Gives an empty string for any other family or a too short length; getLocalName and getPeerName
// turn that into an error.
std::string numericAddress(const void *address, unsigned length) {
    char text[INET6_ADDRSTRLEN + 1] = {};
    const auto *sa = static_cast<const sockaddr *>(address);
    if (sa->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
        inet_ntop(AF_INET, &static_cast<const sockaddr_in *>(address)->sin_addr, text, sizeof text);
    } else if (sa->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
        const auto *a6 = static_cast<const sockaddr_in6 *>(address);
        if (IN6_IS_ADDR_V4MAPPED(&a6->sin6_addr))
            inet_ntop(AF_INET, a6->sin6_addr.s6_addr + 12, text, sizeof text);
        else
            inet_ntop(AF_INET6, &a6->sin6_addr, text, sizeof text);
    }
    return text;
}

std::unique_ptr<Socket> makeSocket(SocketFactory factory, void *factoryData, const char *host,
                                   uint16_t port, Socket::StopCallback stopCallback,
                                   void *userData) {
    if (factory)
        return factory(factoryData, host, port, stopCallback, userData);
    return std::unique_ptr<Socket>(new (std::nothrow) Socket(host, port, stopCallback, userData));
}

Socket::Socket(const char *h, uint16_t p, StopCallback cb, void *data)
    : stopCallback(cb), userData(data), host(h ? h : ""), port(p) {}

// In a destructor this call reaches Socket::close even for a derived class, which must therefore
// release its own resources itself.
Socket::~Socket() {
    close();
}

int Socket::askStop() const {
    // Only the exact value SOCKET_STOPPED stops a wait; any other answer, nonzero included, lets
    // it go on.
    return stopCallback && stopCallback(userData) == SOCKET_STOPPED ? SOCKET_STOPPED : 0;
}

int Socket::pollOnce(int fd, short events) {
    pollfd p{fd, events, 0};
    int rc = ::poll(&p, 1, kPollMs);
    // An interrupted poll counts as "not yet", so the caller charges it as a full slice and asks
    // for a stop again.
    if (rc < 0)
        return errno == EINTR ? 0 : -1;
    if (rc == 0)
        return 0;
    // Error and hang-up events also arrive here as ready; the socket call that follows finds out
    // what happened.
    return 1;
}

int Socket::resolve(void **result) {
    std::string name = host;
    // An IP literal is resolved without its brackets.
    if (name.size() >= 2 && name[0] == '[')
        name = name.substr(1, name.size() - 2);
    // The largest port, 65535, takes five digits and the final zero, so eight bytes are enough.
    char service[8];
    snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
    addrinfo *list = nullptr;
    int rc = getaddrinfo(name.c_str(), service, &hints, &list);
    if (rc != 0)
        return rc == EAI_MEMORY ? SOCKET_NO_MEMORY : SOCKET_UNRESOLVED;
    if (!list)
        return SOCKET_UNRESOLVED;
    *result = list;
    return 0;
}

int Socket::connect(long long timeoutUs) {
    if (timeoutUs < 0)
        timeoutUs = kDefaultConnectUs;
    // Drops an earlier connection, so the object can be connected again.
    closeFd(dataSocket);
    addrinfo *list = nullptr;
    // timeoutUs covers only the polling below; the name lookup runs before it starts counting.
    int rc = resolve(reinterpret_cast<void **>(&list));
    if (rc != 0)
        return rc;
    // The first address is used.
    addrinfo *a = list;
    family = a->ai_family;
    // The check sees the very address passed to ::connect below. A second lookup in between could
    // return a different one and make the check meaningless.
    if (addressCheck) {
        std::string text = numericAddress(a->ai_addr, a->ai_addrlen);
        if (addressCheck(addressCheckData, text.c_str()) != 0) {
            freeaddrinfo(list);
            return SOCKET_ADDRESS_REFUSED;
        }
    }
    dataSocket = ::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (dataSocket < 0) {
        freeaddrinfo(list);
        return SOCKET_CANNOT_CONNECT;
    }
    // Non-blocking mode makes ::connect return at once with EINPROGRESS, so the wait happens in
    // the polled loop, where it can be stopped.
    int flags = fcntl(dataSocket, F_GETFL, 0);
    if (flags < 0 || fcntl(dataSocket, F_SETFL, flags | O_NONBLOCK) < 0) {
        freeaddrinfo(list);
        closeFd(dataSocket);
        return SOCKET_CANNOT_CONNECT;
    }
    int size = 32768;
    setsockopt(dataSocket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    setsockopt(dataSocket, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    rc = ::connect(dataSocket, a->ai_addr, a->ai_addrlen);
    // Saved at once, because freeaddrinfo and later calls may change errno.
    int error = errno;
    freeaddrinfo(list);
    if (rc == 0)
        return 0;
    if (error == ETIMEDOUT) {
        closeFd(dataSocket);
        return SOCKET_TIMEOUT;
    }
    if (error != EINPROGRESS && error != EWOULDBLOCK) {
        closeFd(dataSocket);
        return SOCKET_CANNOT_CONNECT;
    }
    // Time is counted in slices, rounded up: 250000 allows three polls, at spent 0, 100000 and
    // 200000. A time-out of 0 allows none, so only an immediate connection succeeds.
    for (long long spent = 0; spent < timeoutUs; spent += kPollUs) {
        if (askStop()) {
            closeFd(dataSocket);
            return SOCKET_STOPPED;
        }
        int ready = pollOnce(dataSocket, POLLOUT);
        if (ready < 0) {
            closeFd(dataSocket);
            return SOCKET_CANNOT_CONNECT;
        }
        if (ready > 0) {
            // A refused connection shows up as writable with a pending error.
            int pending = 0;
            socklen_t len = sizeof pending;
            if (getsockopt(dataSocket, SOL_SOCKET, SO_ERROR, &pending, &len) < 0 || pending != 0) {
                closeFd(dataSocket);
                return SOCKET_CANNOT_CONNECT;
            }
            return 0;
        }
    }
    closeFd(dataSocket);
    return SOCKET_TIMEOUT;
}

int Socket::send(const void *data, size_t &length) {
    if (!data || length == 0)
        return SOCKET_BAD_ARGUMENT;
    if (dataSocket < 0)
        return SOCKET_SEND_FAILED;
    for (long long spent = 0;; spent += kPollUs) {
        // The same as spent >= kSendLimitUs, which gives 1200 polls of 100 ms.
        if (spent > kSendLimitUs - 1)
            return SOCKET_TIMEOUT;
        if (askStop())
            return SOCKET_STOPPED;
        int ready = pollOnce(dataSocket, POLLOUT);
        if (ready < 0)
            return SOCKET_SEND_FAILED;
        if (ready > 0)
            break;
    }
    // The kernel may take only part of the data; the caller must compare length with what it asked
    // for and send the rest. MSG_NOSIGNAL turns a write to a closed connection into an error
    // instead of a SIGPIPE that would end the process.
    ssize_t sent = ::send(dataSocket, data, length, MSG_NOSIGNAL);
    if (sent <= 0)
        return SOCKET_SEND_FAILED;
    length = static_cast<size_t>(sent);
    return 0;
}

int Socket::receive(void *buffer, size_t &length, long long timeoutUs) {
    if (!buffer || length == 0)
        return SOCKET_BAD_ARGUMENT;
    if (timeoutUs < 0)
        timeoutUs = kDefaultReceiveUs;
    // The whole buffer is cleared first, so whatever lies beyond the received bytes is zero.
    std::memset(buffer, 0, length);
    if (dataSocket < 0)
        return SOCKET_RECEIVE_FAILED;
    for (long long spent = 0;;) {
        if (spent >= timeoutUs) {
            length = 0;
            return SOCKET_TIMEOUT;
        }
        if (askStop()) {
            length = 0;
            return SOCKET_STOPPED;
        }
        int ready = pollOnce(dataSocket, POLLIN);
        if (ready < 0) {
            length = 0;
            return SOCKET_RECEIVE_FAILED;
        }
        if (ready > 0)
            break;
        spent += kPollUs;
    }
    ssize_t got = ::recv(dataSocket, buffer, length, 0);
    if (got == 0) {
        length = 0;
        return SOCKET_CLOSED;
    }
    if (got < 0) {
        length = 0;
        return SOCKET_RECEIVE_FAILED;
    }
    length = static_cast<size_t>(got);
    // SOCKET_MORE_DATA is a success with length bytes in the buffer, so callers must not treat
    // every nonzero code as a failure. This poll can add up to 100 ms when nothing follows.
    return pollOnce(dataSocket, POLLIN) > 0 ? SOCKET_MORE_DATA : 0;
}

int Socket::receiveLine(char *buffer, size_t capacity, long long timeoutUs) {
    if (!buffer || capacity == 0)
        return SOCKET_BAD_ARGUMENT;
    // Reads byte by byte so that nothing after the line feed is taken from the connection. The
    // time-out applies to each byte, not to the line. "OK\r\n" needs a capacity of 4: the line
    // feed at index 3 and the carriage return at index 2 both become zero.
    for (size_t used = 0; used < capacity; ++used) {
        size_t one = 1;
        int rc = receive(buffer + used, one, timeoutUs);
        if (rc != 0 && rc != SOCKET_MORE_DATA)
            return rc;
        if (buffer[used] == '\n') {
            buffer[used] = '\0';
            if (used > 0 && buffer[used - 1] == '\r')
                buffer[used - 1] = '\0';
            return 0;
        }
    }
    // The buffer is full here and has no final zero added, so it must not be read as a string.
    return SOCKET_LINE_TOO_LONG;
}

int Socket::listen(const Socket *control) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (control) {
        // Using the control connection's own local address offers the peer an address on the
        // interface it already talks to.
        length = sizeof address;
        if (control->dataSocket < 0 ||
            getsockname(control->dataSocket, reinterpret_cast<sockaddr *>(&address), &length) < 0)
            return SOCKET_NO_LOCAL_NAME;
        family = address.ss_family;
    } else {
        // Only the family is taken from the lookup; the zeroed address below is the wildcard
        // address in both families.
        addrinfo *list = nullptr;
        int rc = resolve(reinterpret_cast<void **>(&list));
        if (rc != 0)
            return rc;
        family = list->ai_family;
        freeaddrinfo(list);
        address.ss_family = static_cast<sa_family_t>(family);
        length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    }
    if (family == AF_INET) {
        // Port 0 lets the kernel choose a free port, which getLocalName reports afterwards. It
        // also replaces the control connection's port copied by getsockname.
        reinterpret_cast<sockaddr_in *>(&address)->sin_port = 0;
    } else if (family == AF_INET6) {
        reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port = 0;
    } else {
        return SOCKET_BAD_ARGUMENT;
    }
    closeFd(listenSocket);
    listenSocket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenSocket < 0)
        return SOCKET_BIND_FAILED;
    if (::bind(listenSocket, reinterpret_cast<sockaddr *>(&address), length) < 0) {
        closeFd(listenSocket);
        return SOCKET_BIND_FAILED;
    }
    if (::listen(listenSocket, SOMAXCONN) < 0) {
        closeFd(listenSocket);
        return SOCKET_LISTEN_FAILED;
    }
    return 0;
}

int Socket::accept(long long timeoutUs, const char *expectedPeer) {
    if (listenSocket < 0)
        return SOCKET_BAD_ARGUMENT;
    if (timeoutUs < 0)
        timeoutUs = kDefaultReceiveUs;
    for (long long spent = 0; spent < timeoutUs;) {
        if (askStop())
            return SOCKET_STOPPED;
        int ready = pollOnce(listenSocket, POLLIN);
        if (ready < 0)
            return SOCKET_CANNOT_CONNECT;
        if (ready == 0) {
            spent += kPollUs;
            continue;
        }
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        int fd =
            ::accept4(listenSocket, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Compared as text, so expectedPeer must have the form numericAddress produces, such as
        // the result of getPeerName.
        if (expectedPeer && numericAddress(&peer, length) != expectedPeer) {
            ::close(fd);
            continue;
        }
        // The accepted connection replaces any earlier one, and send and receive work on it from
        // now on. The listening socket stays open until close or another listen.
        closeFd(dataSocket);
        dataSocket = fd;
        return 0;
    }
    return SOCKET_TIMEOUT;
}

int Socket::getLocalName(std::string &text, uint16_t &localPort) const {
    if (listenSocket < 0)
        return SOCKET_BAD_ARGUMENT;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(listenSocket, reinterpret_cast<sockaddr *>(&address), &length) < 0)
        return SOCKET_NO_LOCAL_NAME;
    if (address.ss_family == AF_INET && length == sizeof(sockaddr_in)) {
        // The port is stored in network byte order, hence ntohs.
        localPort = ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
    } else if (address.ss_family == AF_INET6 && length == sizeof(sockaddr_in6)) {
        localPort = ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
    } else {
        return SOCKET_NO_LOCAL_NAME;
    }
    text = numericAddress(&address, length);
    return text.empty() ? SOCKET_NO_LOCAL_NAME : 0;
}

int Socket::getPeerName(std::string &text) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (dataSocket < 0 ||
        getpeername(dataSocket, reinterpret_cast<sockaddr *>(&address), &length) < 0)
        return SOCKET_NO_LOCAL_NAME;
    text = numericAddress(&address, length);
    return text.empty() ? SOCKET_NO_LOCAL_NAME : 0;
}

// The family is set by connect or listen, so the answer is 0 until one of them has resolved or
// copied an address.
int Socket::getFamily() const {
    if (family == AF_INET)
        return 1;
    if (family == AF_INET6)
        return 2;
    return 0;
}

int Socket::close() {
    closeFd(dataSocket);
    closeFd(listenSocket);
    return 0;
}

} // namespace tessivane
