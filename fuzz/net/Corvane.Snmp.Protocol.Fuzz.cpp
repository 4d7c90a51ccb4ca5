// Feeds arbitrary datagrams to the SNMP message decoder, the scoped-PDU decoder used after
// decryption, and the value readers of whatever decodes.

#include "Corvane.Snmp.Protocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TCorvaneSnmpMessage message;
    if (message.Decode(data, size) == sdeNone) {
        for (const TCorvaneSnmpVarBind& vb : message.VarBinds) {
            (void)vb.ToText();
            (void)vb.AsInt64(0);
            (void)vb.AsIpAddress();
        }
        // A decoded message must encode again, unless an OID decoded to more arcs than the
        // encoder takes.
        try {
            TBytes again = message.Encode();
            TCorvaneSnmpMessage second;
            (void)second.Decode(again, again.size());
        } catch (const ECorvaneException&) {
        }
    } else if (message.VarBinds.size() != 0 || !message.Community.empty()) {
        __builtin_trap(); // a failed decode leaves an empty message
    }
    TCorvaneSnmpMessage scoped;
    (void)scoped.DecodeScopedPdu(data, size);
    return 0;
}
