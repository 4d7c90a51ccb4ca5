#pragma once
// The TLS 1.0 to 1.3 client: a socket-free engine. Its owner feeds it the bytes that arrive,
// sends the bytes it queues, and reads and writes application data through it. One thread at a
// time; it never blocks and takes no locks.

#include "Corvane.Tls.Keys.h"
#include "Corvane.Tls.RecordLayer.h"
#include "Corvane.Tls.Types.h"
#include "Corvane.Tls.Verify.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TCorvaneTlsClientState : uint8_t {
    csNew,
    csHandshaking,
    csConnected,
    csLocalClosed, // our close_notify sent, the peer's not yet received
    csClosed,
    csFailed,
};

// What the handshake waits for.
enum TCorvaneTlsHandshakeStep : uint8_t {
    hsNone,
    hsServerHello,
    hsEncryptedExtensions,
    hsCertificateOrRequest,
    hsCertificate,
    hsCertificateVerify,
    hsFinished,
    hsLegacyCertificate,
    hsServerKeyExchange,
    hsServerHelloDone,
    hsChangeCipherSpec,
    hsLegacyFinished,
    hsDone,
};

enum TCorvaneTlsFeedResult : uint8_t { frProgress, frNeedMore, frFailed };

class TCorvaneTlsClient {
public:
    // trustStore: the roots the server's chain must lead to; null means the system's. The
    // store must outlive the client.
    explicit TCorvaneTlsClient(std::string serverName,
                               const TCorvaneTlsTrustStore* trustStore = nullptr);
    TCorvaneTlsClient(const TCorvaneTlsClient&) = delete;
    TCorvaneTlsClient& operator=(const TCorvaneTlsClient&) = delete;
    // Wipes every secret, key share and certificate.
    ~TCorvaneTlsClient();

    // Queues the ClientHello. "TLS handshake has already been started" (alert 80) unless csNew;
    // any other failure leaves the client csFailed and is raised again.
    void StartHandshake();
    // Takes received bytes and handles every whole record. Failures of the peer's data never
    // leave it: they fail the connection (a fatal alert queued) and give frFailed. Raises only
    // for a bad range or a client not yet started.
    TCorvaneTlsFeedResult Feed(const TBytes& data, int32_t offset, int32_t count);
    int32_t PendingOutputCount() const { return m_output.Count(); }
    // Moves up to count queued output bytes into buffer[offset...]; returns how many.
    int32_t ReadOutput(TBytes& buffer, int32_t offset, int32_t count);
    int32_t AvailableCount() const { return m_appData.Count(); }
    int32_t ReadApplicationData(TBytes& buffer, int32_t offset, int32_t count);
    // Seals data as application records and returns count. Raises (state unchanged) for a bad
    // range or when not connected or writes are closed.
    int32_t Write(const TBytes& data, int32_t offset, int32_t count);
    // Queues close_notify once.
    void Close();
    int32_t PeerCertificateCount() const { return int32_t(m_certificates.size()); }
    // A copy of the DER certificate at index (0 = the leaf).
    TBytes GetPeerCertificate(int32_t index) const;

    TCorvaneTlsClientState State() const { return m_state; }
    TCorvaneTlsHandshakeStep Step() const { return m_step; }
    TCorvaneTlsVersion Version() const { return m_version; }
    uint16_t SuiteCode() const { return m_suiteCode; }
    // The named group of the key exchange (also of a TLS 1.2 ECDHE one).
    uint16_t KeyShareGroup() const { return m_group; }
    bool HandshakeComplete() const { return m_handshakeComplete; }
    bool PeerClosed() const { return m_peerClosed; }
    bool WriteClosed() const { return m_writeClosed; }
    bool RetryReceived() const { return m_retryReceived; }
    bool ExtendedMasterSecret() const { return m_extendedMasterSecret; }
    const std::string& FailureMessage() const { return m_failureMessage; }
    const std::string& ServerName() const { return m_serverName; }

    // The wire form of the ClientHello the client would send now (4-byte header included).
    TBytes BuildClientHello();

private:
    void handleRecord(uint8_t contentType, uint16_t recordVersion, TBytes& fragment);
    void handleAlert(const TBytes& fragment);
    void handleHandshakeData(const TBytes& fragment);
    void dispatchHandshake(const TBytes& message);
    void queueOutput(const TBytes& record);
    // protect: seal under the write keys, which must be installed; else a plaintext record.
    void sendHandshake(const TBytes& message, bool protect);
    void sendAlert(uint8_t level, uint8_t description);
    void fail(const std::string& message, uint8_t alert, bool sendAlertToPeer);
    void wipeSecrets();
    uint16_t plaintextRecordVersion() const;

