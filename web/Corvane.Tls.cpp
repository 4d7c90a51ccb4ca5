/*
 * Drives a TLS client connection between byte queues. StartHandshake must come first. Feed then
 * cuts received bytes into records, and handleRecord opens them if read keys are installed and
 * routes the content to the alert, handshake or application-data path. The owner drains the
 * results through ReadOutput and ReadApplicationData. Handlers report bad input by throwing, which
 * Feed turns into fail(): it queues a fatal alert, wipes the secrets and leaves the client in
 * csFailed.
 */
#include "Corvane.Tls.h"

#include "Corvane.Crypto.h"
#include "Corvane.Tls.Messages.h"

#include <algorithm>

using Corvane::Tls::Types::WipeBytes;

namespace {

constexpr int32_t kMaxInputQueue = 4194304;
constexpr int32_t kMaxRecordLength = 16384 + 2048;
// The largest handshake message: a 4-byte header plus the 24-bit length maximum, 4 + 16777215 =
// 16777219.
constexpr int32_t kMaxHandshakeBuffer = (1 << 24) + 3;
// Bytes the owner may leave unread before further application data fails the connection.
constexpr int32_t kMaxAppDataQueue = 16777216;
constexpr int32_t kMaxPlaintext = 16384;

constexpr uint8_t kChangeCipherSpec = 20;
constexpr uint8_t kAlert = 21;
constexpr uint8_t kHandshake = 22;
constexpr uint8_t kApplicationData = 23;

// The sum is taken in 64 bits, so an offset near the int32 maximum plus a count cannot wrap round
// and pass.
void checkRange(const TBytes& data, int32_t offset, int32_t count, const char* message) {
    if (offset < 0 || count < 0 || int64_t(offset) + count > int64_t(data.size()))
        throw ECorvaneTlsError(message, 80);
}

} // namespace

TCorvaneTlsClient::TCorvaneTlsClient(std::string serverName,
                                     const TCorvaneTlsTrustStore* trustStore)
    : m_serverName(std::move(serverName)), m_trustStore(trustStore) {}

TCorvaneTlsClient::~TCorvaneTlsClient() {
    wipeSecrets();
    WipeBytes(m_clientRandom);
    WipeBytes(m_sessionId);
    WipeBytes(m_publicShare);
    for (TBytes& certificate : m_certificates)
        WipeBytes(certificate);
}

// Leaves the client random, session id, public share and certificates alone; the destructor wipes
// those. Peer certificates therefore stay readable after a failure.
void TCorvaneTlsClient::wipeSecrets() {
    for (TBytes* secret :
         {&m_privateKey, &m_cookie, &m_clientHandshakeSecret, &m_serverHandshakeSecret,
          &m_masterSecret, &m_clientAppSecret, &m_serverAppSecret, &m_serverPublic, &m_dhPrime,
          &m_dhGenerator, &m_serverKey, &m_serverIv, &m_serverMacKey, &m_serverRandom})
        WipeBytes(*secret);
}

void TCorvaneTlsClient::StartHandshake() {
    if (m_state != csNew)
        throw ECorvaneTlsError("TLS handshake has already been started", 80);
    try {
        m_clientRandom = Corvane::Crypto::RandomBytes(32);
        m_sessionId = Corvane::Crypto::RandomBytes(32);
        makeKeyShare(0x001D);
        TBytes hello = BuildClientHello();
        // The transcript takes the same bytes that go on the wire, since both sides hash the
        // handshake messages and must agree.
        m_transcript.AddMessage(hello);
        sendHandshake(hello, false);
        m_state = csHandshaking;
        m_step = hsServerHello;
    } catch (const Exception& e) {
        // Unlike fail(), this also empties m_output, so nothing half-built is sent and no alert is
        // queued; the caller learns of it from the exception.
        m_failureMessage = e.Message;
        m_state = csFailed;
        m_step = hsNone;
        wipeSecrets();
        WipeBytes(m_clientRandom);
        WipeBytes(m_sessionId);
        WipeBytes(m_publicShare);
        m_transcript.Clear();
        m_output.Clear();
        throw;
    }
}

