#pragma once
// Ctrl+C and SIGTERM as a cancel flag: the run stops between requests, writes what it has and
// ends with 128 + the signal's number.

#include <atomic>
#include <csignal>
#include <thread>

namespace VelmoraCli {

// What ended a run early; read by the run, set by the watch below.
struct TInterrupt {
    std::atomic<bool> Cancel{false};
    std::atomic<int> Signal{0}; // SIGINT or SIGTERM once one arrived
};

// Blocks SIGINT and SIGTERM in the calling thread, and so in every thread started after it,
// and takes them on a thread of its own. Create it first in main, before any other thread.
// A second signal ends the process at once. The destructor stops the thread and restores the
// signal mask.
class TInterruptWatch {
public:
    TInterruptWatch();
    ~TInterruptWatch();
    TInterruptWatch(const TInterruptWatch&) = delete;
    TInterruptWatch& operator=(const TInterruptWatch&) = delete;

    TInterrupt Interrupt;

private:
    sigset_t m_previous;
    std::jthread m_thread;
};

} // namespace VelmoraCli
