#pragma once
// @font-face rules: one entry per rule with its family, weight, style and sources, the
// document's registry of entries, and the family name stored inside a font file. Never throws.

#include "Glimra.CssTokenizer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TGlimraFontFaceSrc {
    std::string Url;    // as written; relative URLs stay unresolved
    std::string Format; // lower case; empty without a format() hint
};

class TGlimraFontFaceEntry {
public:
    std::string Family;
    int32_t Weight = 400; // 1 to 1000
    uint8_t Style = 0;    // 0 normal, 1 italic or oblique
    std::vector<TGlimraFontFaceSrc> Sources;
    std::string BaseUrl; // the sources resolve against it
    // Set by the container once it tried the sources.
    bool Loaded = false;
    bool LoadFailed = false;
    // The canvas's handle of the loaded data; the document releases it through the canvas.
    void* FontData = nullptr;
    std::string InternalName; // the family name read from the loaded file
};

// The entries in the order their rules were met.
using TGlimraFontFaceRegistry = std::vector<std::unique_ptr<TGlimraFontFaceEntry>>;

namespace Glimra::FontFace {

// The entry of a @font-face block's contents (component values); nullptr when the block has no
// family or no usable source.
std::unique_ptr<TGlimraFontFaceEntry> ParseFontFace(const TGlimraCssTokenList& contents,
                                                    const std::string& baseUrl);
// Appends the url() sources of a src descriptor, with their format() hints; local() and
// anything else between commas is skipped.
void ParseSources(const TGlimraCssTokenList& tokens, std::vector<TGlimraFontFaceSrc>& sources);
// Strips one pair of matching quotation marks or apostrophes.
std::string Unquote(std::string_view text);
// The family name (name id 1) of an sfnt font file as UTF-8: the Windows Unicode record, else
// the Macintosh Roman one; empty for a truncated or foreign file.
std::string ReadFontFamilyName(std::span<const uint8_t> data);

} // namespace Glimra::FontFace
