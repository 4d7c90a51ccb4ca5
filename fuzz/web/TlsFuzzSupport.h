#pragma once
// The one failure the TLS decoders may show on outside bytes: ECorvaneTlsError with one of
// their fixed messages and its alert. Anything else aborts, so the fuzzer reports it.

#include "Corvane.Tls.Types.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

struct TTlsFuzzError {
    const char* message;
    uint8_t alert;
};

template <size_t N>
void CheckTlsError(const ECorvaneTlsError& error, const TTlsFuzzError (&allowed)[N]) {
    for (const TTlsFuzzError& entry : allowed)
        if (error.Message == entry.message && error.Alert == entry.alert)
            return;
    std::fprintf(stderr, "unexpected TLS error: %s (%d)\n", error.Message.c_str(), error.Alert);
    std::abort();
}
