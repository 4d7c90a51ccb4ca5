// The client's key shares, its ClientHello, and ServerHello or HelloRetryRequest.

#include "Corvane.Tls.h"

#include "Corvane.Crypto.h"
#include "Corvane.Tls.Messages.h"

#include <algorithm>
#include <set>

using Corvane::Tls::Types::ConstantTimeEquals;
using Corvane::Tls::Types::WipeBytes;

namespace {

constexpr uint16_t kX25519 = 0x001D;
constexpr uint16_t kSecp256r1 = 0x0017;
constexpr uint16_t kSecp384r1 = 0x0018;

// BuildClientHello writes this list in the order given, in the hello that answers a retry as well.
constexpr uint16_t kOfferedSuites[] = {
    0x1301, 0x1303, 0x1302, 0xC02F, 0xC02B, 0xCCA8, 0xCCA9, 0xC030, 0xC02C, 0x009E, 0x009F, 0x009C,
    0x009D, 0xC027, 0xC028, 0xC013, 0xC014, 0xC012, 0xC023, 0xC024, 0xC009, 0xC00A, 0xC008, 0x0067,
    0x006B, 0x0033, 0x0039, 0x0016, 0x003C, 0x003D, 0x002F, 0x0035, 0x000A, 0x00FF};

constexpr uint16_t kSignatureSchemes[] = {0x0804, 0x0403, 0x0805, 0x0503, 0x0806, 0x0603,
                                          0x0401, 0x0501, 0x0601, 0x0203, 0x0201};

// SHA-256 of "HelloRetryRequest": the random of a HelloRetryRequest.
constexpr uint8_t kRetryRandom[32] = {
    0xCF, 0x21, 0xAD, 0x74, 0xE5, 0x9A, 0x61, 0x11, 0xBE, 0x1D, 0x8C, 0x02, 0x1E, 0x65, 0xB8, 0x91,
    0xC2, 0xA2, 0x11, 0x16, 0x7A, 0xBB, 0x8C, 0x5E, 0x07, 0x9E, 0x09, 0xE2, 0xC8, 0xA8, 0x33, 0x9C};

// The length field is written even for empty data: type 23 without a body becomes 00 17 00 00.
void addExtension(TCorvaneTlsWriter& writer, uint16_t type, const TBytes& data) {
    writer.WriteUInt16(type);
    writer.WriteVector16(data);
}

// Lets an inner list be finished in a writer of its own, so that the outer writer can put its
// length in front.
TBytes take(TCorvaneTlsWriter& writer) {
    TBytes bytes;
    writer.TakeBytes(bytes);
    return bytes;
}

// The same three groups that BuildClientHello lists in extension 10. Add a group there, here and
// in makeKeyShare together, or a server could ask for one that cannot be produced.
bool isSupportedGroup(uint16_t group) {
    return group == kX25519 || group == kSecp256r1 || group == kSecp384r1;
}

// Extension bits of ServerHello, for the checks that depend on which were present.
enum : uint32_t {
    // Each value is a separate bit, so that the version rules can test several extensions with one
    // mask.
    seServerName = 1,
    sePointFormats = 2,
    seExtendedMaster = 4,
    seVersions = 8,
    seCookie = 16,
    seKeyShare = 32,
    seRenegotiation = 64,
};

} // namespace

namespace Corvane::Tls {

bool IsIpLiteral(const std::string& name) {
    TBytes address;
    return Verify::IpLiteralBytes(name, address);
}

} // namespace Corvane::Tls

// Replaces the whole key pair and m_group, wiping the old pair first. BuildClientHello reads
// m_group and m_publicShare, so this must run before it.
void TCorvaneTlsClient::makeKeyShare(uint16_t group) {
    if (!isSupportedGroup(group))
        throw ECorvaneTlsError("Unsupported TLS key-share group", 47);
    WipeBytes(m_privateKey);
    WipeBytes(m_publicShare);
    m_group = group;
    if (group == kX25519) {
        m_privateKey = Corvane::Crypto::RandomBytes(32);
        m_publicShare = Corvane::Crypto::X25519PublicKey(m_privateKey);
        return;
    }
    uint8_t curve = group == kSecp256r1 ? 0 : 1;
    int32_t size = group == kSecp256r1 ? 32 : 48;
    // X25519 takes any 32 random bytes, but a NIST curve's private key must be nonzero and below
    // the group order. Bytes that EcPublicKey rejects are wiped and drawn again, up to 128 times.
    for (int attempt = 0; attempt < 128; ++attempt) {
        m_privateKey = Corvane::Crypto::RandomBytes(size);
        try {
            Corvane::Crypto::EcPublicKey(m_publicShare, curve, m_privateKey);
            return;
        } catch (const ECorvaneCryptoError&) {
            WipeBytes(m_privateKey);
            WipeBytes(m_publicShare);
        }
    }
    throw ECorvaneTlsError("Unable to generate a TLS key share", 80);
}

