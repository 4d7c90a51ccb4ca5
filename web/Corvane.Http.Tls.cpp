/*
 * Picks the transport for a URL: "https" gets a TLS stream over the base class's connected socket,
 * and other schemes are left to the base class.
 */
#include "Corvane.Http.Tls.h"

std::unique_ptr<TCorvaneStreamTransport>
TCorvaneHttpsClient::CreateTransport(const TCorvaneUrl& url) {
    if (!Corvane::Http::Protocol::SameTextAscii(url.Scheme, "https"))
        return TCorvaneHttpClient::CreateTransport(url);
    std::unique_ptr<TCorvaneTcpSocket> socket = ConnectSocket(url);
    try {
        return std::make_unique<TCorvaneTlsTransport>(std::move(socket), url.Host, TrustStore);
    } catch (const ECorvaneException&) {
        throw;
    } catch (const std::exception& e) {
        // The base class's attempt catches only ECorvaneException; any other type would escape
        // Execute.
        throw ECorvaneException(std::string("TLS: ") + e.what());
    }
}
