#pragma once
// A server on 127.0.0.1 that misbehaves in one chosen way towards every connection, for
// bounding clients: it stops reading, reads slowly, never ends its head or trailers, trickles
// its body or frames it with two lengths. Each connection ends when the client goes, when the
// server is destroyed, or after a minute at most.

#include <atomic>
#include <cstdint>
#include <thread>

enum class THostileMode {
    StopsReading,    // reads the request head and 64 KiB, then nothing
    Reads64KiBps,    // reads at 64 KiB/s
    EndlessHeaders,  // a status line, then header lines without end
    EndlessTrailers, // a chunked body of one byte, then trailer lines without end
    Body1Bps,        // a long Content-Length body at 1 byte/s
    Body2Bps,        // the same at 2 bytes/s
    TwoLengths,      // Content-Length 5 and 6, then 6 bytes and close
};

class THostileServer {
public:
    explicit THostileServer(THostileMode mode);
    ~THostileServer();
    THostileServer(const THostileServer&) = delete;
    THostileServer& operator=(const THostileServer&) = delete;

    uint16_t Port() const { return m_port; }

private:
    void serve();
    void misbehave(int fd);

    THostileMode m_mode;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
