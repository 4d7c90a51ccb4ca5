#include "ScriptedServer.h"

#include <cstdlib>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

static int listenLoopback(uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    return fd;
}

TScriptedServer::TScriptedServer(std::string reply, bool awaitNextRequest)
    : m_reply(std::move(reply)), m_awaitNextRequest(awaitNextRequest) {
    m_listenFd = listenLoopback(m_port);
    m_thread = std::thread([this] { serve(); });
}

TScriptedServer::~TScriptedServer() {
    m_stop = true;
    m_thread.join();
    ::close(m_listenFd);
}

std::string TScriptedServer::Received() {
    std::scoped_lock lock(m_mutex);
    return m_received;
}

void TScriptedServer::serve() {
    while (!m_stop) {
        pollfd item{m_listenFd, POLLIN, 0};
        if (::poll(&item, 1, 20) <= 0)
            continue;
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        answer(fd);
        ::close(fd);
    }
}

std::string TScriptedServer::readRequest(int fd) {
    std::string request;
    char buffer[65536];
    size_t bodyNeeded = std::string::npos;
    for (;;) {
        size_t headEnd = request.find("\r\n\r\n");
        if (headEnd != std::string::npos && bodyNeeded == std::string::npos) {
            bodyNeeded = 0;
            size_t at = request.find("Content-Length: ");
            if (at != std::string::npos && at < headEnd)
                bodyNeeded = std::strtoul(request.c_str() + at + 16, nullptr, 10);
            bodyNeeded += headEnd + 4;
        }
        if (bodyNeeded != std::string::npos && request.size() >= bodyNeeded)
            break;
        pollfd item{fd, POLLIN, 0};
        if (::poll(&item, 1, 2000) <= 0)
            break;
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        request.append(buffer, size_t(got));
    }
    std::scoped_lock lock(m_mutex);
    m_received += request;
    return request;
}

void TScriptedServer::answer(int fd) {
    readRequest(fd);
    size_t sent = 0;
    while (sent < m_reply.size()) {
        ssize_t n = ::send(fd, m_reply.data() + sent, m_reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    if (m_awaitNextRequest)
        readRequest(fd);
}

TSilentListener::TSilentListener() {
    m_fd = listenLoopback(m_port);
}

TSilentListener::~TSilentListener() {
    for (int fd : m_fillers)
        ::close(fd);
    ::close(m_fd);
}

void TSilentListener::FillBacklog() {
    // Linux queues backlog + 1 connections; beyond that it drops the SYN and the client waits.
    for (int i = 0; i < 17 + 1; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_fillers.push_back(fd);
    }
    ::usleep(50000);
}
