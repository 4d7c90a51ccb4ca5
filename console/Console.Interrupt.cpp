/*
 * Turns SIGINT and SIGTERM into flags by waiting for them on a thread, which works because the
 * constructor blocks both before that thread starts and it inherits the mask.
 */
#include "Console.Interrupt.h"

#include <cstdlib>
#include <ctime>

#include <pthread.h>

namespace VelmoraCli {

static sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

TInterruptWatch::TInterruptWatch() {
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, &m_previous);
    m_thread = std::jthread([this, set](std::stop_token stop) {
        // Woken every 100 ms to notice the stop request; blocked signals wait meanwhile.
        const timespec tick{0, 100 * 1000 * 1000};
        while (!stop.stop_requested()) {
            const int signal = sigtimedwait(&set, nullptr, &tick);
            if (signal <= 0)
                continue;
            if (Interrupt.Cancel)
                std::_Exit(128 + signal); // asked twice: no more waiting
            // The number is stored before the flag, so a run that sees Cancel set also finds
            // Signal filled in.
            Interrupt.Signal = signal;
            Interrupt.Cancel = true;
        }
    });
}

TInterruptWatch::~TInterruptWatch() {
    m_thread.request_stop();
    m_thread.join();
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

} // namespace VelmoraCli
