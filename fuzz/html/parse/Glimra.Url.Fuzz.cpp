// A base URL and a reference separated by the first line break; resolving, dot removal and
// percent decoding must stay within their sizes, and the whole input is also tried as a data: URI.

#include "Glimra.DataUri.h"
#include "Glimra.Url.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\n');
    std::string_view baseText = input.substr(0, split);
    std::string_view referenceText =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    TGlimraUrl base, reference;
    base.Parse(baseText);
    reference.Parse(referenceText);
    Glimra::Url::ResolveReference(base, reference);
    Glimra::Url::ResolveReference(reference, base);
    std::string cleaned = Glimra::Url::RemoveDotSegments("/" + std::string(referenceText));
    if (cleaned.empty() || cleaned[0] != '/' || cleaned.size() > referenceText.size() + 2)
        std::abort();
    if (Glimra::Url::PercentDecode(input).size() > input.size())
        std::abort();
    std::unique_ptr<TMemoryStream> stream;
    if (Glimra::DataUri::DataUriToStream(input, stream) &&
        (!stream || stream->GetSize() == 0 || stream->GetSize() > int64_t(input.size())))
        std::abort();
    return 0;
}
