#pragma once
// A TCP relay on 127.0.0.1 between a TLS client and a real server that damages what the server
// sends: flips a byte of one record, cuts the stream after some bytes, or closes in place of
// the first alert record (a TLS 1.2 close_notify). Serves one connection at a time on its own
// thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace TestSupport {

struct TTlsFault {
    int32_t FlipRecord = 0;  // 1-based index of the server record whose last byte is flipped
    int64_t CutAfter = -1;   // close both sides after this many server bytes
    bool DropAlerts = false; // close instead of passing on a server alert (content type 21)
};

class TTlsFaultProxy {
public:
    TTlsFaultProxy(uint16_t targetPort, TTlsFault fault);
    ~TTlsFaultProxy();
    TTlsFaultProxy(const TTlsFaultProxy&) = delete;
    TTlsFaultProxy& operator=(const TTlsFaultProxy&) = delete;

    uint16_t Port() const { return m_port; }
    // Content type and length of every whole record the client sent so far.
    std::vector<std::pair<uint8_t, size_t>> ClientRecords();

private:
    void serve();
    void relay(int client);

    uint16_t m_targetPort;
    TTlsFault m_fault;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::pair<uint8_t, size_t>> m_clientRecords;
    std::thread m_thread;
};

} // namespace TestSupport
