// The TLS stream: handshake on first use, records both ways, a time budget per call.

#include "Corvane.Transport.Sync.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// The receive buffer's length and also the count offered to Inner->Read, so a result cast to
// int32_t in feedReceived cannot overflow.
constexpr int32_t kReceiveSize = 32768;
constexpr int32_t kSendSize = 32768;
// Plaintext passes through in pieces of at most this size: a Write of 150000 bytes becomes 65536,
// 65536 and 18928.
constexpr int32_t kPlainSize = 65536;

// The steady clock keeps deadlines unaffected by changes to the system time.
uint64_t tickMs() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

std::unique_ptr<TCorvaneStreamTransport>
checkedInner(std::unique_ptr<TCorvaneStreamTransport> inner) {
    if (!inner)
        throw EArgumentNilException("inner transport");
    return inner;
}

// Runs body; exceptions of the communications library pass, any other becomes
// ECorvaneException "TLS: <message>".
template <typename Body> auto wrapTlsErrors(Body body) -> decltype(body()) {
    // The library's own handler must come first, or its errors, timeouts included, would be
    // rewrapped with the prefix and lose their type.
    try {
        return body();
    } catch (const ECorvaneException&) {
        throw;
    } catch (const std::exception& e) {
        throw ECorvaneException(std::string("TLS: ") + e.what());
    }
}

} // namespace

TCorvaneTlsTransport::TCorvaneTlsTransport(std::unique_ptr<TCorvaneTcpSocket> socket,
                                           const std::string& serverName,
                                           const TCorvaneTlsTrustStore* trustStore)
    : TCorvaneTlsTransport(std::make_unique<TCorvaneSocketTransport>(std::move(socket)), serverName,
                           trustStore) {}

// The null check runs in the initializer, before the client is created. No handshake starts here.
// The three buffers are allocated once and reused by every call, which is one reason calls must
// not overlap.
TCorvaneTlsTransport::TCorvaneTlsTransport(std::unique_ptr<TCorvaneStreamTransport> inner,
                                           const std::string& serverName,
                                           const TCorvaneTlsTrustStore* trustStore)
    : Inner(checkedInner(std::move(inner))),
      Client(std::make_unique<TCorvaneTlsClient>(serverName, trustStore)),
      m_receiveBuffer(kReceiveSize), m_sendBuffer(kSendSize), m_plainBuffer(kPlainSize) {}

TCorvaneTlsTransport::~TCorvaneTlsTransport() {
    Close();
}

void TCorvaneTlsTransport::SetTimeout(int32_t milliseconds) {
    if (milliseconds < 0)
        throw EArgumentOutOfRangeException("timeout");
    Timeout = milliseconds;
    // -1 is a value applyRemainingTimeout never computes, so the next inner operation is sure to
    // pass its timeout down.
    m_appliedTimeout = -1;
}

// Fixes one absolute end time for the whole call; 0 stands for no limit.
void TCorvaneTlsTransport::startDeadline() {
    m_deadline = Timeout > 0 ? tickMs() + uint64_t(Timeout) : 0;
}

// Gives the inner stream only what is left of the budget. With Timeout 5000 and 1200 ms already
// spent in the handshake, the next inner call gets 3800.
void TCorvaneTlsTransport::applyRemainingTimeout() {
    int32_t value = 0;
    if (m_deadline != 0) {
        uint64_t now = tickMs();
        // Equality counts as expired: a remainder of 0 passed down would mean no timeout at all.
        if (now >= m_deadline)
            throw ECorvaneTimeoutError("the operation timed out");
        value = int32_t(std::min<uint64_t>(m_deadline - now, 2147483647));
    }
    if (value != m_appliedTimeout) {
        Inner->SetTimeout(value);
        m_appliedTimeout = value;
    }
}

// Sends everything the client has queued, one buffer at a time, recomputing the remaining time
// before each write. A result below 1 with output still pending would otherwise loop forever.
void TCorvaneTlsTransport::pumpOutput() {
    while (Client->PendingOutputCount() > 0) {
        int32_t n = Client->ReadOutput(m_sendBuffer, 0, kSendSize);
        if (n < 1)
            throw ECorvaneException("TLS: outgoing pump stalled");
        applyRemainingTimeout();
        Inner->Write(m_sendBuffer.data(), uint64_t(n));
    }
}

void TCorvaneTlsTransport::pumpOutputQuietly() {
    try {
        pumpOutput();
    } catch (const std::exception&) {
        // The failure already recorded is what the caller must see.
    }
}

void TCorvaneTlsTransport::raiseSessionFailure() {
    const std::string& reason = Client->FailureMessage();
    throw ECorvaneException("TLS: " +
                            (reason.empty() ? std::string("the TLS session failed") : reason));
}

// On failure the queued output is sent first, because raiseSessionFailure does not return. Errors
// from that last send are swallowed so the session's own reason is reported.
void TCorvaneTlsTransport::feedReceived(uint64_t count) {
    if (Client->Feed(m_receiveBuffer, 0, int32_t(count)) == frFailed) {
        pumpOutputQuietly();
        raiseSessionFailure();
    }
}

