#include "Nodique.Core.h"

#include "Corvane.Http.Protocol.h"
#include "Corvane.Http.Tls.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>

namespace {

constexpr uint64_t kRequestBudget = 30000; // ms from the start of a request
constexpr uint64_t kAttemptLimit = 15000;  // ms of one attempt
constexpr uint64_t kBackoffFirst = 30000;
constexpr uint64_t kBackoffLast = 600000;
constexpr int32_t kMaxRedirects = 2;
constexpr size_t kThreadStack = 4 * 1024 * 1024;

// Server certificates are checked against the system's trusted roots and the URL's host.
std::unique_ptr<TCorvaneHttpClient> makeServiceClient() {
    return std::make_unique<TCorvaneHttpsClient>();
}

} // namespace

namespace Nodique::Core {

uint64_t ParseMaxAge(const std::string& value) {
    std::string lower = value;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    size_t at = lower.find("max-age=");
    if (at == std::string::npos)
        return 0;
    uint64_t seconds = 0;
    for (size_t i = at + 8; i < lower.size() && seconds < 3600; ++i) {
        if (lower[i] < '0' || lower[i] > '9')
            break;
        seconds = seconds * 10 + uint64_t(lower[i] - '0');
    }
    return std::min<uint64_t>(seconds, 3600) * 1000;
}

std::array<std::string, 2> ParseRedirectHosts(const std::string& text) {
    std::array<std::string, 2> hosts;
    size_t found = 0;
    std::istringstream items(text);
    for (std::string item; found < hosts.size() && std::getline(items, item, ',');) {
        const size_t first = item.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        const std::string host = item.substr(first, item.find_last_not_of(" \t") - first + 1);
        const bool plain = std::all_of(host.begin(), host.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '.';
        });
        if (plain && host.size() <= 253)
            hosts[found++] = host;
    }
    return hosts;
}

} // namespace Nodique::Core

TBatcherThread::TBatcherThread(TNodiqueServiceSettings settings,
                               std::unique_ptr<TCorvaneHttpClient> client, TTickSource ticks)
    : m_settings(std::move(settings)),
      m_ticks(ticks ? std::move(ticks) : Nodique::Core::SteadyTicks),
      m_client(client ? std::move(client) : makeServiceClient()) {
    TCorvaneUrl service;
    m_serviceEnabled = Corvane::Http::Protocol::ParseUrl(m_settings.ServiceUrl, service) &&
                       service.Scheme == "https";
    m_client->KeepAlive = true;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kThreadStack);
    int code = pthread_create(&m_thread, &attributes, &TBatcherThread::threadEntry, this);
    pthread_attr_destroy(&attributes);
    if (code != 0)
        throw std::runtime_error("cannot start the identification thread");
}

TBatcherThread::~TBatcherThread() {
    Terminate();
    pthread_join(m_thread, nullptr);
}

void* TBatcherThread::threadEntry(void* self) {
    static_cast<TBatcherThread*>(self)->execute();
    return nullptr;
}

void TBatcherThread::execute() {
    std::unique_lock lock(m_wakeMutex);
    while (!m_terminated) {
        bool woken = m_wakeCondition.wait_for(lock, std::chrono::milliseconds(1000),
                                              [&] { return m_wakeSet; });
        if (woken)
            m_wakeSet = false;
    }
}

void TBatcherThread::Terminate() {
    m_terminated = true;
    {
        std::scoped_lock lock(m_wakeMutex);
        m_wakeSet = true;
    }
    m_wakeCondition.notify_all();
}

void TBatcherThread::Exchange(TBatchList& items) {
    // Identification stays off until an https service is configured: nothing leaves the
    // machine, and the network's MAC addresses never travel in the clear.
    if (!m_serviceEnabled || isBackingOff())
        return;
    bool ok = true;
    for (int32_t first = 0; ok && !m_terminated && first < items.Count(); first += kBatchSize)
        ok = sendBatch(items, first, std::min(kBatchSize, items.Count() - first));
    updateBackoff(ok);
}

bool TBatcherThread::isBackingOff() {
    std::scoped_lock lock(m_stateLock);
    return m_ticks() < m_backoffUntil;
}

