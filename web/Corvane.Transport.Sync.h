#pragma once
// Blocking byte streams under the HTTP client: the abstract stream and the one over a TCP
// socket. Transports stack (socket, TLS), each wrapping the one below; one thread at a time.

#include "Corvane.Http.Protocol.h"
#include "Corvane.Sync.h"

#include <cstdint>
#include <memory>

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
    void SetTimeout(int32_t milliseconds) override;

    const std::unique_ptr<TCorvaneTcpSocket> Socket;
};
