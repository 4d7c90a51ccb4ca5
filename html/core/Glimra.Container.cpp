/*
 * Supplies the defaults a container inherits when it does not override an optional service, plus
 * two text algorithms. The defaults start no animations, draw nothing and report clicks as
 * unhandled. The splitter walks the text once by code point, grows a pending byte range in a
 * PieceBuilder and hands it to the callback at each break. The caret search measures prefixes
 * through the container's own TextWidth. Both walks keep a 1-based position that DecodeCodePoint
 * moves past the character it reads, so position - 1 is a byte index.
 */
#include "Glimra.Container.h"

#include "Glimra.Utf8.h"

#include <cmath>

using namespace Glimra::Utf8;

void TGlimraContainer::ReleaseFontData(TGlimraFontDataHandle) {}

bool TGlimraContainer::GetImageIntrinsics(const std::string& url, const std::string& baseUrl,
                                          TGlimraSize& size, bool& hasRatio, float& ratio) {
    GetImageSize(url, baseUrl, size);
    hasRatio = false;
    ratio = 0;
    return false;
}

const TGlimraAnimatedImage* TGlimraContainer::GetAnimatedImage(const std::string&,
                                                               const std::string&) {
    return nullptr;
}

TGlimraAnimationHandle TGlimraContainer::StartImageAnimation(TGlimraElement*,
                                                             const TGlimraAnimatedImage*) {
    return nullptr;
}

// Both start methods of the base answer nullptr, so there is nothing to stop here. A container
// that returns real handles from them has to override this too.
void TGlimraContainer::StopAnimation(TGlimraAnimationHandle) {}

TGlimraAnimationHandle TGlimraContainer::StartSvgAnimation(
    TGlimraElement*, std::unique_ptr<TGlimraSvgAnimTimeline> timeline) {
    timeline.reset();
    return nullptr;
}

std::unique_ptr<TGlimraSvgAnimTimeline> TGlimraContainer::CreateSvgTimeline(const std::string&,
                                                                            const std::string&) {
    return nullptr;
}

bool TGlimraContainer::OnElementClick(TGlimraElement*) { return false; }

void TGlimraContainer::SplitText(std::string_view text, const TGlimraSplitCallback& piece,
                                 void* userData) {
    // The qualified name is needed: a plain SplitText would find this member and recurse without
    // end.
    Glimra::Container::SplitText(text, piece, userData);
}

void TGlimraContainer::PushOpacity(float) {}
void TGlimraContainer::PopOpacity() {}
void TGlimraContainer::FillRect(TGlimraDrawHandle, const TGlimraPosition&, TGlimraWebColor) {}
void TGlimraContainer::DrawDecorationLine(TGlimraDrawHandle, const TGlimraPoint&, float,
                                          TGlimraWebColor, float, int32_t) {}

// Measures each whole prefix instead of adding up character widths, and does not stop early. With
// characters 10 wide, x = 14 gives distances 14, 4, 6 for the first three prefixes, so the answer
// is 1; a negative x gives 0 as long as widths are not negative.
int32_t TGlimraContainer::OffsetAtX(TGlimraContainer& container, std::string_view text,
                                    TGlimraFontHandle font, float x) {
    int32_t best = 0;
    float bestDistance = std::fabs(x);
    size_t position = 1;
    while (position <= text.size()) {
        DecodeCodePoint(text, position);
        size_t length = position - 1;
        float distance = std::fabs(container.TextWidth(text.substr(0, length), font) - x);
        // Strictly closer only: on a tie the shorter prefix stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int32_t(length);
        }
    }
    return best;
}

namespace {

bool isSplitWhiteSpace(uint32_t codePoint) {
    return codePoint == ' ' || codePoint == '\t' || codePoint == '\n' || codePoint == '\r' ||
           codePoint == '\f';
}

constexpr uint32_t kZeroWidthSpace = 0x200B;

// The pending piece as a byte range of the text. The views it sends point into the caller's text,
// so a callback that keeps one depends on that text staying alive.
struct PieceBuilder {
    std::string_view text;
    const TGlimraSplitCallback& piece;
    void* userData;
    size_t start = 0; // byte index where the pending piece begins
    size_t end = 0;   // byte index one past its last byte

    bool pending() const { return end > start; }
    void send() {
        if (pending())
            piece(text.substr(start, end - start), false, userData);
        // Starting the next piece exactly where this one ended is what leaves no byte out or sent
        // twice.
        start = end;
    }
};

} // namespace

void Glimra::Container::SplitText(std::string_view text, const TGlimraSplitCallback& piece,
                                  void* userData) {
    PieceBuilder builder{text, piece, userData};
    int pieceClass = 0;
    uint32_t previous = 0;
    size_t position = 1;
    while (position <= text.size()) {
        size_t index = position - 1;
        uint32_t codePoint = DecodeCodePoint(text, position);
        if (isSplitWhiteSpace(codePoint)) {
            builder.send();
            size_t runEnd = position - 1;
            // Comparing bytes is enough, as a space or tab byte never occurs inside a longer UTF-8
            // sequence. "a \t\nb" gives "a", " \t", "\n" and "b".
            if (codePoint == ' ' || codePoint == '\t')
                while (runEnd < text.size() && (text[runEnd] == ' ' || text[runEnd] == '\t'))
                    ++runEnd;
            piece(text.substr(index, runEnd - index), true, userData);
            position = runEnd + 1;
            builder.start = builder.end = runEnd;
            continue;
        }
        if (codePoint == kZeroWidthSpace) {
            // The zero-width space goes out as the last character of the pending piece, or as a
            // non-white piece of its own when nothing is pending.
            builder.end = position - 1;
            builder.send();
            continue;
        }
        int codeClass = GetCjkClass(codePoint);
        bool mayStart = !IsNoBreakBefore(codePoint);
        // Breaks before this character, which is not yet in the range. Two neighbours of class 2
        // part unless the second continues the first.
        if (builder.pending() && mayStart && !IsNoBreakAfter(previous) &&
            (codeClass != pieceClass ||
             (codeClass == 2 && pieceClass == 2 && !IsHangulContinuation(previous, codePoint))))
            builder.send();
        // A character that may not start a piece joins the pending one without changing its class,
        // so the class 1 break below still applies after it.
        if (!builder.pending() || mayStart)
            pieceClass = codeClass;
        builder.end = position - 1;
        previous = codePoint;
        if (pieceClass == 1 && !IsNoBreakAfter(codePoint)) {
            // Looks ahead on a copy, so the following character is still read by the next round. A
            // copy that did not move means the text has ended.
            size_t next = position;
            uint32_t following = DecodeCodePoint(text, next);
            bool atEnd = next == position;
            if (atEnd || !IsNoBreakBefore(following))
                builder.send();
        }
    }
    builder.send();
}