    // Parts of the handshake (Corvane.Tls.Hello.cpp, .Tls13.cpp, .Legacy.cpp).
    void makeKeyShare(uint16_t group);
    void processServerHello(const TBytes& message);
    void processTls13ServerHello(const TBytes& message, const TBytes& sessionEcho,
                                 const TBytes& keyShare, const TBytes& cookie, bool hasCookie,
                                 bool isRetry, uint32_t seen);
    void deriveTls13HandshakeKeys(const TBytes& sharedSecret);
    void installTls13Protection(bool forWrite, const TBytes& secret);
    void dispatchTls13(const TBytes& message);
    void processEncryptedExtensions(const TBytes& message);
    void processCertificateRequest13(const TBytes& message);
    void processCertificate(const TBytes& message, bool tls13);
    void processCertificateVerify(const TBytes& message);
    void processTls13Finished(const TBytes& message);
    void processPostHandshake(const TBytes& message);
    void updateTrafficSecret(bool forWrite);
    void dispatchLegacy(const TBytes& message);
    void processServerKeyExchange(const TBytes& message);
    void processLegacyCertificateRequest(const TBytes& message);
    void processServerHelloDone(const TBytes& message);
    void sendLegacyClientFlight();
    void processLegacyChangeCipherSpec(const TBytes& fragment);
    void processLegacyFinished(const TBytes& message);
    TBytes legacyPrf(const TBytes& secret, const std::string& label, const TBytes& seed,
                     int32_t length) const;
    TBytes legacyTranscriptHash() const;
    void verifyCertificates();

    std::string m_serverName;
    const TCorvaneTlsTrustStore* m_trustStore;
    TCorvaneTlsClientState m_state = csNew;
    TCorvaneTlsHandshakeStep m_step = hsNone;
    TCorvaneTlsVersion m_version = tvNone;
    uint16_t m_suiteCode = 0;
    TCorvaneTlsCipherSuite m_suite;
    bool m_retryReceived = false;
    uint16_t m_retrySuite = 0;
    bool m_serverNameSent = false;
    bool m_extendedMasterSecret = false;
    bool m_certificateRequested = false;
    bool m_peerClosed = false;
    bool m_writeClosed = false;
    bool m_handshakeComplete = false;
    std::string m_failureMessage;

    TCorvaneTlsByteQueue m_input;
    TCorvaneTlsByteQueue m_handshake;
    TCorvaneTlsByteQueue m_output;
    TCorvaneTlsByteQueue m_appData;
    TCorvaneTlsTranscript m_transcript;
    std::unique_ptr<TCorvaneTlsRecordProtection> m_read;
    std::unique_ptr<TCorvaneTlsRecordProtection> m_write;

    TBytes m_clientRandom;
    TBytes m_serverRandom;
    TBytes m_sessionId;
    uint16_t m_group = 0;
    TBytes m_privateKey;
    TBytes m_publicShare;
    TBytes m_cookie;

    TBytes m_clientHandshakeSecret;
    TBytes m_serverHandshakeSecret;
    TBytes m_masterSecret; // TLS 1.3: the handshake secret, then the master secret
    TBytes m_clientAppSecret;
    TBytes m_serverAppSecret;
    TBytes m_serverPublic;
    TBytes m_dhPrime;
    TBytes m_dhGenerator;
    TBytes m_serverKey;
    TBytes m_serverIv;
    TBytes m_serverMacKey;

    std::vector<TBytes> m_certificates;
    std::unique_ptr<TCorvaneTlsPeerKey> m_peerKey;
};

namespace Corvane::Tls {

inline std::unique_ptr<TCorvaneTlsClient> CreateTlsClient(const std::string& serverName) {
    return std::make_unique<TCorvaneTlsClient>(serverName);
}

// True when the name would be matched as an address: any name with a colon, or four dotted
// decimal groups of 1 to 3 digits and at most 255.
bool IsIpLiteral(const std::string& name);

// True when GetCipherSuite accepts the code for the version.
bool IsCipherSuiteAllowed(uint16_t code, TCorvaneTlsVersion version);

} // namespace Corvane::Tls
