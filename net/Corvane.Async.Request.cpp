#include "Corvane.Async.Request.h"

#include <chrono>
#include <limits>

// --- request ---

TCorvaneAsyncRequest::~TCorvaneAsyncRequest() {
    DetachHandle();
}

void TCorvaneAsyncRequest::DetachHandle() {
    TCorvaneAsyncHandle* handle = Handle;
    if (!handle)
        return;
    Handle = nullptr;
    handle->OnConnect = nullptr;
    handle->OnReadable = nullptr;
    handle->OnWritable = nullptr;
    handle->OnError = nullptr;
    if (!handle->IsUdp)
        static_cast<TCorvaneAsyncTcp*>(handle)->OnAccept = nullptr;
    handle->Close();
}

void TCorvaneAsyncRequest::Cancel() {
    DetachHandle();
    Finished = true;
}

// --- manager ---

TCorvaneAsyncRequestManager::TCorvaneAsyncRequestManager(TCorvaneAsyncEngine* engine,
                                                         std::string name)
    : Engine(engine), Name(std::move(name)) {
    if (!engine)
        throw ECorvaneException(Name + ": an async manager needs an engine");
}

TCorvaneAsyncRequestManager::~TCorvaneAsyncRequestManager() = default;

int32_t TCorvaneAsyncRequestManager::PendingCount() const {
    int32_t count = 0;
    for (const auto& request : Requests)
        if (!request->Finished)
            ++count;
    return count;
}

// First come, first served; urgent requests neither wait nor take a place.
void TCorvaneAsyncRequestManager::admit(size_t last) {
    int32_t active = 0;
    for (const auto& request : Requests)
        if (request->Admitted && !request->Finished)
            ++active;
    for (size_t k = 0; k <= last && k < Requests.size(); ++k) {
        TCorvaneAsyncRequest& request = *Requests[k];
        if (request.Admitted || request.Finished)
            continue;
        if (request.Urgent) {
            request.Admitted = true;
        } else if (active < MaxInFlight) {
            request.Admitted = true;
            ++active;
        }
    }
}

namespace {
class ServiceGuard {
public:
    explicit ServiceGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ServiceGuard() { m_flag = false; }

private:
    bool& m_flag;
};
} // namespace

int32_t TCorvaneAsyncRequestManager::Service(uint64_t now) {
    if (Servicing)
        throw ECorvaneException(
            Name + ": Service is already running: " + "a handler must not pump its own manager");
    ServiceGuard guard(Servicing);
    Now = now;
    bool limited = MaxInFlight > 0;
    if (Requests.empty())
        return std::numeric_limits<int32_t>::max();
    size_t last = Requests.size() - 1;
    if (limited)
        admit(last);
    for (size_t i = 0; i <= last && i < Requests.size(); ++i) {
        TCorvaneAsyncRequest& request = *Requests[i];
        if (request.Finished || (limited && !request.Admitted))
            continue;
        request.Admitted = true;
        request.Tick(now);
    }
    std::erase_if(Requests, [](const auto& request) { return request->Finished; });
    if (limited && !Requests.empty())
        admit(Requests.size() - 1);

    uint64_t earliest = std::numeric_limits<uint64_t>::max();
    for (const auto& request : Requests)
        if ((!limited || request->Admitted) && request->Deadline < earliest)
            earliest = request->Deadline;
    constexpr uint64_t kMaxWait = std::numeric_limits<int32_t>::max();
    if (earliest == std::numeric_limits<uint64_t>::max())
        return int32_t(kMaxWait);
    if (earliest <= now)
        return 0;
    if (earliest - now > kMaxWait)
        return int32_t(kMaxWait);
    return static_cast<int32_t>(earliest - now);
}

namespace Corvane::Async::Request {
uint64_t TickCount() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
} // namespace Corvane::Async::Request
