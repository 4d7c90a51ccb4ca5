// Feeds any bytes to image sniffing and, as a named picture, through the container's decoding
// (stills, animations and SVG) and image-layer drawing on a recording canvas.

#include "Glimra.BackgroundLayer.h"
#include "Glimra.NativeContainer.h"
#include "RecordingCanvas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    TMemoryStream stream(bytes);
    stream.SetPosition(size / 2);
    (void)Glimra::NativeContainer::SniffImageFormat(stream);
    if (stream.GetPosition() != int64_t(size / 2))
        std::abort();

    TRecordingCanvas canvas;
    canvas.MaxCalls = 64;
    {
        TGlimraNativeContainer container(&canvas);
        stream.SetPosition(0);
        container.AddImage("f", stream);
        if (container.GetImageHandle("#f", "")) {
            TGlimraBackgroundLayer layer;
            layer.ClipBox = {0, 0, 40, 40};
            layer.TileRect = {3, 3, 16, 16};
            container.DrawImage(0, layer, "#f", "", nullptr, 0.5);
        }
        container.PurgeImageCache();
    }
    // Every image the container made went back to the canvas.
    if (!canvas.Images.empty())
        std::abort();
    return 0;
}
