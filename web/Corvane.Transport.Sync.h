#pragma once
// Blocking byte streams under the HTTP client: the abstract stream and the one over a TCP
// socket. Transports stack (socket, TLS), each wrapping the one below; one thread at a time.

#include "Corvane.Http.Protocol.h"
#include "Corvane.Sync.h"
#include "Corvane.Tls.h"

#include <cstdint>
#include <memory>
#include <string>

class TCorvaneStreamTransport {
public:
    virtual ~TCorvaneStreamTransport() = default;

    // Bytes placed in buffer (at most count); 0 means the peer ended the stream.
    virtual uint64_t Read(void* buffer, uint64_t count) = 0;
    // Sends all count bytes or throws.
    virtual void Write(const void* buffer, uint64_t count) = 0;
    virtual void Close() = 0;
    // The connection can still carry an exchange.
    virtual bool IsOpen() = 0;
    // Read and write timeout in milliseconds, 0 for none.
    virtual void SetTimeout(int32_t milliseconds) = 0;
    virtual bool IsSecure() { return false; }
    virtual int32_t PeerCertificateCount() { return 0; }
    // DER bytes of the peer's certificate at index (0 = the server's own). Throws ERangeError
    // "peer certificate index <index> is out of range" here, where there are none.
    virtual TBytes GetPeerCertificate(int32_t index);
    // False when the stream ended without the peer's authenticated close (TLS close_notify),
    // so whoever cut the connection may have cut the data; plain streams have no such signal.
    virtual bool EndedCleanly() { return true; }
};

// The stream over a connected TCP socket, which it owns. Socket errors pass through unchanged.
class TCorvaneSocketTransport : public TCorvaneStreamTransport {
public:
    // Throws EArgumentNilException "socket" for a null socket.
    explicit TCorvaneSocketTransport(std::unique_ptr<TCorvaneTcpSocket> socket);

    uint64_t Read(void* buffer, uint64_t count) override;
    void Write(const void* buffer, uint64_t count) override;
    void Close() override;
    // False once the peer closed (a read of a non-zero count gave 0) and after Close.
    bool IsOpen() override;
    // Each Read waits at most this long; each Write takes at most this long in all.
    void SetTimeout(int32_t milliseconds) override;

    const std::unique_ptr<TCorvaneTcpSocket> Socket;

private:
    int32_t m_timeout = 0;
};

// The stream through a TLS client over an inner stream, which it owns. The first Read or Write
// with a non-zero count runs the handshake, certificate check included; each such call, the
// handshake with it, must finish within Timeout. TLS failures raise ECorvaneException
// "TLS: <reason>"; errors of the inner stream and ECorvaneTimeoutError pass through unchanged.
class TCorvaneTlsTransport : public TCorvaneStreamTransport {
public:
    // Owns the connected socket. trustStore: the roots to check against, null for the
    // system's; it must outlive the transport.
    TCorvaneTlsTransport(std::unique_ptr<TCorvaneTcpSocket> socket, const std::string& serverName,
                         const TCorvaneTlsTrustStore* trustStore = nullptr);
    // Throws EArgumentNilException "inner transport" for a null inner stream.
    TCorvaneTlsTransport(std::unique_ptr<TCorvaneStreamTransport> inner,
                         const std::string& serverName,
                         const TCorvaneTlsTrustStore* trustStore = nullptr);
    // Closes first.
    ~TCorvaneTlsTransport() override;

    // 0 at the end of the stream: the peer's close_notify or the end of the TCP connection
    // (EndedCleanly tells them apart).
    uint64_t Read(void* buffer, uint64_t count) override;
    void Write(const void* buffer, uint64_t count) override;
    // Sends close_notify when it can (errors swallowed), then closes the inner stream; does not
    // wait for the peer's close_notify.
    void Close() override;
    bool IsOpen() override;
    // The budget of one Read or Write call; 0 for none. Throws EArgumentOutOfRangeException
    // "timeout" for a negative value.
    void SetTimeout(int32_t milliseconds) override;
    bool IsSecure() override;
    int32_t PeerCertificateCount() override;
    // Throws ECorvaneTlsError "TLS peer-certificate index is out of bounds" for a bad index.
    TBytes GetPeerCertificate(int32_t index) override;
    bool EndedCleanly() override;

    const std::unique_ptr<TCorvaneStreamTransport> Inner;
    const std::unique_ptr<TCorvaneTlsClient> Client;
    int32_t Timeout = 0;

private:
    void startDeadline();
    void applyRemainingTimeout();
    void pumpOutput();
    void pumpOutputQuietly();
    [[noreturn]] void raiseSessionFailure();
    void ensureHandshake();
    void feedReceived(uint64_t count);
    uint64_t readPlain(void* buffer, uint64_t count);
    void writePlain(const void* buffer, uint64_t count);

    TBytes m_receiveBuffer;
    TBytes m_sendBuffer;
    TBytes m_plainBuffer;
    uint64_t m_deadline = 0;
    int32_t m_appliedTimeout = -1;
};
