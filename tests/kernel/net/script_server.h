#pragma once
// Small scripted servers on 127.0.0.1 for the download tests: each listens on a port chosen by
// the system, serves one client and stops by itself after a few seconds at most.
#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tessivane::test {

// Listens on 127.0.0.1; -1 on failure.
inline int listenLocal(int &port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) < 0 ||
        ::listen(fd, 4) < 0 || getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) < 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

inline int acceptWithin(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0)
        return -1;
    return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
}

inline void sendAll(int fd, const std::string &s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// Reads one line (without CR LF); false when the peer closed or nothing came in time.
inline bool readLine(int fd, std::string &line, int ms = 3000) {
    line.clear();
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return false;
        char c;
        if (::recv(fd, &c, 1, 0) != 1)
            return false;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        line += c;
    }
}

// Accepts one client, records its request up to the empty line, sends the reply and closes.
// With holdMs the connection stays open that long before closing (a server that stalls).
class HttpScriptServer {
public:
    explicit HttpScriptServer(std::string reply, int holdMs = 0) {
        listener = listenLocal(port);
        worker = std::thread([this, reply, holdMs] {
            int fd = acceptWithin(listener, 5000);
            if (fd < 0)
                return;
            std::string line;
            while (readLine(fd, line) && !line.empty())
                request += line + "\n";
            sendAll(fd, reply);
            if (holdMs > 0) {
                pollfd p{fd, POLLIN, 0};
                ::poll(&p, 1, holdMs);
            }
            ::close(fd);
        });
    }
    ~HttpScriptServer() {
        if (worker.joinable())
            worker.join();
        if (listener >= 0)
            ::close(listener);
    }
    void wait() {
        if (worker.joinable())
            worker.join();
    }
    int port = 0;
    std::string request; // read after wait()

private:
    int listener = -1;
    std::thread worker;
};

// An FTP server driven by a handler: for every command line it gets the server and the line
// and answers; the handler may open data listeners and send data itself.
class FtpScriptServer {
public:
    using Handler = std::function<void(FtpScriptServer &, const std::string &)>;
    explicit FtpScriptServer(Handler h) : handler(std::move(h)) {
        listener = listenLocal(port);
        worker = std::thread([this] {
            control = acceptWithin(listener, 5000);
            if (control < 0)
                return;
            sendAll(control, "220 ready\r\n");
            std::string line;
            while (readLine(control, line)) {
                commands += line + "\n";
                handler(*this, line);
                if (line == "QUIT")
                    break;
            }
            ::close(control);
            if (dataListener >= 0)
                ::close(dataListener);
        });
    }
    ~FtpScriptServer() {
        wait();
        if (listener >= 0)
            ::close(listener);
    }
    void wait() {
        if (worker.joinable())
            worker.join();
    }
    void reply(const std::string &text) { sendAll(control, text + "\r\n"); }
    // Opens the passive data listener and gives its port.
    int openData() {
        if (dataListener < 0)
            dataListener = listenLocal(dataPort);
        return dataPort;
    }
    // Accepts the data connection, sends the bytes and closes it.
    void sendData(const std::string &bytes) {
        int fd = acceptWithin(dataListener, 3000);
        if (fd < 0)
            return;
        sendAll(fd, bytes);
        ::close(fd);
    }
    int port = 0;
    int dataPort = 0;
    std::string commands; // read after wait()

private:
    Handler handler;
    int listener = -1;
    int control = -1;
    int dataListener = -1;
    std::thread worker;
};

} // namespace tessivane::test
