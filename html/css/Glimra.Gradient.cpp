/*
 * Parses CSS gradient functions and image values from component values into TGlimraGradient and
 * TGlimraImage. ParseGradient splits the arguments at their commas and offers the first group to
 * the prelude parser of the gradient's kind; the groups left over, or all of them when there is no
 * prelude, must form a valid stop list. The prelude helpers share an index that moves past what
 * they have understood, and a prelude counts only if it uses up its whole group. Callers receive a
 * gradient only when everything parsed. ParseImage tries none, then a url, then a gradient.
 */
#include "Glimra.Gradient.h"

#include "Glimra.StringId.h"
#include "Glimra.Style.h"
#include "Glimra.TextUtils.h"

#include <span>

using namespace Glimra::CssTokenizer;
using Glimra::Style::lfDimensions;
using Glimra::Style::lfNonNegative;
using Glimra::Style::lfPercentages;

// A hint has no colour of its own; HasPosition and HasAngle tell which of the two measures it
// carries.
TGlimraGradientColorStop TGlimraGradientColorStop::Hint(const TGlimraCssLength& position) {
    TGlimraGradientColorStop stop;
    stop.IsHint = true;
    stop.Position = position;
    stop.HasPosition = true;
    return stop;
}

TGlimraGradientColorStop TGlimraGradientColorStop::Hint(float angleDeg) {
    TGlimraGradientColorStop stop;
    stop.IsHint = true;
    stop.AngleDeg = angleDeg;
    stop.HasAngle = true;
    return stop;
}

TGlimraGradient::TGlimraGradient(int32_t kind) : Kind(kind) {
    // A radial or conic gradient without "at" is thus centred. Linear gradients use the same flags
    // for a corner target and are left alone here.
    if (IsRadial() || IsConic())
        PositionFlags = kGradientCenterX | kGradientCenterY;
}

bool TGlimraGradient::IsLinear() const {
    return Kind == sidLinearGradient || Kind == sidRepeatingLinearGradient;
}

bool TGlimraGradient::IsRadial() const {
    return Kind == sidRadialGradient || Kind == sidRepeatingRadialGradient;
}

bool TGlimraGradient::IsConic() const {
    return Kind == sidConicGradient || Kind == sidRepeatingConicGradient;
}

bool TGlimraGradient::IsRepeating() const {
    return Kind == sidRepeatingLinearGradient || Kind == sidRepeatingRadialGradient ||
           Kind == sidRepeatingConicGradient;
}

bool Glimra::Gradient::TGlimraImage::IsEmpty() const {
    switch (Kind) {
    case kUrl:
        return Url.empty();
    case kGradient:
        // A gradient without stops has nothing to paint, so it counts as empty just like a missing
        // one.
        return !Gradient || Gradient->Kind == 0 || Gradient->ColorStops.empty();
    default:
        return true;
    }
}