TCorvaneTlsFeedResult TCorvaneTlsClient::Feed(const TBytes& data, int32_t offset, int32_t count) {
    checkRange(data, offset, count, "TLS input range is out of bounds");
    if (m_state == csFailed)
        return frFailed;
    if (m_state == csNew)
        throw ECorvaneTlsError("Start the TLS handshake before input", 80);
    // Checked before appending, so an oversized call fails the connection without growing the
    // queue.
    if (int64_t(m_input.Count()) + count > kMaxInputQueue) {
        fail("TLS input queue is full", 22, true);
        return frFailed;
    }
    bool handled = false;
    try {
        m_input.Append(data, offset, count);
        // A record is a 5-byte header (type, two version bytes, two length bytes) and its body.
        // With a length of 300 and 200 bytes queued, 305 are needed, so the loop stops and keeps
        // the bytes for the next call.
        while (m_input.Count() >= 5 && m_state != csFailed) {
            uint8_t contentType = m_input.ByteAt(0);
            uint16_t version = uint16_t(m_input.ByteAt(1) << 8 | m_input.ByteAt(2));
            int32_t length = m_input.ByteAt(3) << 8 | m_input.ByteAt(4);
            // Tested before waiting for the body, so an excessive length fails as soon as the
            // header is in.
            if (length > kMaxRecordLength)
                throw ECorvaneTlsError("TLS record is too large", 22);
            if (m_input.Count() < 5 + length)
                break;
            TBytes fragment;
            m_input.Peek(fragment, 5, length);
            // The record leaves the queue before it is handled, because handling may call fail(),
            // which clears m_input; fragment is a separate copy.
            m_input.Discard(5 + length);
            handleRecord(contentType, version, fragment);
            WipeBytes(fragment);
            handled = true;
        }
    } catch (const ECorvaneTlsError& e) {
        fail(e.Message, e.Alert, true);
    } catch (const ECorvaneCryptoError& e) {
        fail("TLS crypto failure: " + e.Message, 80, true);
    } catch (const std::exception& e) {
        fail(std::string("TLS internal failure: ") + e.what(), 80, true);
    }
    // A peer's alert fails the connection without throwing, so the state has to be read here as
    // well. frProgress means at least one whole record was handled, even if part of another
    // remains queued.
    if (m_state == csFailed)
        return frFailed;
    return handled ? frProgress : frNeedMore;
}

void TCorvaneTlsClient::handleRecord(uint8_t contentType, uint16_t recordVersion,
                                     TBytes& fragment) {
    if (recordVersion < 0x0301 || recordVersion > 0x0303)
        throw ECorvaneTlsError("Unsupported TLS record version", 70);
    bool legacy = m_version == tvTls10 || m_version == tvTls11 || m_version == tvTls12;
    if (contentType == kChangeCipherSpec) {
        // TLS 1.3 servers may send one for middlebox compatibility; it means nothing.
        if (m_state == csHandshaking && fragment.size() == 1 && fragment[0] == 1 &&
            (m_version == tvTls13 || m_version == tvNone)) {
            // This record is dropped before m_read is consulted: it arrives unencrypted even when
            // read keys are installed, and trying to open it would fail.
            if (recordVersion != 0x0303)
                throw ECorvaneTlsError("Invalid TLS ChangeCipherSpec version", 70);
            return;
        }
        if (legacy && recordVersion != Corvane::Tls::Types::TlsVersionToWire(m_version))
            throw ECorvaneTlsError("Invalid TLS ChangeCipherSpec version", 70);
    }
    // A protected TLS 1.3 record hides its real type inside the encrypted content, so the switch
    // below goes by what Open reports. Without read keys the outer type stands.
    uint8_t innerType = contentType;
    TBytes plaintext;
    if (m_read) {
        m_read->Open(contentType, recordVersion, fragment, innerType, plaintext);
    } else {
        plaintext = std::move(fragment);
        fragment.clear();
    }
    switch (innerType) {
    case kChangeCipherSpec:
        if (!legacy)
            throw ECorvaneTlsError("Unexpected TLS ChangeCipherSpec", 10);
        processLegacyChangeCipherSpec(plaintext);
        break;
    case kAlert:
        handleAlert(plaintext);
        break;
    case kHandshake:
        handleHandshakeData(plaintext);
        break;
    case kApplicationData:
        if (m_state != csConnected)
            throw ECorvaneTlsError("Application data before TLS handshake", 10);
        if (int64_t(m_appData.Count()) + int64_t(plaintext.size()) > kMaxAppDataQueue)
            throw ECorvaneTlsError("TLS application-data queue is full", 80);
        m_appData.Append(plaintext, 0, int32_t(plaintext.size()));
        break;
    default:
        throw ECorvaneTlsError("Unknown TLS record content type", 10);
    }
    WipeBytes(plaintext);
}

