#pragma once
// The frame of the asynchronous protocol clients: a request with a deadline that owns at most
// one socket handle, and a manager that keeps the pending requests over one engine, lets a
// limited number run at once, ticks them and says how long its caller may wait.
//
// The manager never waits and never pumps the engine: its owner calls Service with the current
// tick, then Poll of the engine with the returned wait (capped by the caller). A manager, its
// requests and its engine belong to one thread; the manager is freed before its engine.

#include "Corvane.Async.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCorvaneAsyncRequest {
public:
    TCorvaneAsyncRequest() = default;
    virtual ~TCorvaneAsyncRequest(); // detaches the handle
    TCorvaneAsyncRequest(const TCorvaneAsyncRequest&) = delete;
    TCorvaneAsyncRequest& operator=(const TCorvaneAsyncRequest&) = delete;

    // Unhooks the current handle's handlers, so that nothing calls back into the request, and
    // closes it.
    void DetachHandle();
    // Detaches the handle and marks the request finished; none of its handlers runs afterwards.
    void Cancel();
    // One step of the protocol's exchange, at or after Deadline (or when an action is pending).
    virtual void Tick(uint64_t now) = 0;

    bool Admitted = false; // let run by the manager; never reset
    TCorvaneAsyncHandle* Handle = nullptr;
    bool Finished = false; // answered, failed or cancelled; freed at the next Service
    bool Urgent = false;   // admitted at once, outside the in-flight limit
    uint64_t Deadline = 0; // tick of the next wanted Tick; 0 means at once
};

class TCorvaneAsyncRequestManager {
public:
    // Throws ECorvaneException "<name>: an async manager needs an engine" without an engine.
    TCorvaneAsyncRequestManager(TCorvaneAsyncEngine* engine, std::string name);
    virtual ~TCorvaneAsyncRequestManager(); // frees every request (each closes its handle)
    TCorvaneAsyncRequestManager(const TCorvaneAsyncRequestManager&) = delete;
    TCorvaneAsyncRequestManager& operator=(const TCorvaneAsyncRequestManager&) = delete;

    // Appends a request (not ticked here) and returns it; the manager owns it.
    template <class T> T* Add(std::unique_ptr<T> request) {
        T* result = request.get();
        Requests.push_back(std::move(request));
        return result;
    }
    // Requests not yet finished.
    int32_t PendingCount() const;
    // One cycle: admits, ticks the running requests, frees finished ones and admits again.
    // Returns the milliseconds until the earliest deadline of the requests that may run (0 when
    // one is due, 2147483647 when there is none or it is further). Throws ECorvaneException when
    // re-entered from a handler or a Tick; an exception from a Tick passes through.
    int32_t Service(uint64_t now);

    TCorvaneAsyncEngine* Engine;
    std::vector<std::unique_ptr<TCorvaneAsyncRequest>> Requests;
    bool Servicing = false;
    uint64_t Now = 0; // the tick given to the latest Service
    std::string Name;
    int32_t MaxInFlight = 0; // 0 or less: no limit

private:
    void admit(size_t last);
};

namespace Corvane::Async::Request {
// The platform's millisecond tick (steady clock), the time base of deadlines.
uint64_t TickCount();
} // namespace Corvane::Async::Request
