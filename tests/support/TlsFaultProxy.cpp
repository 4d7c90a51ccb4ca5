/*
 * Listens on a free loopback port and relays connections one after another to the target port, all
 * on one background thread. Client bytes pass through untouched and are also split into TLS
 * records for a log that tests read under a mutex. Server bytes are held back until a whole record
 * has arrived, so that the chosen fault lands on an exact record or byte.
 */
#include "TlsFaultProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace TestSupport {

namespace {

bool sendAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // send may take only part of the data, hence the loop; MSG_NOSIGNAL turns a closed peer
        // into an error return in place of a SIGPIPE that would end the test process.
        ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

} // namespace

TTlsFaultProxy::TTlsFaultProxy(uint16_t targetPort, TTlsFault fault)
    : m_targetPort(targetPort), m_fault(fault) {
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is still 0, so bind lets the kernel choose one and getsockname reads it
    // back.
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listenFd, 8) != 0 ||
        getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("proxy cannot listen");
    m_port = ntohs(address.sin_port);
    // Started last, because serve() uses the listening socket at once.
    m_thread = std::thread([this] { serve(); });
}

TTlsFaultProxy::~TTlsFaultProxy() {
    m_stop = true;
    // Wakes a waiting poll; the descriptor is closed only after the join, so the thread never
    // polls a closed or reused number.
    shutdown(m_listenFd, SHUT_RDWR);
    m_thread.join();
    close(m_listenFd);
}

std::vector<std::pair<uint8_t, size_t>> TTlsFaultProxy::ClientRecords() {
    std::scoped_lock lock(m_mutex);
    return m_clientRecords;
}

void TTlsFaultProxy::serve() {
    while (!m_stop) {
        pollfd listening{m_listenFd, POLLIN, 0};
        // The 50 ms limit bounds how long a stop request goes unseen.
        if (poll(&listening, 1, 50) <= 0)
            continue;
        int client = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        relay(client);
        close(client);
    }
}

void TTlsFaultProxy::relay(int client) {
    int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_targetPort);
    if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(server);
        return;
    }
    std::vector<uint8_t> pending;    // server bytes not yet forming a whole record
    std::vector<uint8_t> fromClient; // the same for the client's bytes
    int64_t forwarded = 0;
    int32_t records = 0;
    uint8_t buffer[65536];
    bool open = true;
    while (open && !m_stop) {
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (poll(fds, 2, 50) <= 0)
            continue;
        if (fds[0].revents) {
            ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0 || !sendAll(server, buffer, size_t(got)))
                break;
            fromClient.insert(fromClient.end(), buffer, buffer + got);
            while (fromClient.size() >= 5) {
                // Bytes 3 and 4 of the 5-byte header hold the payload length, high byte first:
                // 0x01 0x2C is 300, so the record ends after 305 bytes.
                size_t size = size_t(fromClient[3] << 8 | fromClient[4]);
                if (fromClient.size() < 5 + size)
                    break;
                std::scoped_lock lock(m_mutex);
                m_clientRecords.emplace_back(fromClient[0], size);
                fromClient.erase(fromClient.begin(), fromClient.begin() + long(5 + size));
            }
        }
        if (!fds[1].revents)
            continue;
        ssize_t got = recv(server, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        pending.insert(pending.end(), buffer, buffer + got);
        while (pending.size() >= 5) {
            size_t size = 5 + size_t(pending[3] << 8 | pending[4]);
            if (pending.size() < size)
                break;
            std::vector<uint8_t> record(pending.begin(), pending.begin() + long(size));
            pending.erase(pending.begin(), pending.begin() + long(size));
            ++records;
            // The count starts at 1 for each connection, so the default 0 matches no record.
            if (records == m_fault.FlipRecord)
                record.back() ^= 0x01;
            // Only the visible content type is tested; encrypted TLS 1.3 alerts carry type 23 and
            // pass.
            if (m_fault.DropAlerts && record[0] == 21) {
                open = false; // the cut an attacker would make
                break;
            }
            size_t allowed = record.size();
            // With CutAfter 100, 80 bytes forwarded and a 50-byte record, 20 bytes still go out. A
            // cut on a record boundary closes when the next record arrives.
            if (m_fault.CutAfter >= 0 && forwarded + int64_t(allowed) > m_fault.CutAfter)
                allowed = size_t(m_fault.CutAfter - forwarded);
            if (!sendAll(client, record.data(), allowed)) {
                open = false;
                break;
            }
            forwarded += int64_t(allowed);
            if (allowed < record.size()) {
                open = false;
                break;
            }
        }
    }
    close(server);
}

} // namespace TestSupport
