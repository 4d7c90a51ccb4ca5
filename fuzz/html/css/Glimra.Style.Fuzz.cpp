// Parses any bytes as a style attribute, then resolves var() references against fixed custom
// properties and deferred math against a fixed context.

#include "Glimra.Style.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// A variable source with no parent, so a lookup that fails here has nowhere further to go.
class FixedElement : public TGlimraVariableSource {
public:
    // Covers a reference to another property (--b), one to itself (--f), an empty value, a
    // relative URL and deferred math.
    FixedElement() {
        Style.Parse("--a: 10px; --b: var(--a) var(--a); --c: url(x.png); --d: calc(1em + 2%);"
                    "--e: ; --f: var(--f); --g: red, blue",
                    "base/");
    }
    // Gives null unless the property is held as tokens; otherwise the pointer refers to the stored
    // value, not a copy.
    const TGlimraCssTokenList* FindCustomProperty(int32_t id) const override {
        const TGlimraPropertyValue& value = Style.GetProperty(id);
        return value.Kind == pvkTokens ? &value.Tokens : nullptr;
    }
    const TGlimraStyle* OwnStyle() const override { return &Style; }
    const TGlimraVariableSource* ParentSource() const override { return nullptr; }

    TGlimraStyle Style;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FixedElement parent;
    std::string_view css(reinterpret_cast<const char*>(data), size);
    TGlimraStyle style;
    style.Parse(css, "page/");
    style.Merge(parent.Style);
    style.ResolveVariables(parent);
    // Runs after the variables, since a substituted value such as --d can itself bring in math.
    style.ResolveDeferred({16, 16, 8, 9, 800, 600});
    TGlimraStyle copy;
    copy.Merge(style);
    (void)Glimra::Style::ExpandVariables(css, &parent);
    return 0;
}
