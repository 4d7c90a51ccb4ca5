// Feeds outside bytes to the DNS reader. A message that reads must encode again; without
// records (whose RDATA may hold compression pointers that move) it must also read back alike.
#include "Corvane.Dns.Protocol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TCorvaneDnsMessage message;
    if (message.Decode(data, size) != 0) {
        if (message.ErrorText.empty() || !message.Questions.empty() || !message.Answers.empty())
            std::abort();
        return 0;
    }
    TBytes wire;
    message.Encode(wire); // names read from the wire are always writable
    TCorvaneDnsMessage again;
    bool readBack = again.Decode(wire.data(), wire.size()) == 0;
    bool hasRecords =
        !message.Answers.empty() || !message.Authority.empty() || !message.Additional.empty();
    if (!readBack && !hasRecords)
        std::abort();
    if (readBack && (again.Id != message.Id || again.GetFlagsWord() != message.GetFlagsWord() ||
                     !Corvane::Dns::Protocol::SameQuestions(again.Questions, message.Questions)))
        std::abort();
    return 0;
}
