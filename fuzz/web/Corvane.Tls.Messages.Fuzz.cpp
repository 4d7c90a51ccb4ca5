// The reader on arbitrary bytes: the input is read as a chain of fields whose kinds come from
// the input itself, as a handshake parser would walk a message.

#include "Corvane.Tls.Messages.h"
#include "TlsFuzzSupport.h"

#include <cstddef>
#include <cstdint>

static const TTlsFuzzError kAllowed[] = {
    {"Truncated TLS message", 50},
    {"Trailing data in TLS message", 50},
    {"TLS message range is out of bounds", 50},
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const TBytes bytes(data, data + size);
    try {
        TCorvaneTlsReader reader(bytes, data[0] % 4, int32_t(size) - data[1] % 8);
        TBytes field;
        while (reader.Remaining() > 0) {
            const int32_t before = reader.Position;
            try {
                switch (reader.ReadUInt8() % 8) {
                case 0:
                    (void)reader.ReadUInt16();
                    break;
                case 1:
                    (void)reader.ReadUInt24();
                    break;
                case 2:
                    (void)reader.ReadUInt32();
                    break;
                case 3:
                    reader.ReadVector8(field);
                    break;
                case 4:
                    reader.ReadVector16(field);
                    break;
                case 5:
                    reader.ReadVector24(field);
                    break;
                case 6:
                    reader.ReadBytes(field, reader.ReadUInt8());
                    break;
                default:
                    reader.ExpectEnd();
                    break;
                }
            } catch (const ECorvaneTlsError&) {
                // A failed read must not have moved past what it consumed before the failure.
                if (reader.Position < before || reader.Position > reader.Limit)
                    std::abort();
                throw;
            }
        }
    } catch (const ECorvaneTlsError& error) {
        CheckTlsError(error, kAllowed);
    }
    return 0;
}