// Runs at the start of every read and write. A failed session raises its reason again each time,
// even if the handshake had once completed; a finished handshake returns at once.
void TCorvaneTlsTransport::ensureHandshake() {
    if (Client->State() == csFailed)
        raiseSessionFailure();
    if (Client->HandshakeComplete())
        return;
    if (Client->State() == csNew)
        Client->StartHandshake();
    while (!Client->HandshakeComplete()) {
        // Output goes out before the blocking read, or both sides could wait for each other.
        pumpOutput();
        if (Client->State() == csFailed)
            raiseSessionFailure();
        if (Client->State() == csLocalClosed || Client->State() == csClosed)
            throw ECorvaneException("TLS: the peer closed during the handshake");
        applyRemainingTimeout();
        uint64_t got = Inner->Read(m_receiveBuffer.data(), kReceiveSize);
        if (got == 0)
            throw ECorvaneException("TLS: the peer closed during the handshake");
        feedReceived(got);
        // The message that completes the handshake may leave a reply queued; it must be sent here,
        // since the loop is about to end.
        pumpOutput();
    }
}

// Takes decrypted bytes first, then checks for the peer's close, and only then waits on the
// network. It may return fewer bytes than asked for.
uint64_t TCorvaneTlsTransport::readPlain(void* buffer, uint64_t count) {
    startDeadline();
    ensureHandshake();
    for (;;) {
        if (Client->AvailableCount() > 0) {
            int32_t wanted = int32_t(std::min<uint64_t>(kPlainSize, count));
            int32_t got = Client->ReadApplicationData(m_plainBuffer, 0, wanted);
            if (got > 0) {
                std::memcpy(buffer, m_plainBuffer.data(), size_t(got));
                // Clears the delivered plaintext from the reused buffer.
                std::fill_n(m_plainBuffer.begin(), got, 0);
                return uint64_t(got);
            }
        }
        // Checked after the buffered data, so bytes that arrived ahead of the close are still
        // delivered.
        if (Client->PeerClosed())
            return 0;
        applyRemainingTimeout();
        uint64_t got = Inner->Read(m_receiveBuffer.data(), kReceiveSize);
        if (got == 0)
            return 0;
        feedReceived(got);
        pumpOutput();
    }
}

uint64_t TCorvaneTlsTransport::Read(void* buffer, uint64_t count) {
    // With a zero count readPlain could never deliver a byte and would go on to wait for the
    // network.
    if (count == 0)
        return 0;
    return wrapTlsErrors([&] { return readPlain(buffer, count); });
}

// A single deadline covers the handshake and all chunks.
void TCorvaneTlsTransport::writePlain(const void* buffer, uint64_t count) {
    startDeadline();
    ensureHandshake();
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < count) {
        int32_t chunk = int32_t(std::min<uint64_t>(kPlainSize, count - done));
        std::memcpy(m_plainBuffer.data(), bytes + done, size_t(chunk));
        int32_t accepted;
        try {
            accepted = Client->Write(m_plainBuffer, 0, chunk);
        } catch (...) {
            // The plaintext copy is wiped on both paths, with the exception or without it.
            std::fill_n(m_plainBuffer.begin(), chunk, 0);
            throw;
        }
        std::fill_n(m_plainBuffer.begin(), chunk, 0);
        // done advances by whole chunks, so partial acceptance has to be an error.
        if (accepted != chunk)
            throw ECorvaneException("TLS: plaintext write stalled");
        pumpOutput();
        done += uint64_t(chunk);
    }
}

void TCorvaneTlsTransport::Write(const void* buffer, uint64_t count) {
    if (count == 0)
        return;
    wrapTlsErrors([&] { writePlain(buffer, count); });
}

// No new deadline is started, so what is left of the last call's budget limits the closing
// message. A repeated call skips that message once the write side is closed.
void TCorvaneTlsTransport::Close() {
    if (!Client->WriteClosed()) {
        try {
            Client->Close();
            pumpOutput();
        } catch (const std::exception&) {
            // A spent budget or a dead socket: the socket is closed all the same.
        }
    }
    Inner->Close();
}

// Decrypted bytes still waiting count as open even after the inner stream has closed. Without them
// a connected session is required, so the result is false before the handshake.
bool TCorvaneTlsTransport::IsOpen() {
    return Client->AvailableCount() > 0 ||
           (Inner->IsOpen() && Client->State() == csConnected && !Client->WriteClosed());
}

bool TCorvaneTlsTransport::IsSecure() {
    return Client->State() == csConnected;
}

int32_t TCorvaneTlsTransport::PeerCertificateCount() {
    return Client->PeerCertificateCount();
}

TBytes TCorvaneTlsTransport::GetPeerCertificate(int32_t index) {
    return Client->GetPeerCertificate(index);
}

bool TCorvaneTlsTransport::EndedCleanly() {
    return Client->PeerClosed() && Client->State() != csFailed;
}
