// Feeds a URL and a base (split at the first line feed) to URL resolution and key making.

#include "Glimra.NativeContainer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t split = text.find('\n');
    std::string url = text.substr(0, split);
    std::string base = split == std::string::npos ? std::string() : text.substr(split + 1);

    TGlimraNativeContainer container(nullptr);
    container.BaseUrl = base;
    std::string resolved = container.ResolveUrl(url, base);
    // An empty base falls back to BaseUrl, which is the same text here.
    if (container.ResolveUrl(url, "") != resolved)
        std::abort();
    (void)Glimra::NativeContainer::IsUrlWithScheme(resolved);
    std::string key = container.NormalizeUrl(url, base);
    if ((url.size() >= 6 && url.compare(0, 5, "data:") == 0) && key != url)
        std::abort();
    // Decoding never grows a text.
    if (Glimra::NativeContainer::PercentDecode(url).size() > url.size())
        std::abort();
    return 0;
}
