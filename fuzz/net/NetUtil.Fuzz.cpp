// Address and MAC texts come from settings files, imports and the command line.

#include "NetUtil.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    TIPAddr address;
    if (NetUtil::TryStrToIPAddr(text, address)) {
        // What we print, we read back as the same address.
        TIPAddr again;
        if (!NetUtil::TryStrToIPAddr(NetUtil::IPAddrToStr(address), again) || !(again == address))
            __builtin_trap();
    }
    uint32_t v4;
    NetUtil::TryStrToIPv4(text, v4);
    NetUtil::MACToStr(NetUtil::StrToMAC(text));
    return 0;
}
