// Builds a page from the first piece of the bytes ('|' ends each piece), then runs the other
// pieces as steps: each replaces the children of a chosen element in place, lays out, draws,
// measures, or opens or closes an update bracket, in any order.

#include "Glimra.Document.h"
#include "Glimra.Element.h"
#include "GlimraQuietContainer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kMaxSteps = 96;
constexpr int kMaxDepth = 4;

// The element the byte picks among the document's tags.
TGlimraElement* pick(TGlimraDocument& document, uint8_t byte) {
    std::vector<TGlimraElement*> tags;
    for (const auto& element : document.Elements)
        if (element->GetTagId() >= 0 && !element->IsAnonymous)
            tags.push_back(element.get());
    return tags.empty() ? nullptr : tags[byte % tags.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces;
    while (!input.empty() && pieces.size() <= kMaxSteps) {
        const size_t end = input.find('|');
        pieces.push_back(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    if (pieces.empty())
        return 0;
    TGlimraQuietContainer container;
    auto document = TGlimraDocument::CreateFromString(pieces[0], &container, "", "");
    document->Render(500);
    int depth = 0;
    for (size_t i = 1; i < pieces.size(); ++i) {
        std::string_view step = pieces[i];
        const uint8_t command = step.empty() ? 0 : uint8_t(step[0]);
        const uint8_t argument = step.size() > 1 ? uint8_t(step[1]) : 0;
        switch (command) {
        case 'r':
            document->Render(40.0f + float(argument) * 4);
            break;
        case 'd':
            document->Draw(0, 0, 0, {0, 0, 640, 480});
            break;
        case 'm':
            document->MeasureWidth(float(argument) * 3);
            break;
        case 'b':
            if (depth < kMaxDepth) {
                document->BeginUpdate();
                ++depth;
            }
            break;
        case 'e':
            if (depth > 0) {
                document->EndUpdate();
                --depth;
            }
            break;
        default:
            document->SetElementHtml(pick(*document, argument),
                                     step.size() > 2 ? step.substr(2) : std::string_view());
        }
    }
    while (depth-- > 0)
        document->EndUpdate();
    document->Render(300);
    document->Draw(0, 0, 0, {0, 0, 640, 480});
    return 0;
}
