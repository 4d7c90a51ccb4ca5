#pragma once
// The pump loop of an asynchronous client's owner, for tests: Service, then Poll with the wait
// capped at 10 ms (or a sleep when the engine has no handles), until done or the time bound
// passes; a last Service delivers what the last Poll settled.

#include "Corvane.Async.Request.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

inline void PumpUntil(TCorvaneAsyncEngine& engine, TCorvaneAsyncRequestManager& manager,
                      const std::function<bool()>& done, int boundMs = 20000) {
    using Corvane::Async::Request::TickCount;
    const uint64_t end = TickCount() + uint64_t(boundMs);
    while (!done() && TickCount() < end) {
        int32_t wait = std::min(manager.Service(TickCount()), 10);
        if (engine.GetHandleCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        else
            engine.Poll(wait);
    }
    manager.Service(TickCount());
}