namespace {

using Group = std::vector<TGlimraCssToken*>;
using View = std::span<TGlimraCssToken* const>;

bool isIdent(const TGlimraCssToken* token, std::string_view lower) {
    return token && token->Kind == kIdent &&
           Glimra::TextUtils::EqualsLowerAscii(token->Name, lower);
}

// 1-based position of the ident in the list, 0 when it is not there.
int32_t identIndex(const TGlimraCssToken* token, std::string_view list) {
    if (!token || token->Kind != kIdent)
        return 0;
    // The added 1 turns the list's "not found" of -1 into 0: "ellipse" in "circle;ellipse" gives
    // 2. Callers store these numbers as enumeration values, so the order of the words in a list
    // matters.
    return Glimra::TextUtils::IndexInList(Glimra::TextUtils::LowerAscii(token->Name), list, -1,
                                          ';') +
           1;
}

// Lets the parsers look ahead freely: past the end they get nullptr, which isIdent and identIndex
// treat as no match.
const TGlimraCssToken* at(View tokens, size_t index) {
    return index < tokens.size() ? tokens[index] : nullptr;
}

// "in <space> [<method> hue]" from index; advances only on success.
bool parseInterpolation(View tokens, size_t& index, TGlimraGradient& gradient) {
    if (!isIdent(at(tokens, index), "in"))
        return false;
    int32_t space = identIndex(at(tokens, index + 1), kGradientColorSpaces);
    if (space == 0)
        return false;
    gradient.ColorSpace = uint8_t(space);
    index += 2;
    // Depends on the order of kGradientColorSpaces, where the spaces with a hue stand from
    // position 12 on.
    bool polar = space >= 12; // hsl, hwb, lch, oklch
    int32_t method = identIndex(at(tokens, index), kGradientHueMethods);
    // A method without "hue", or after a space that is not polar, stays unread. The prelude then
    // fails on the leftover word.
    if (polar && method > 0 && isIdent(at(tokens, index + 1), "hue")) {
        gradient.HueMethod = uint8_t(method);
        index += 2;
    }
    return true;
}

// "at <position>" from index, keywords kept as flags; advances only on success.
bool parseAtPosition(View tokens, size_t& index, TGlimraGradient& gradient) {
    if (!isIdent(at(tokens, index), "at"))
        return false;
    // ParsePosition advances this copy, so a failure leaves the caller's index on "at".
    size_t next = index + 1;
    TGlimraCssLength x, y;
    if (!Glimra::Style::ParsePosition(tokens, next, x, y, false))
        return false;
    // ParsePosition's keywords: left, right, top, bottom, center.
    static constexpr int32_t kXFlags[] = {kGradientLeft, kGradientRight, 0, 0, kGradientCenterX};
    // Indexed by Keyword, so the entries must keep the order given above; the zeros fill the
    // places of words that belong to the other axis.
    static constexpr int32_t kYFlags[] = {0, 0, kGradientTop, kGradientBottom, kGradientCenterY};
    int32_t flags = 0;
    if (x.IsPredefined) {
        flags |= kXFlags[x.Keyword];
    } else {
        flags |= kGradientLengthX;
        gradient.PositionX = x;
    }
    if (y.IsPredefined) {
        flags |= kYFlags[y.Keyword];
    } else {
        flags |= kGradientLengthY;
        gradient.PositionY = y;
    }
    // Assigned rather than combined, so the centre flags set by the constructor do not linger. For
    // "at left 20px" the result is kGradientLeft with kGradientLengthY, and 20px goes to
    // PositionY.
    gradient.PositionFlags = flags;
    index = next;
    return true;
}

// A side after "to": 0 top, 1 right, 2 bottom, 3 left; -1 for anything else.
int32_t sideOf(const TGlimraCssToken* token) {
    return identIndex(token, "top;right;bottom;left") - 1;
}

// Reads an angle, "to" with a side, or "to" with a corner; index moves only when one of them is
// complete.
bool parseDirection(View tokens, size_t& index, TGlimraGradient& gradient) {
    const TGlimraCssToken* first = at(tokens, index);
    float degrees = 0;
    if (Glimra::Style::ParseAngle(first, degrees, false)) {
        gradient.Angle = degrees;
        ++index;
        return true;
    }
    if (!isIdent(first, "to"))
        return false;
    int32_t side = sideOf(at(tokens, index + 1));
    if (side < 0)
        return false;
    int32_t second = sideOf(at(tokens, index + 2));
    if (second < 0) {
        // The sides are numbered clockwise from the top, so a quarter turn each gives the angle:
        // "to left" is 3 * 90 = 270.
        gradient.Angle = float(side * 90);
        index += 2;
        return true;
    }
    // Odd numbers are right and left, even ones top and bottom. Equal parity therefore refuses
    // both "top bottom" and "left left".
    if ((side & 1) == (second & 1))
        return false; // both on one axis
    // Sorts the two words by axis, so "to top right" and "to right top" end up with the same
    // flags. Angle is not set, since the direction to a corner depends on the proportions of the
    // box.
    int32_t horizontal = (side & 1) ? side : second;
    int32_t vertical = (side & 1) ? second : side;
    gradient.PositionFlags = (horizontal == 3 ? kGradientLeft : kGradientRight) |
                             (vertical == 0 ? kGradientTop : kGradientBottom);
    index += 3;
    return true;
}

bool parseLinearPrelude(View tokens, TGlimraGradient& gradient) {
    size_t index = 0;
    bool direction = false, interpolation = false;
    // Direction and interpolation may come in either order, once each; a repeat or an unknown word
    // fails the whole prelude.
    while (index < tokens.size()) {
        if (!direction && parseDirection(tokens, index, gradient))
            direction = true;
        else if (!interpolation && parseInterpolation(tokens, index, gradient))
            interpolation = true;
        else
            return false;
    }
    return direction || interpolation;
}

// Shape and size words and lengths in either order; the count of size lengths read.
bool parseShapeAndSize(View tokens, size_t& index, TGlimraGradient& gradient, bool& haveShape,
                       int32_t& lengths) {
    bool haveSize = false;
    // Ends because each branch that continues sets a flag that bars it from running again. A
    // second shape or size word is left unread for the caller to reject.
    for (;;) {
        const TGlimraCssToken* token = at(tokens, index);
        int32_t word = identIndex(token, "circle;ellipse");
        int32_t extent = identIndex(token, "closest-corner;closest-side;farthest-corner;"
                                           "farthest-side");
        TGlimraCssLength first, second;
        constexpr uint32_t kSize = lfDimensions | lfPercentages | lfNonNegative;
        if (!haveShape && word > 0) {
            // Stores the list position, so circle and ellipse must stay in the order of
            // kGradientCircle and kGradientEllipse.
            gradient.Shape = uint8_t(word);
            haveShape = true;
            ++index;
        } else if (!haveSize && extent > 0) {
            gradient.Extent = uint8_t(extent);
            haveSize = true;
            ++index;
        } else if (!haveSize && Glimra::Style::ParseLength(token, first, kSize)) {
            gradient.Extent = kExtentExplicit;
            gradient.SizeX = first;
            // Two lengths are the radii of an ellipse, one is the radius of a circle. So "50%
            // 20px" is accepted and "50%" alone is not.
            if (Glimra::Style::ParseLength(at(tokens, index + 1), second, kSize)) {
                gradient.SizeY = second;
                lengths = 2;
                index += 2;
            } else {
                if (first.UsesPercent())
                    return false; // a circle's radius cannot be a percentage
                lengths = 1;
                ++index;
            }
            haveSize = true;
        } else {
            return true;
        }
    }
}

bool parseRadialPrelude(View tokens, TGlimraGradient& gradient) {
    size_t index = 0;
    bool interpolation = parseInterpolation(tokens, index, gradient);
    bool haveShape = false;
    int32_t lengths = 0;
    if (!parseShapeAndSize(tokens, index, gradient, haveShape, lengths))
        return false;
    // Once "at" is there, a position must follow; without this test the failure would look like a
    // missing position.
    if (isIdent(at(tokens, index), "at") && !parseAtPosition(tokens, index, gradient))
        return false;
    if (!interpolation)
        interpolation = parseInterpolation(tokens, index, gradient);
    // A leftover token means that the group is no prelude. With radial-gradient(red, blue) index
    // is still 0, and the caller goes on to read red as a stop.
    if (index != tokens.size() || index == 0)
        return false;
    if (haveShape) {
        // Sizes given by keyword have lengths 0 and suit both shapes; "ellipse 10px" and "circle
        // 10px 20px" are refused.
        if ((gradient.Shape == kGradientEllipse && lengths == 1) ||
            (gradient.Shape == kGradientCircle && lengths == 2))
            return false;
    } else {
        // Without a shape word the number of lengths decides: "10px" is a circle, while "10px
        // 20px", "farthest-side" or a bare position is an ellipse.
        gradient.Shape = lengths == 1 ? kGradientCircle : kGradientEllipse;
    }
    return true;
}

bool parseConicPrelude(View tokens, TGlimraGradient& gradient) {
    size_t index = 0;
    bool interpolation = parseInterpolation(tokens, index, gradient);
    // The order is fixed: "from" must precede "at". In "at left from 45deg" the word "from" stays
    // unread and the final index test fails.
    if (isIdent(at(tokens, index), "from")) {
        float degrees = 0;
        if (!Glimra::Style::ParseAngle(at(tokens, index + 1), degrees, false))
            return false;
        gradient.FromAngle = degrees;
        index += 2;
    }
    if (isIdent(at(tokens, index), "at") && !parseAtPosition(tokens, index, gradient))
        return false;
    // The result can be ignored, as the index test below catches whatever was not read.
    if (!interpolation)
        parseInterpolation(tokens, index, gradient);
    return index == tokens.size() && index > 0;
}

// A stop position: a length-percentage, or for conic gradients an angle-percentage.
struct StopPosition {
    TGlimraCssLength length;
    float degrees = 0;
};

// Fills just the member that belongs to the gradient's kind, so makeStop must be given the same
// conic flag.
bool parseStopPosition(const TGlimraCssToken* token, bool conic, StopPosition& out) {
    if (conic)
        return Glimra::Style::ParseAngle(token, out.degrees, true);
    return Glimra::Style::ParseLength(token, out.length, lfDimensions | lfPercentages);
}

TGlimraGradientColorStop makeStop(TGlimraWebColor color, bool conic, const StopPosition& at) {
    return conic ? TGlimraGradientColorStop(color, at.degrees)
                 : TGlimraGradientColorStop(color, at.length);
}

// Stop, then repeatedly an optional hint and a stop.
bool parseStopList(std::span<const Group> groups, bool conic, TGlimraGradient& gradient) {
    if (groups.size() < 2)
        return false;
    bool lastWasHint = true; // a hint may not come first
    for (const Group& group : groups) {
        StopPosition position;
        TGlimraWebColor color;
        // A single token that reads as a position is a hint, so this test comes before the colour.
        // In "red, 30%, blue" the middle group becomes the hint between two stops.
        if (group.size() == 1 && parseStopPosition(group[0], conic, position)) {
            // Refuses a hint in first place as well as two in a row.
            if (lastWasHint)
                return false;
            gradient.ColorStops.push_back(conic ? TGlimraGradientColorStop::Hint(position.degrees)
                                                : TGlimraGradientColorStop::Hint(position.length));
            lastWasHint = true;
            continue;
        }
        if (group.empty() || group.size() > 3 || !Glimra::Style::ParseColor(group[0], color))
            return false;
        if (group.size() == 1) {
            gradient.ColorStops.emplace_back(color);
        } else {
            // A colour with two positions makes two stops of that colour: "red 10% 40%" gives red
            // at 10% and red at 40%.
            for (size_t i = 1; i < group.size(); ++i) {
                if (!parseStopPosition(group[i], conic, position))
                    return false;
                gradient.ColorStops.push_back(makeStop(color, conic, position));
            }
        }
        lastWasHint = false;
    }
    // A list may not end with a hint either. Stops added before a failure stay in gradient, so the
    // caller has to discard it.
    return !lastWasHint;
}

// The arguments between top-level commas, whitespace dropped.
std::vector<Group> splitArguments(const TGlimraCssTokenList& arguments) {
    // Starting with one group means that groups[0] exists even without arguments. A stray comma
    // leaves an empty group, which parseStopList refuses. Commas inside a nested function such as
    // rgb() are that function's children and do not split here. The pointers stay owned by the
    // argument list.
    std::vector<Group> groups(1);
    for (const auto& token : arguments) {
        if (token->Kind == ',')
            groups.emplace_back();
        else if (token->Kind != kWhitespace)
            groups.back().push_back(token.get());
    }
    return groups;
}

} // namespace

