// Feeds outside bytes to the NetBIOS node status parser.
#include "Corvane.NetBios.Protocol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint16_t id = size >= 2 ? uint16_t((data[0] << 8) | data[1]) : 0;
    TCorvaneNetBiosReply reply;
    TCorvaneNetBiosResult result =
        Corvane::NetBios::Protocol::ParseNodeStatus(data, size, id, reply);
    if (result != nbrOk && !reply.Names.empty())
        std::abort();
    if (result == nbrOk && (reply.Names.empty() || reply.Names.size() > 255))
        std::abort();
    for (const TCorvaneNetBiosEntry& entry : reply.Names)
        if (Corvane::NetBios::Protocol::EntryName(entry).size() > 15)
            std::abort();
    (void)Corvane::NetBios::Protocol::FindComputerName(reply.Names);
    return 0;
}