// Builds the message from the client's state, so a call after a retry repeats the same random and
// session ID and differs in the key share and the cookie.
TBytes TCorvaneTlsClient::BuildClientHello() {
    // Address literals are not allowed as a server name in TLS, so none is sent for them. The flag
    // is kept because a legacy ServerHello may answer the name only if it was sent.
    m_serverNameSent = !m_serverName.empty() && !Corvane::Tls::IsIpLiteral(m_serverName);
    if (m_serverNameSent) {
        if (m_serverName.size() > 253)
            throw ECorvaneTlsError("TLS server name has an invalid length", 80);
        // An international name must already be in its ASCII form here; a zero byte is refused
        // too.
        for (unsigned char c : m_serverName)
            if (c < 0x01 || c > 0x7F)
                throw ECorvaneTlsError("TLS server name must be an ASCII DNS name", 80);
    }
    TCorvaneTlsWriter body;
    // The legacy version field stays at TLS 1.2 even when 1.3 is offered; the real offer is in
    // extension 43 below.
    body.WriteUInt16(0x0303);
    body.WriteBytes(m_clientRandom);
    body.WriteVector8(m_sessionId);
    TCorvaneTlsWriter list;
    for (uint16_t suite : kOfferedSuites)
        list.WriteUInt16(suite);
    body.WriteVector16(take(list));
    // One compression method, 0 for none, which is also the only answer processServerHello
    // accepts.
    body.WriteUInt8(1);
    body.WriteUInt8(0);

    TCorvaneTlsWriter extensions;
    if (m_serverNameSent) {
        TCorvaneTlsWriter entry;
        // Three lengths nest here. For "example.org", 11 bytes, the entry is 1 + 2 + 11 = 14
        // bytes, and the list with its own length is 16, which becomes the extension's length.
        entry.WriteUInt8(0);
        entry.WriteVector16(TBytes(m_serverName.begin(), m_serverName.end()));
        TCorvaneTlsWriter names;
        names.WriteVector16(take(entry));
        addExtension(extensions, 0, take(names));
    }
    TCorvaneTlsWriter groups;
    // The byte length of the three 16-bit groups written next; it has to change with that list.
    groups.WriteUInt16(6);
    for (uint16_t group : {kX25519, kSecp256r1, kSecp384r1})
        groups.WriteUInt16(group);
    addExtension(extensions, 10, take(groups));
    addExtension(extensions, 11, TBytes{1, 0});
    TCorvaneTlsWriter schemes;
    for (uint16_t scheme : kSignatureSchemes)
        schemes.WriteUInt16(scheme);
    TCorvaneTlsWriter schemeList;
    schemeList.WriteVector16(take(schemes));
    addExtension(extensions, 13, take(schemeList));
    addExtension(extensions, 23, TBytes{});
    addExtension(extensions, 0xFF01, TBytes{0});
    // The first byte is the list's length, 8 bytes for four versions, followed by TLS 1.3, 1.2,
    // 1.1 and 1.0, newest first.
    addExtension(extensions, 43, TBytes{8, 0x03, 0x04, 0x03, 0x03, 0x03, 0x02, 0x03, 0x01});
    if (!m_cookie.empty()) {
        TCorvaneTlsWriter cookie;
        cookie.WriteVector16(m_cookie);
        addExtension(extensions, 44, take(cookie));
    }
    // Only one share is sent. A server that prefers another of the listed groups has to ask for it
    // with a HelloRetryRequest.
    TCorvaneTlsWriter share;
    share.WriteUInt16(m_group);
    share.WriteVector16(m_publicShare);
    TCorvaneTlsWriter shares;
    shares.WriteVector16(take(share));
    addExtension(extensions, 51, take(shares));
    body.WriteVector16(take(extensions));
    return Corvane::Tls::Messages::BuildHandshakeMessage(1, take(body));
}

