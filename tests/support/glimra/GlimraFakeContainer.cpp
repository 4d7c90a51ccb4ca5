/*
 * Supplies the fake container's font metrics, click answers and media values, all fixed or
 * computed from the arguments alone.
 */
#include "GlimraFakeContainer.h"

TGlimraFontHandle TGlimraFakeContainer::CreateFont(const TGlimraFontDescription& description,
                                                   TGlimraDocument*,
                                                   TGlimraFontMetrics& metrics) {
    metrics = {};
    // Metrics scale with the size: 20 px gives ascent 16, descent 4 and line height 24.
    metrics.FontSize = description.Size;
    metrics.Ascent = description.Size * 0.8f;
    metrics.Descent = description.Size * 0.2f;
    metrics.LineHeight = description.Size * 1.2f;
    metrics.XHeight = description.Size * 0.5f;
    metrics.ChWidth = 10;
    metrics.Valid = true;
    metrics.DeriveShifts();
    return 1;
}

bool TGlimraFakeContainer::OnElementClick(TGlimraElement* element) {
    // Recorded before the answer, so unhandled clicks are listed too.
    Clicks.push_back(element);
    return element == HandledClick;
}

void TGlimraFakeContainer::GetMediaFeatures(TGlimraMediaValues& media) {
    media.Clear();
    media.MediaType = 3; // screen
    media.Width = 800;
    media.Height = 600;
    media.DeviceWidth = 800;
    media.DeviceHeight = 600;
    media.ColorBits = 8;
    media.Resolution = 96;
}
