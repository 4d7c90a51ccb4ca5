#pragma once
// Test servers on 127.0.0.1 at a port chosen by the kernel: one that answers every connection
// with a fixed reply, and one that listens but never accepts.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Reads each request head (and a Content-Length body), records it, writes the reply and closes.
// With awaitNextRequest it first reads the connection's next request too (so that closing
// sends no reset while it is unread), recording it without an answer.
class TScriptedServer {
public:
    explicit TScriptedServer(std::string reply, bool awaitNextRequest = false);
    ~TScriptedServer();
    TScriptedServer(const TScriptedServer&) = delete;
    TScriptedServer& operator=(const TScriptedServer&) = delete;

    uint16_t Port() const { return m_port; }
    int Connections() const { return m_connections; }
    // Every byte received so far, all connections in order.
    std::string Received();

private:
    void serve();
    void answer(int fd);
    std::string readRequest(int fd);

    std::string m_reply;
    bool m_awaitNextRequest;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::string m_received;
    std::thread m_thread;
};

// Listens with a backlog, so connects complete, but never reads or answers.
class TSilentListener {
public:
    TSilentListener();
    ~TSilentListener();
    TSilentListener(const TSilentListener&) = delete;
    TSilentListener& operator=(const TSilentListener&) = delete;
    uint16_t Port() const { return m_port; }
    // Fills the accept queue with connections of its own, so that further connects stall.
    void FillBacklog();

private:
    int m_fd = -1;
    uint16_t m_port = 0;
    std::vector<int> m_fillers;
};