// Reads the whole message first, then settles the version, and only then judges the extensions,
// because which ones are allowed depends on the version. TLS 1.3 and retries continue in
// processTls13ServerHello; older versions finish here.
void TCorvaneTlsClient::processServerHello(const TBytes& message) {
    // Skips the handshake header, one byte of type and three of length.
    TCorvaneTlsReader reader(message, 4, int32_t(message.size()) - 4);
    uint16_t legacyVersion = reader.ReadUInt16();
    if (legacyVersion < 0x0301 || legacyVersion > 0x0303)
        throw ECorvaneTlsError("Invalid TLS ServerHello version", 70);
    TBytes random;
    reader.ReadBytes(random, 32);
    // A HelloRetryRequest has the same message type and layout as a ServerHello; only this fixed
    // random tells them apart.
    bool isRetry = std::equal(random.begin(), random.end(), kRetryRandom);
    TBytes sessionEcho;
    reader.ReadVector8(sessionEcho);
    uint16_t suiteCode = reader.ReadUInt16();
    if (reader.ReadUInt8() != 0)
        throw ECorvaneTlsError("TLS compression is unsupported", 47);

    uint32_t seen = 0;
    uint16_t selectedVersion = 0;
    TBytes keyShare, cookie;
    // A server of an older version may end the message without an extension block; seen then stays
    // 0 and the legacy rules apply.
    if (reader.Remaining() > 0) {
        TBytes block;
        reader.ReadVector16(block);
        reader.ExpectEnd();
        TCorvaneTlsReader extensions(block);
        std::set<uint16_t> types;
        while (extensions.Remaining() > 0) {
            uint16_t type = extensions.ReadUInt16();
            TBytes data;
            extensions.ReadVector16(data);
            if (types.size() >= 64)
                throw ECorvaneTlsError("Too many TLS extensions", 50);
            // A repeated type would otherwise overwrite the value read first.
            if (!types.insert(type).second)
                throw ECorvaneTlsError("Duplicate TLS extension", 47);
            TCorvaneTlsReader value(data);
            switch (type) {
            case 0:
                if (!data.empty())
                    throw ECorvaneTlsError("Malformed server-name response", 50);
                seen |= seServerName;
                break;
            case 11: {
                TBytes formats;
                value.ReadVector8(formats);
                value.ExpectEnd();
                if (std::find(formats.begin(), formats.end(), uint8_t(0)) == formats.end())
                    throw ECorvaneTlsError("Unsupported EC point format", 47);
                seen |= sePointFormats;
                break;
            }
            case 23:
                if (!data.empty())
                    throw ECorvaneTlsError("Malformed extended-master-secret extension", 50);
                seen |= seExtendedMaster;
                break;
            case 43:
                selectedVersion = value.ReadUInt16();
                value.ExpectEnd();
                seen |= seVersions;
                break;
            case 44:
                value.ReadVector16(cookie);
                value.ExpectEnd();
                if (cookie.empty())
                    throw ECorvaneTlsError("Empty TLS retry cookie", 47);
                seen |= seCookie;
                break;
            case 51:
                // Kept unparsed, since its layout depends on the message: a retry carries just the
                // group, a final ServerHello the group and the server's share.
                keyShare = data;
                seen |= seKeyShare;
                break;
            case 0xFF01: {
                TBytes renegotiated;
                value.ReadVector8(renegotiated);
                value.ExpectEnd();
                if (!renegotiated.empty())
                    throw ECorvaneTlsError("TLS renegotiation is unsupported", 40);
                seen |= seRenegotiation;
                break;
            }
            default:
                throw ECorvaneTlsError("Unsolicited TLS ServerHello extension", 110);
            }
        }
    }

    TCorvaneTlsVersion version;
    // Without extension 43 the legacy field decides, so 0x0302 gives tvTls11. With it, the only
    // accepted pair is 0x0304 in the extension and 0x0303 in the legacy field.
    if (!(seen & seVersions)) {
        if (isRetry)
            throw ECorvaneTlsError("HelloRetryRequest has no TLS version", 109);
        version = legacyVersion == 0x0303 ? tvTls12 : legacyVersion == 0x0302 ? tvTls11 : tvTls10;
    } else {
        if (selectedVersion != 0x0304 || legacyVersion != 0x0303)
            throw ECorvaneTlsError("Unsupported selected TLS version", 70);
        version = tvTls13;
    }
    TCorvaneTlsCipherSuite suite;
    if (!Corvane::Tls::Types::GetCipherSuite(suiteCode, version, suite))
        throw ECorvaneTlsError("Server selected an unoffered cipher", 47);
    m_version = version;
    m_suite = suite;

    if (version == tvTls13) {
        m_serverRandom = random;
        processTls13ServerHello(message, sessionEcho, keyShare, cookie, (seen & seCookie) != 0,
                                isRetry, seen);
        return;
    }
    // The one-byte length would allow up to 255 bytes, while TLS limits a session ID to 32.
    if (sessionEcho.size() > 32)
        throw ECorvaneTlsError("TLS session ID is too long", 47);
    if (seen & (seKeyShare | seCookie))
        throw ECorvaneTlsError("Invalid legacy ServerHello extension", 110);
    if ((seen & seServerName) && !m_serverNameSent)
        throw ECorvaneTlsError("Unsolicited server-name response", 110);
    // A server that supports TLS 1.3 but settles on an older version ends its random with these
    // seven bytes and a 1 or 0. This client offers 1.3, so the marker means the negotiation went
    // lower than both sides could go.
    static const uint8_t kDowngrade[7] = {'D', 'O', 'W', 'N', 'G', 'R', 'D'};
    if (std::equal(kDowngrade, kDowngrade + 7, random.begin() + 24) &&
        (random[31] == 0 || random[31] == 1))
        throw ECorvaneTlsError("TLS downgrade marker received", 47);
    m_suiteCode = suiteCode;
    m_extendedMasterSecret = (seen & seExtendedMaster) != 0;
    m_serverRandom = random;
    m_transcript.AddMessage(message);
    m_step = hsLegacyCertificate;
}

