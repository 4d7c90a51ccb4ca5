#pragma once
// Replaced picture elements: "img" loads its picture through the container, keeps one playback
// cursor while the picture is animated, reports the picture's size (or its alternative text's
// while there is no picture) and draws the current frame or the wrapped alternative text.
// "video" and "audio" show their poster the same way.

#include "Glimra.Container.h"
#include "Glimra.HtmlTag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TGlimraElImage : public TGlimraHtmlTag {
public:
    explicit TGlimraElImage(TGlimraDocument* document);
    // Gives the cursor back to the container.
    ~TGlimraElImage() override;

    // Inherited, then loads Src and starts, keeps or stops the playback cursor.
    void ComputeStyle(bool recursive) override;
    bool IsReplaced() const override { return true; }
    // Src and Alt from the attributes; width, height, hspace, vspace and align as style.
    void ApplyPresentationalAttributes() override;
    // The picture's size; without one, the alternative text's in the element's font (0 x 0
    // without text, font or container).
    void GetContentSize(TGlimraSize& size, float availableWidth) override;
    void Draw(TGlimraDrawHandle handle, float x, float y, const TGlimraPosition* clip,
              TGlimraRenderItem* item) override;
    // Always an image box, without child boxes; nullptr only for display none.
    std::unique_ptr<TGlimraRenderItem> CreateRenderItem(TGlimraRenderItem* parent) override;
    std::string GetDebugName() const override;

    // Hands the cursor back to the container, if any.
    void StopAnimation();
    // Starts a cursor for Src when its picture is animated; keeps a running one for the same
    // Src, so playback does not restart on a restyle.
    void UpdateAnimation();
    // The float or vertical-align declaration of a legacy align value (any ASCII case).
    void MapAlign(std::string_view value);
    // The alternative text with a line feed before each line that would pass maxWidth; words
    // are split at single spaces and never inside. lineCount receives the number of lines.
    std::string WrapAltText(float maxWidth, int32_t& lineCount) const;

    std::string Src;
    std::string Alt;
    // The container's cursor for Src; not owned, handed back by StopAnimation.
    TGlimraAnimationHandle AnimCursor = nullptr;
    std::string AnimUrl;

private:
    bool m_timedCursor = false; // AnimCursor came from an SVG timeline
};

class TGlimraElVideo : public TGlimraElImage {
public:
    using TGlimraElImage::TGlimraElImage;

    // The "poster" picture when "src" is empty.
    void ApplyPresentationalAttributes() override;
    std::string GetDebugName() const override;
};
