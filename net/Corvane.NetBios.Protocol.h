#pragma once
// NetBIOS name service packets: the node status request (wildcard name, NBSTAT) and the parser
// of its reply, with the accessors of the names a host registered.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

// How a received datagram was judged. Ok, ErrorCode and NoAnswer settle a request; the others
// are skipped.
enum TCorvaneNetBiosResult : uint8_t {
    nbrNone,        // nothing parsed yet
    nbrOk,          // a usable reply
    nbrTooShort,    // shorter than the minimum for the query kind, or no data
    nbrNotResponse, // the response bit is clear
    nbrWrongId,     // another transaction ID
    nbrErrorCode,   // RCODE not 0
    nbrMalformed,   // answer present but the layout is wrong or the names overrun the data
    nbrNoAnswer,    // no answer record, or a node status answer without names
};

// One registered name: 15 characters padded with spaces, then the suffix byte; Flags in host
// order (bit 15: group name).
struct TCorvaneNetBiosEntry {
    std::array<uint8_t, 16> Name{};
    uint16_t Flags = 0;
};
using TCorvaneNetBiosEntryArray = std::vector<TCorvaneNetBiosEntry>;

struct TCorvaneNetBiosReply {
    TCorvaneNetBiosEntryArray Names;
    std::array<uint8_t, 6> UnitId{}; // all zero when the reply had none
};

namespace Corvane::NetBios::Protocol {

constexpr size_t kNodeStatusRequestSize = 50;
constexpr size_t kNodeStatusMinReply = 57;
constexpr uint8_t kQTypeNodeStatus = 0x21;

// A query with QDCOUNT 1: the 16-byte name in first-level encoding, QTYPE (low byte from
// qtype), QCLASS 1.
void BuildQuery(uint16_t transactionId, uint16_t flags, const std::array<uint8_t, 16>& name,
                uint8_t qtype, TBytes& packet);
// The 50-byte node status request for the wildcard name.
void BuildNodeStatusRequest(uint16_t transactionId, TBytes& packet);

// Checks the header: too short (below minLength or 12), wrong ID, not a response, then the
// RCODE and counts. RCODE 3 of a name query means no answer.
TCorvaneNetBiosResult ParseHeader(const uint8_t* data, size_t length, size_t minLength,
                                  uint16_t transactionId, bool isNameQuery);
// Parses a node status reply into reply (emptied first).
TCorvaneNetBiosResult ParseNodeStatus(const uint8_t* data, size_t length, uint16_t transactionId,
                                      TCorvaneNetBiosReply& reply);

// The name text of the first entry with that suffix and group flag, or empty.
std::string FindName(const TCorvaneNetBiosEntryArray& names, uint8_t suffix, bool group);
// The workstation name: the first unique entry with suffix 0x00.
std::string FindComputerName(const TCorvaneNetBiosEntryArray& names);
// Whether any byte of the unit ID (the MAC address) is set.
bool HasUnitId(const TCorvaneNetBiosReply& reply);

uint8_t EntrySuffix(const TCorvaneNetBiosEntry& entry);
bool EntryIsGroup(const TCorvaneNetBiosEntry& entry);
// The first 15 bytes without trailing spaces and zero bytes.
std::string EntryName(const TCorvaneNetBiosEntry& entry);

} // namespace Corvane::NetBios::Protocol