void TCorvaneTlsClient::processTls13ServerHello(const TBytes& message, const TBytes& sessionEcho,
                                                const TBytes& keyShare, const TBytes& cookie,
                                                bool hasCookie, bool isRetry, uint32_t seen) {
    // TLS 1.3 servers must return the client's session ID unchanged, in a retry too.
    if (!ConstantTimeEquals(sessionEcho, m_sessionId))
        throw ECorvaneTlsError("TLS 1.3 session ID was not echoed", 47);
    if (!(seen & seKeyShare))
        throw ECorvaneTlsError("TLS ServerHello has no key share", 109);
    // In TLS 1.3 the server-name answer belongs in EncryptedExtensions, and the other three have
    // no place in a ServerHello.
    if (seen & (seExtendedMaster | seRenegotiation | seServerName | sePointFormats))
        throw ECorvaneTlsError("Invalid TLS 1.3 ServerHello extension", 110);
    TCorvaneTlsReader share(keyShare);
    uint16_t group = share.ReadUInt16();
    TBytes serverShare;
    if (!isRetry)
        share.ReadVector16(serverShare);
    share.ExpectEnd();

    if (isRetry) {
        // No handshake bytes may be waiting behind this message, because the server has to wait
        // for the new ClientHello.
        if (m_handshake.Count() != 0)
            throw ECorvaneTlsError("Handshake data follows TLS HelloRetryRequest", 10);
        if (m_retryReceived)
            throw ECorvaneTlsError("Second TLS HelloRetryRequest", 10);
        // The group must be one that was offered, and asking again for the group already shared
        // would change nothing.
        if (!isSupportedGroup(group) || group == m_group)
            throw ECorvaneTlsError("Invalid TLS retry key-share group", 47);
        // TLS 1.3 replaces the first ClientHello in the transcript by its hash, then adds the
        // retry and the second ClientHello. Both sides must hash in exactly this order or their
        // keys will differ.
        m_transcript.ReplaceWithMessageHash(m_suite.Hash);
        m_transcript.AddMessage(message);
        m_retryReceived = true;
        m_retrySuite = m_suite.Code;
        WipeBytes(m_cookie);
        if (hasCookie)
            m_cookie = cookie;
        // The new share has to exist before the hello is built, as must the cookie stored above.
        makeKeyShare(group);
        TBytes hello = BuildClientHello();
        m_transcript.AddMessage(hello);
        sendHandshake(hello, false);
        // The final ServerHello settles the version again. The suite is remembered in
        // m_retrySuite, because that message must repeat it.
        m_version = tvNone;
        return;
    }
    if (hasCookie)
        throw ECorvaneTlsError("Cookie in final TLS ServerHello", 110);
    if (m_retryReceived && m_suite.Code != m_retrySuite)
        throw ECorvaneTlsError("TLS retry changed cipher suite", 47);
    // The private key at hand belongs to m_group, so a share from another group cannot be combined
    // with it.
    if (group != m_group)
        throw ECorvaneTlsError("Server selected the wrong key share", 47);
    // The keys change right after ServerHello, so bytes already waiting would have arrived under
    // the wrong protection.
    if (m_handshake.Count() != 0)
        throw ECorvaneTlsError("Handshake data follows TLS ServerHello", 10);
    m_suiteCode = m_suite.Code;
    m_transcript.AddMessage(message);

    TBytes shared;
    try {
        if (group == kX25519) {
            if (serverShare.size() != 32)
                throw ECorvaneTlsError("Invalid X25519 server key share", 47);
            shared = Corvane::Crypto::X25519SharedSecret(m_privateKey, serverShare);
        } else {
            Corvane::Crypto::EcdhSharedSecret(shared, group == kSecp256r1 ? 0 : 1, m_privateKey,
                                              serverShare);
        }
    } catch (const ECorvaneCryptoError&) {
        throw ECorvaneTlsError("Invalid TLS server key share", 47);
    }
    // The handshake keys depend on the transcript up to and including ServerHello, so the message
    // is added before this call. Once they are derived, neither the shared secret nor the private
    // key is needed.
    deriveTls13HandshakeKeys(shared);
    WipeBytes(shared);
    WipeBytes(m_privateKey);
    m_step = hsEncryptedExtensions;
}
