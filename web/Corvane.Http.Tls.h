#pragma once
// The HTTP client over our TLS stream for "https" URLs; "http" stays plain.

#include "Corvane.Http.Sync.h"

#include <memory>

class TCorvaneHttpsClient : public TCorvaneHttpClient {
public:
    // The roots server chains must lead to; null means the system's. Must outlive the client.
    const TCorvaneTlsTrustStore* TrustStore = nullptr;

protected:
    // "https" (any case): a TLS stream over a connected socket, for the URL's host as server
    // name. Other schemes go to the plain client.
    std::unique_ptr<TCorvaneStreamTransport> CreateTransport(const TCorvaneUrl& url) override;
};
