/*
 * Carries bytes over an owned TCP socket and supplies the certificate accessor's default for
 * streams that have no certificates. Reads go straight to the socket, while writes are split so
 * that one timeout can cover them all. SetTimeout therefore both configures the socket and
 * remembers the value, which Write uses to shorten the socket's timeout piece by piece and then to
 * restore it.
 */
#include "Corvane.Transport.Sync.h"

#include "Exception.h"

#include <algorithm>
#include <chrono>

#include <string>

TBytes TCorvaneStreamTransport::GetPeerCertificate(int32_t index) {
    throw ERangeError("peer certificate index " + std::to_string(index) + " is out of range");
}

static std::unique_ptr<TCorvaneTcpSocket> checkedSocket(std::unique_ptr<TCorvaneTcpSocket> socket) {
    if (!socket)
        throw EArgumentNilException("socket");
    return socket;
}

TCorvaneSocketTransport::TCorvaneSocketTransport(std::unique_ptr<TCorvaneTcpSocket> socket)
    : Socket(checkedSocket(std::move(socket))) {}

uint64_t TCorvaneSocketTransport::Read(void* buffer, uint64_t count) {
    return Socket->Receive(buffer, count);
}

// In pieces, each waiting at most what is left of the timeout for the whole write: a peer
// that reads slowly cannot stretch it by taking a little at a time.
void TCorvaneSocketTransport::Write(const void* buffer, uint64_t count) {
    constexpr uint64_t kPiece = 16384;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const auto start = std::chrono::steady_clock::now();
    // 40000 bytes go out as 16384, 16384 and 7232.
    for (uint64_t done = 0; done < count; done += kPiece) {
        // The first piece already runs under the full timeout from SetTimeout.
        if (m_timeout > 0 && done > 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count();
            // Stopping at equality keeps the value passed on at 1 or more, as 0 would mean no
            // timeout. With 1000 set and 300 spent, the next piece gets 700.
            if (spent >= m_timeout)
                throw ECorvaneTimeoutError("send timed out", 10060);
            Socket->SetTimeout(int32_t(m_timeout - spent));
        }
        Socket->SendAll(bytes + done, std::min(kPiece, count - done));
    }
    // Only a write of several pieces has shortened the socket's timeout, so only then is it put
    // back for later reads.
    if (m_timeout > 0 && count > kPiece)
        Socket->SetTimeout(m_timeout);
}

void TCorvaneSocketTransport::Close() {
    Socket->Close();
}

bool TCorvaneSocketTransport::IsOpen() {
    return Socket->Connected;
}

void TCorvaneSocketTransport::SetTimeout(int32_t milliseconds) {
    Socket->SetTimeout(milliseconds);
    m_timeout = milliseconds;
}