void TBatcherThread::updateBackoff(bool ok) {
    std::scoped_lock lock(m_stateLock);
    if (ok) {
        m_backoffInterval = 0;
        m_backoffUntil = 0;
        return;
    }
    m_backoffInterval = std::min(std::max(m_backoffInterval * 2, kBackoffFirst), kBackoffLast);
    m_backoffUntil = m_ticks() + m_backoffInterval;
}

bool TBatcherThread::sendBatch(TBatchList& items, int32_t first, int32_t count) {
    bool ok = false;
    // Whatever goes wrong in building, posting or parsing fails this request and no more.
    try {
        TMultipartBuilder builder;
        for (int32_t i = first; i < first + count; ++i)
            builder.AddDevice(items[i]->MAC, items[i]->IP, items[i]->Name);
        TBytes body;
        builder.Build(body);
        TBytes reply;
        if (post(body, builder.Boundary, reply))
            ok = TProtobufParser(std::move(reply)).Parse(items);
    } catch (const std::exception&) {
    }
    if (!ok)
        forgetRedirect();
    return ok;
}

bool TBatcherThread::post(const TBytes& body, const std::string& boundary, TBytes& reply) {
    std::scoped_lock lock(m_exchangeLock);
    reply.clear();
    bool ok = false;
    uint64_t start = m_ticks();
    std::string url =
        !m_redirectUrl.empty() && m_redirectUntil > start ? m_redirectUrl : m_settings.ServiceUrl;
    int32_t redirects = 0;
    uint64_t cacheTime = 0;
    for (;;) {
        uint64_t elapsed = m_ticks() - start;
        if (elapsed >= kRequestBudget)
            break;
        reply.clear();
        uint64_t timeout = std::min(kRequestBudget - elapsed, kAttemptLimit);
        int32_t status = postOnce(url, body, boundary, int32_t(timeout), reply);
        if (status == 200) {
            ok = true;
            break;
        }
        std::string location = m_client->GetResponseHeaders().GetValue("Location");
        if ((status != 307 && status != 308) || redirects == kMaxRedirects ||
            !isAllowedRedirect(location))
            break;
        cacheTime =
            Nodique::Core::ParseMaxAge(m_client->GetResponseHeaders().GetValue("Cache-Control"));
        url = location;
        ++redirects;
    }
    if (redirects > 0 && ok && cacheTime > 0) {
        m_redirectUrl = url;
        m_redirectUntil = m_ticks() + cacheTime;
    }
    return ok;
}

int32_t TBatcherThread::postOnce(const std::string& url, const TBytes& body,
                                 const std::string& boundary, int32_t timeout, TBytes& reply) {
    reply.clear();
    m_client->Reset();
    m_client->TotalTimeout = timeout;
    m_client->ContentType = "multipart/form-data; boundary=" + boundary;
    if (!body.empty())
        m_client->Body.Write(body.data(), body.size());
    if (!m_client->Execute("POST", url))
        return 0;
    int32_t status = m_client->GetStatusCode();
    if (status == 200)
        reply.assign(m_client->Body.Data.begin(), m_client->Body.Data.end());
    return status;
}

bool TBatcherThread::isAllowedRedirect(const std::string& location) const {
    TCorvaneUrl target;
    if (!Corvane::Http::Protocol::ParseUrl(location, target))
        return false;
    if (target.Scheme != "https" || target.Port != 443)
        return false;
    if (!target.UserName.empty() || !target.Password.empty())
        return false;
    for (const std::string& host : m_settings.AllowedRedirectHosts)
        if (!host.empty() && Corvane::Http::Protocol::SameTextAscii(target.Host, host))
            return true;
    return false;
}

void TBatcherThread::forgetRedirect() {
    std::scoped_lock lock(m_exchangeLock);
    m_redirectUrl.clear();
}

uint64_t TBatcherThread::GetBackoffInterval() {
    std::scoped_lock lock(m_stateLock);
    return m_backoffInterval;
}

uint64_t TBatcherThread::GetBackoffUntil() {
    std::scoped_lock lock(m_stateLock);
    return m_backoffUntil;
}

std::string TBatcherThread::GetRedirectUrl() {
    std::scoped_lock lock(m_exchangeLock);
    return m_redirectUrl;
}

uint64_t TBatcherThread::GetRedirectUntil() {
    std::scoped_lock lock(m_exchangeLock);
    return m_redirectUntil;
}
