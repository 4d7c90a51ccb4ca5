#include "HostileServer.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLongest = std::chrono::seconds(60);

// Waits up to ms for the socket to become readable (or closed); false on the server's stop.
bool readable(int fd, int ms) {
    pollfd item{fd, POLLIN, 0};
    return ::poll(&item, 1, ms) > 0;
}

// False once the client is gone.
bool sendText(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        pollfd item{fd, POLLOUT, 0};
        if (::poll(&item, 1, 100) <= 0)
            return true; // the client does not take more now; try again later
        ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool clientGone(int fd) {
    char byte;
    return readable(fd, 0) && ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

} // namespace

THostileServer::THostileServer(THostileMode mode) : m_mode(mode) {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listenFd < 0 ||
        ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 16) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

THostileServer::~THostileServer() {
    m_stop = true;
    m_thread.join();
    ::close(m_listenFd);
}

void THostileServer::serve() {
    while (!m_stop) {
        if (!readable(m_listenFd, 20))
            continue;
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        misbehave(fd);
        ::close(fd);
    }
}

void THostileServer::misbehave(int fd) {
    const auto end = Clock::now() + kLongest;
    auto going = [&] { return !m_stop && Clock::now() < end; };
    char buffer[65536];
    // The request head, whatever follows it.
    std::string head;
    while (going() && head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        if (!readable(fd, 20))
            continue;
        ssize_t n = ::recv(fd, buffer, 4096, 0);
        if (n <= 0)
            return;
        head.append(buffer, size_t(n));
    }
    switch (m_mode) {
    case THostileMode::StopsReading:
    case THostileMode::Reads64KiBps: {
        const bool slow = m_mode == THostileMode::Reads64KiBps;
        size_t taken = 0;
        while (going()) {
            if (!slow && taken >= 65536) {
                if (clientGone(fd))
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            // 64 KiB/s: 1 KiB each 1/64 s.
            if (!readable(fd, 20))
                continue;
            ssize_t n = ::recv(fd, buffer, slow ? 1024 : sizeof buffer, 0);
            if (n <= 0)
                return;
            taken += size_t(n);
            if (slow)
                std::this_thread::sleep_for(std::chrono::microseconds(15625));
        }
        return;
    }
    case THostileMode::EndlessHeaders:
    case THostileMode::EndlessTrailers: {
        const bool trailers = m_mode == THostileMode::EndlessTrailers;
        if (!sendText(fd, trailers ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                     "1\r\nx\r\n0\r\n"
                                   : "HTTP/1.1 200 OK\r\n"))
            return;
        const std::string line =
            (trailers ? "X-Trailer: " : "X-Header: ") + std::string(1000, 'a') + "\r\n";
        std::string lines;
        for (int i = 0; i < 64; ++i)
            lines += line;
        while (going() && sendText(fd, lines)) {
        }
        return;
    }
    case THostileMode::Body1Bps:
    case THostileMode::Body2Bps: {
        const auto pause = std::chrono::milliseconds(m_mode == THostileMode::Body1Bps ? 1000 : 500);
        if (!sendText(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"))
            return;
        while (going() && sendText(fd, "x")) {
            for (auto until = Clock::now() + pause; going() && Clock::now() < until;) {
                if (clientGone(fd))
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return;
    }
    case THostileMode::TwoLengths:
        sendText(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!");
        return;
    }
}