void TCorvaneTlsClient::handleAlert(const TBytes& fragment) {
    if (fragment.size() != 2)
        throw ECorvaneTlsError("Malformed TLS alert", 50);
    // A close_notify is accepted at either level. m_peerClosed is set before Close() so that
    // Close(), when it still has to answer, goes to csClosed and not csLocalClosed.
    if (fragment[1] == 0) {
        m_peerClosed = true;
        if (!m_writeClosed)
            Close();
        m_state = csClosed;
        return;
    }
    if (fragment[0] != 1 && fragment[0] != 2)
        throw ECorvaneTlsError("Malformed TLS alert level", 50);
    const std::string number = std::to_string(fragment[1]);
    const char* name = Corvane::Tls::Types::TlsAlertName(fragment[1]);
    // Warnings end the connection just as fatal alerts do, and no alert is sent back. The text
    // ends in the name and number, such as "(40)", or the number alone when TlsAlertName gives
    // null.
    fail("Peer sent TLS alert " + (name ? std::string(name) + " (" + number + ")" : number),
         fragment[1], false);
}

void TCorvaneTlsClient::handleHandshakeData(const TBytes& fragment) {
    if (int64_t(m_handshake.Count()) + int64_t(fragment.size()) > kMaxHandshakeBuffer)
        throw ECorvaneTlsError("TLS handshake buffer is too large", 50);
    m_handshake.Append(fragment, 0, int32_t(fragment.size()));
    // Messages and records need not line up: one record may hold several messages, and one message
    // may span records. Header bytes 02 00 01 2C give a length of 300, so nothing is dispatched
    // until 304 bytes are buffered.
    while (m_handshake.Count() >= 4 && m_state != csFailed) {
        int32_t length =
            m_handshake.ByteAt(1) << 16 | m_handshake.ByteAt(2) << 8 | m_handshake.ByteAt(3);
        if (m_handshake.Count() < 4 + length)
            break;
        TBytes message;
        // The 4-byte header stays in the message, so handlers find the type at message[0].
        m_handshake.Peek(message, 0, 4 + length);
        m_handshake.Discard(4 + length);
        dispatchHandshake(message);
        WipeBytes(message);
    }
}

void TCorvaneTlsClient::dispatchHandshake(const TBytes& message) {
    // Comes before the version tests because the version is settled only by the ServerHello.
    if (m_step == hsServerHello) {
        if (message[0] != 2)
            throw ECorvaneTlsError("Expected TLS ServerHello", 10);
        processServerHello(message);
        return;
    }
    if (m_version == tvTls10 || m_version == tvTls11 || m_version == tvTls12) {
        dispatchLegacy(message);
        return;
    }
    if (m_version != tvTls13)
        throw ECorvaneTlsError("TLS version is not negotiated", 10);
    dispatchTls13(message);
}

void TCorvaneTlsClient::queueOutput(const TBytes& record) {
    m_output.Append(record, 0, int32_t(record.size()));
}

// Gives 0x0303 both for TLS 1.3, whose records keep the TLS 1.2 number, and while no version is
// negotiated.
uint16_t TCorvaneTlsClient::plaintextRecordVersion() const {
    if (m_version == tvTls10 || m_version == tvTls11 || m_version == tvTls12)
        return Corvane::Tls::Types::TlsVersionToWire(m_version);
    return 0x0303;
}

void TCorvaneTlsClient::sendHandshake(const TBytes& message, bool protect) {
    TBytes record;
    if (protect) {
        if (!m_write)
            throw ECorvaneTlsError("TLS write keys are not installed", 80);
        record = m_write->Seal(kHandshake, message);
    } else {
        // The first ClientHello carries 0x0301 for the sake of older servers; after a retry
        // request the record says 0x0303.
        record = Corvane::Tls::Messages::BuildPlaintextRecord(kHandshake, message,
                                                              m_retryReceived ? 0x0303 : 0x0301);
    }
    queueOutput(record);
}

void TCorvaneTlsClient::sendAlert(uint8_t level, uint8_t description) {
    TBytes alert{level, description};
    TBytes record =
        m_write
            ? m_write->Seal(kAlert, alert)
            : Corvane::Tls::Messages::BuildPlaintextRecord(kAlert, alert, plaintextRecordVersion());
    queueOutput(record);
}