bool Glimra::Gradient::ParseGradient(const TGlimraCssToken* value,
                                     std::unique_ptr<TGlimraGradient>& gradient) {
    // Cleared first, so a failed parse leaves nullptr and not the previous gradient.
    gradient.reset();
    if (!value || value->Kind != kFunctionValue)
        return false;
    int32_t kind = Glimra::StringId::StringToId(Glimra::TextUtils::LowerAscii(value->Name));
    // Relies on the ids of the gradient functions being consecutive, from sidLinearGradient to
    // sidRepeatingConicGradient.
    if (kind < sidLinearGradient || kind > sidRepeatingConicGradient)
        return false;
    auto built = std::make_unique<TGlimraGradient>(kind);
    std::vector<Group> groups = splitArguments(value->Children);
    if (groups.size() == 1 && groups[0].empty())
        return false; // no arguments
    bool prelude = false;
    // The prelude parsers write into a scratch copy, so a first group that turns out to be a
    // colour stop leaves no trace.
    TGlimraGradient scratch(kind);
    if (built->IsLinear())
        prelude = parseLinearPrelude(groups[0], scratch);
    else if (built->IsRadial())
        prelude = parseRadialPrelude(groups[0], scratch);
    else
        prelude = parseConicPrelude(groups[0], scratch);
    if (prelude)
        *built = std::move(scratch);
    std::span<const Group> stops(groups);
    // The prelude's group is dropped from the stops only if it was one. A malformed prelude such
    // as "to nowhere" stays in and fails there as a colour.
    if (prelude)
        stops = stops.subspan(1);
    if (!parseStopList(stops, built->IsConic(), *built))
        return false;
    gradient = std::move(built);
    return true;
}

std::unique_ptr<Glimra::Gradient::TGlimraImage>
Glimra::Gradient::ParseImage(const TGlimraCssToken* value) {
    // nullptr means that the value is no image at all, whereas "none" is valid and gives an image
    // object whose Kind is left at its default.
    if (!value)
        return nullptr;
    auto image = std::make_unique<TGlimraImage>();
    if (isIdent(value, "none"))
        return image;
    if (Glimra::Style::ParseUrl(value, image->Url)) {
        image->Kind = TGlimraImage::kUrl;
        return image;
    }
    if (ParseGradient(value, image->Gradient)) {
        image->Kind = TGlimraImage::kGradient;
        return image;
    }
    return nullptr;
}
