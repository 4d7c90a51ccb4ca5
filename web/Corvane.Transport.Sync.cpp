#include "Corvane.Transport.Sync.h"

#include "Exception.h"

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

void TCorvaneSocketTransport::Write(const void* buffer, uint64_t count) {
    Socket->SendAll(buffer, count);
}

void TCorvaneSocketTransport::Close() {
    Socket->Close();
}

bool TCorvaneSocketTransport::IsOpen() {
    return Socket->Connected;
}

void TCorvaneSocketTransport::SetTimeout(int32_t milliseconds) {
    Socket->SetTimeout(milliseconds);
}