// Only the first failure counts; later calls keep its message. The alert must be built before
// m_write is reset, or it could not be sealed. m_output is deliberately not cleared, so the owner
// can still send that alert, while received application data not yet read is dropped.
void TCorvaneTlsClient::fail(const std::string& message, uint8_t alert, bool sendAlertToPeer) {
    if (m_state == csFailed)
        return;
    m_failureMessage = message;
    if (sendAlertToPeer) {
        try {
            sendAlert(2, alert);
        } catch (const std::exception&) {
            // The failure itself is what the caller needs to see.
        }
    }
    m_state = csFailed;
    m_step = hsNone;
    // With both directions marked closed, a later Close() does nothing and Write() raises.
    m_peerClosed = true;
    m_writeClosed = true;
    m_input.Clear();
    m_handshake.Clear();
    m_appData.Clear();
    m_transcript.Clear();
    wipeSecrets();
    m_read.reset();
    m_write.reset();
}

int32_t TCorvaneTlsClient::ReadOutput(TBytes& buffer, int32_t offset, int32_t count) {
    return m_output.Read(buffer, offset, count);
}

int32_t TCorvaneTlsClient::ReadApplicationData(TBytes& buffer, int32_t offset, int32_t count) {
    return m_appData.Read(buffer, offset, count);
}

int32_t TCorvaneTlsClient::Write(const TBytes& data, int32_t offset, int32_t count) {
    checkRange(data, offset, count, "TLS plaintext range is out of bounds");
    if (m_state != csConnected || m_writeClosed || !m_write)
        throw ECorvaneTlsError("TLS application-data writes are closed", 80);
    // TLS 1.0 CBC records chain their IVs; a one-byte first record keeps the next IV unknown
    // to anyone choosing the rest of the plaintext.
    bool splitFirst = m_version == tvTls10 && m_suite.IsCbc && count > 1;
    int32_t done = 0;
    // On a TLS 1.0 CBC suite 20000 bytes become records of 1, 16384 and 3615; otherwise 16384 and
    // 3616. A count of 0 queues nothing.
    while (done < count) {
        int32_t chunk = std::min(count - done, kMaxPlaintext);
        if (splitFirst && done == 0)
            chunk = 1;
        TBytes plaintext(data.begin() + offset + done, data.begin() + offset + done + chunk);
        TBytes record = m_write->Seal(kApplicationData, plaintext);
        queueOutput(record);
        WipeBytes(plaintext);
        WipeBytes(record);
        done += chunk;
    }
    return count;
}

void TCorvaneTlsClient::Close() {
    if (m_writeClosed)
        return;
    // No connection is open in these states, so writes are closed without an alert and the state
    // stays as it is.
    if (m_state == csNew || m_state == csClosed || m_state == csFailed) {
        m_writeClosed = true;
        return;
    }
    sendAlert(1, 0);
    // Set only after the alert is queued: if sealing throws, the flag stays false and Close() can
    // be tried again.
    m_writeClosed = true;
    m_state = m_peerClosed ? csClosed : csLocalClosed;
}

TBytes TCorvaneTlsClient::GetPeerCertificate(int32_t index) const {
    if (index < 0 || index >= PeerCertificateCount())
        throw ECorvaneTlsError("TLS peer-certificate index is out of bounds", 80);
    return m_certificates[size_t(index)];
}

// Must run once m_certificates is filled, leaf first. A refusal is thrown with alert 42, and its
// text becomes FailureMessage() when Feed catches it.
void TCorvaneTlsClient::verifyCertificates() {
    std::string refusal =
        m_trustStore ? Corvane::Tls::Verify::VerifyServerChain(m_certificates, m_serverName,
                                                               DateTime::Now(), *m_trustStore)
                     : Corvane::Tls::Verify::VerifyServerChain(m_certificates, m_serverName,
                                                               DateTime::Now());
    if (!refusal.empty())
        throw ECorvaneTlsError(refusal, 42);
}

namespace Corvane::Tls {

// Only the lookup's yes or no matters; the suite details it fills in are discarded.
bool IsCipherSuiteAllowed(uint16_t code, TCorvaneTlsVersion version) {
    TCorvaneTlsCipherSuite suite;
    return Types::GetCipherSuite(code, version, suite);
}

} // namespace Corvane::Tls
