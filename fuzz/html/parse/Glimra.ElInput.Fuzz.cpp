// Builds a page of any bytes on the native container over the recording canvas, then plays
// the tail of the input as presses, drags, releases and keys on it, drawing after each: the
// form controls read their attributes and state from whatever the page holds.

#include "RecordingCanvas.h"
#include "Glimra.Document.h"
#include "Glimra.NativeContainer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class TPageContainer : public TGlimraNativeContainer {
public:
    using TGlimraNativeContainer::TGlimraNativeContainer;
    void GetViewport(TGlimraPosition& viewport) override { viewport = {0, 0, 400, 300}; }
    void GetMediaFeatures(TGlimraMediaValues& media) override {
        media.Clear();
        media.MediaType = 3;
        media.Width = 400;
        media.Height = 300;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte splits the input into the page and the events.
    if (size < 1)
        return 0;
    const size_t pageSize = std::min<size_t>(size - 1, size_t(data[0]) * 8);
    std::string_view html(reinterpret_cast<const char*>(data + 1), pageSize);
    TRecordingCanvas canvas;
    canvas.MaxCalls = 1000;
    TPageContainer container(&canvas);
    auto document = TGlimraDocument::CreateFromString(html, &container, "", "");
    document->Render(400);
    // Events of three bytes: kind, x, y (or key code and shift state).
    for (size_t at = 1 + pageSize; at + 3 <= size; at += 3) {
        const uint8_t kind = data[at] % 6;
        const float x = float(data[at + 1]) * 2, y = float(data[at + 2]);
        switch (kind) {
        case 0:
            document->MouseDown(x, y, x, y, false);
            break;
        case 1:
            document->MouseUp(x, y, x, y);
            break;
        case 2:
            document->FocusedMouseMove(x, y);
            break;
        case 3:
            document->MouseOver(x, y, x, y);
            break;
        case 4:
            document->KeyDown(data[at + 1], data[at + 2] & 7);
            break;
        default:
            document->FocusNext(true);
            break;
        }
        document->Render(400);
        document->Draw(0, 0, 0, {0, 0, 400, 300});
        canvas.Calls.clear();
    }
    return 0;
}
