#include "Corvane.NetBios.Protocol.h"

#include <algorithm>

namespace Corvane::NetBios::Protocol {

static uint16_t readWord(const uint8_t* data) {
    return static_cast<uint16_t>((data[0] << 8) | data[1]);
}

static void appendWord(TBytes& packet, uint16_t value) {
    packet.push_back(static_cast<uint8_t>(value >> 8));
    packet.push_back(static_cast<uint8_t>(value));
}

void BuildQuery(uint16_t transactionId, uint16_t flags, const std::array<uint8_t, 16>& name,
                uint8_t qtype, TBytes& packet) {
    packet.clear();
    packet.reserve(kNodeStatusRequestSize);
    appendWord(packet, transactionId);
    appendWord(packet, flags);
    appendWord(packet, 1); // QDCOUNT
    appendWord(packet, 0);
    appendWord(packet, 0);
    appendWord(packet, 0);
    packet.push_back(32);
    for (uint8_t byte : name) {
        packet.push_back(static_cast<uint8_t>('A' + (byte >> 4)));
        packet.push_back(static_cast<uint8_t>('A' + (byte & 0x0F)));
    }
    packet.push_back(0);
    appendWord(packet, qtype);
    appendWord(packet, 1); // QCLASS IN
}

void BuildNodeStatusRequest(uint16_t transactionId, TBytes& packet) {
    std::array<uint8_t, 16> wildcard{};
    wildcard[0] = '*';
    BuildQuery(transactionId, 0, wildcard, kQTypeNodeStatus, packet);
}

TCorvaneNetBiosResult ParseHeader(const uint8_t* data, size_t length, size_t minLength,
                                  uint16_t transactionId, bool isNameQuery) {
    if (!data || length < minLength || length < 12)
        return nbrTooShort;
    if (readWord(data) != transactionId)
        return nbrWrongId;
    uint16_t flags = readWord(data + 2);
    if ((flags & 0x8000) == 0)
        return nbrNotResponse;
    uint8_t rcode = flags & 0x0F;
    if (rcode == 0) {
        if (readWord(data + 6) == 0)
            return nbrNoAnswer;
        if (readWord(data + 4) != 0)
            return nbrMalformed;
        return nbrOk;
    }
    if (rcode == 3 && isNameQuery)
        return nbrNoAnswer;
    return nbrErrorCode;
}

TCorvaneNetBiosResult ParseNodeStatus(const uint8_t* data, size_t length, uint16_t transactionId,
                                      TCorvaneNetBiosReply& reply) {
    reply = {};
    TCorvaneNetBiosResult result =
        ParseHeader(data, length, kNodeStatusMinReply, transactionId, false);
    if (result != nbrOk)
        return result;
    if (readWord(data + 46) != kQTypeNodeStatus || readWord(data + 48) != 1)
        return nbrMalformed;
    size_t nameCount = data[56];
    if (nameCount == 0)
        return nbrNoAnswer;
    size_t dataEnd = std::min(length, size_t(56) + readWord(data + 54));
    size_t namesEnd = kNodeStatusMinReply + 18 * nameCount;
    if (dataEnd < namesEnd)
        return nbrMalformed;
    reply.Names.resize(nameCount);
    const uint8_t* entry = data + kNodeStatusMinReply;
    for (TCorvaneNetBiosEntry& name : reply.Names) {
        std::copy(entry, entry + 16, name.Name.begin());
        name.Flags = readWord(entry + 16);
        entry += 18;
    }
    if (dataEnd - namesEnd >= 6)
        std::copy(data + namesEnd, data + namesEnd + 6, reply.UnitId.begin());
    return nbrOk;
}

std::string FindName(const TCorvaneNetBiosEntryArray& names, uint8_t suffix, bool group) {
    for (const TCorvaneNetBiosEntry& entry : names)
        if (EntrySuffix(entry) == suffix && EntryIsGroup(entry) == group)
            return EntryName(entry);
    return {};
}

std::string FindComputerName(const TCorvaneNetBiosEntryArray& names) {
    return FindName(names, 0x00, false);
}

bool HasUnitId(const TCorvaneNetBiosReply& reply) {
    for (uint8_t byte : reply.UnitId)
        if (byte != 0)
            return true;
    return false;
}

uint8_t EntrySuffix(const TCorvaneNetBiosEntry& entry) {
    return entry.Name[15];
}

bool EntryIsGroup(const TCorvaneNetBiosEntry& entry) {
    return (entry.Flags & 0x8000) != 0;
}

std::string EntryName(const TCorvaneNetBiosEntry& entry) {
    size_t length = 15;
    while (length > 0 && (entry.Name[length - 1] == ' ' || entry.Name[length - 1] == 0))
        --length;
    return std::string(reinterpret_cast<const char*>(entry.Name.data()), length);
}

} // namespace Corvane::NetBios::Protocol
