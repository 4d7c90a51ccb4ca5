// One copy of each computed record in use by a document.

#include "Glimra.CssProperties.h"

#include <bit>
#include <functional>

namespace {

// Records with equal hashes compared at most before a new one is kept apart, unpooled: a page
// built to collide costs memory, not time.
constexpr size_t kMaxCandidates = 8;

void mix(size_t& seed, size_t value) { seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2); }

void mix(size_t& seed, const TGlimraCssLength& length) {
    mix(seed, std::bit_cast<uint32_t>(length.Value));
    mix(seed, size_t(length.Units) << 8 | size_t(length.IsPredefined) | size_t(length.Keyword) << 16);
}

void mix(size_t& seed, TGlimraWebColor color) {
    mix(seed, size_t(color.R) | size_t(color.G) << 8 | size_t(color.B) << 16 |
                  size_t(color.A) << 24 | size_t(color.IsCurrentColor) << 32);
}

} // namespace

size_t TGlimraCssPool::Hash(const TGlimraCssProperties& css) {
    size_t seed = size_t(css.display) | size_t(css.position) << 8 | size_t(css.floating) << 16 |
                  size_t(css.whiteSpace) << 24 | size_t(css.textAlign) << 32 |
                  size_t(css.verticalAlign) << 40 | size_t(css.fontStyle) << 48;
    mix(seed, css.font);
    mix(seed, css.fontSize);
    mix(seed, css.fontWeight);
    mix(seed, css.color);
    mix(seed, std::bit_cast<uint32_t>(css.usedLineHeight));
    for (const TGlimraCssLength* length :
         {&css.width, &css.height, &css.marginLeft, &css.marginRight, &css.marginTop,
          &css.marginBottom, &css.paddingLeft, &css.paddingRight, &css.paddingTop,
          &css.paddingBottom, &css.left, &css.top})
        mix(seed, *length);
    for (const TGlimraCssBorderSide* side :
         {&css.borderLeft, &css.borderTop, &css.borderRight, &css.borderBottom}) {
        mix(seed, side->width);
        mix(seed, side->color);
    }
    if (css.background)
        mix(seed, css.background->Color);
    mix(seed, std::hash<std::string>()(css.content));
    mix(seed, std::hash<std::string>()(css.fontFamily));
    return seed;
}

TGlimraCssBlock TGlimraCssBlock::Make(TGlimraCssProperties css) {
    TGlimraCssBlock block;
    block.m_node = new TNode(std::move(css));
    return block;
}

TGlimraCssBlock TGlimraCssPool::Share(TGlimraCssProperties&& computed) {
    const size_t hash = Hash(computed);
    auto [first, last] = m_blocks.equal_range(hash);
    size_t candidates = 0;
    for (auto it = first; it != last && candidates < kMaxCandidates; ++it, ++candidates)
        if (*it->second == computed)
            return it->second;
    TGlimraCssBlock block = TGlimraCssBlock::Make(std::move(computed));
    if (candidates >= kMaxCandidates)
        return block;
    if (m_blocks.size() >= m_sweepAt)
        sweep();
    m_blocks.emplace(hash, block);
    return block;
}

// Drops the records only the pool holds; the next sweep waits until the pool has doubled.
void TGlimraCssPool::sweep() {
    std::erase_if(m_blocks, [](const auto& entry) { return entry.second.use_count() == 1; });
    m_sweepAt = std::max<size_t>(1024, 2 * m_blocks.size());
}

const TGlimraCssBlock& TGlimraCssPool::Initial() {
    static const TGlimraCssBlock initial = TGlimraCssBlock::Make({});
    return initial;
}

const TGlimraCssBlock& TGlimraCssPool::InitialText() {
    static const TGlimraCssBlock initial = [] {
        TGlimraCssProperties css;
        css.display = cdInlineText;
        // Borders without a style are 0 wide once computed; text is never computed from a sheet.
        for (TGlimraCssBorderSide* side :
             {&css.borderLeft, &css.borderTop, &css.borderRight, &css.borderBottom})
            side->width = TGlimraCssLength::Create(0, cssUnitsPx);
        return TGlimraCssBlock::Make(std::move(css));
    }();
    return initial;
}
