// A seeded random mix of every drawing, stack and target operation of the Qt canvas, with
// values that are not numbers, infinite, huge or negative; meant for the sanitizer build too.
#include "Glimra.Canvas.Qt.h"

#include "CanvasQtTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>

using namespace CanvasQtTest;

namespace {

// All randomness of a run comes from the one engine in here, so a seed repeats its sequence within
// one build. It need not repeat across compilers: the distributions are defined by the library,
// and calls such as FillRect(mix.value(), mix.value(), ...) may evaluate their arguments in either
// order.
class TMix {
public:
    explicit TMix(uint32_t seed) : m_random(seed) {}

    // One call in three takes a table entry. Three of the 14 entries are not finite, so about one
    // value in 14 is NaN or an infinity.
    float value() {
        static const float kValues[] = {0,
                                        1,
                                        -1,
                                        2.5f,
                                        10.3f,
                                        40,
                                        -40,
                                        150,
                                        1e30f,
                                        -1e30f,
                                        1e-30f,
                                        std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity()};
        if (pick(3) == 0)
            return kValues[pick(std::size(kValues))];
        // The range straddles the 160 by 120 frame of the random test, so ordinary shapes land
        // inside it, across its edges and outside it.
        return std::uniform_real_distribution<float>(-20, 180)(m_random);
    }
    int32_t size() {
        // The last entry is the largest int32_t: a row size of four bytes a pixel, or width times
        // height, no longer fits 32 bits with it.
        static const int32_t kSizes[] = {0, -5, 1, 16, 64, 100000, 2147483647};
        return pick(4) == 0 ? kSizes[pick(std::size(kSizes))] : int32_t(1 + pick(64));
    }
    // Gives 0 to 11, so style and rule codes above the low ones come up as well as the common
    // ones.
    uint8_t byte() { return uint8_t(pick(12)); }
    TGlimraWebColor color() {
        // Alpha is forced to 0 in a quarter of the colours, as a plain draw would give full
        // transparency only once in 256.
        return TGlimraWebColor::Create(uint8_t(pick(256)), uint8_t(pick(256)),
                                       uint8_t(pick(256)), pick(4) == 0 ? 0 : uint8_t(pick(256)));
    }
    TGlimraBorderRadii radii() {
        // Half of the shapes get square corners. The others get eight independent values, so one
        // corner can pair a normal radius with a negative or NaN one.
        if (pick(2) == 0)
            return {};
        return {value(), value(), value(), value(), value(), value(), value(), value()};
    }
    std::vector<TGlimraColorPoint> points() {
        // Gives 0 to 3 points, so empty and one-point gradients are included. Positions are
        // neither sorted nor kept within 0 to 1.
        std::vector<TGlimraColorPoint> list(pick(4));
        for (TGlimraColorPoint& point : list)
            point.Init(pick(3) == 0 ? value() : float(pick(11)) / 10, color());
        return list;
    }
    TGlimraBorder side() {
        TGlimraBorder border;
        // Half of the widths are whole numbers from 0 to 7, the rest can be anything value()
        // returns, negative and NaN included.
        border.width = pick(2) ? float(pick(8)) : value();
        border.style = uint8_t(pick(11));
        border.color = color();
        return border;
    }
    // Returns 0 to count - 1. The count must be at least 1: with 0 the subtraction wraps to the
    // largest size_t and the result would index far outside a table. Callers with lists that may
    // be empty therefore test empty() first.
    size_t pick(size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(m_random);
    }

private:
    std::mt19937 m_random;
};

// One random operation; Images holds what the canvas handed out.
void randomOperation(TGlimraQtCanvas& canvas, TMix& mix, std::vector<TGlimraImage*>& images,
                     std::vector<std::unique_ptr<TGlimraSurface>>& surfaces) {
    // Gives null for an empty list and in a quarter of the other calls. The empty() test has to
    // stand first, as it keeps pick from being called with 0.
    const auto image = [&]() -> TGlimraImage* {
        return images.empty() || mix.pick(4) == 0 ? nullptr : images[mix.pick(images.size())];
    };
    // Cases 0 to 38 and the default, reached by 39, are equally likely. Pushes and pops are drawn
    // independently of each other, so pops come without a push and pushes stay open when the frame
    // ends.
    switch (mix.pick(40)) {
    case 0: canvas.SaveState(); break;
    case 1: canvas.RestoreState(); break;
    case 2: canvas.PushOpacity(mix.value()); break;
    case 3: canvas.PopOpacity(); break;
    case 4: canvas.PushMask(image(), mix.value(), mix.value(), mix.value(), mix.value()); break;
    case 5: canvas.PopMask(); break;
    case 6:
        canvas.PushClipRect(
            TGlimraPosition::Create(mix.value(), mix.value(), mix.value(), mix.value()),
            mix.radii());
        break;
    case 7: canvas.ClipPath(mix.byte()); break;
    case 8:
        // Dividing keeps ordinary factors small, -0.4 to 3.6 for scale and -0.2 to 1.8 for shear,
        // so that repeated products do not leave the frame at once. Table values such as 1e30
        // still give extreme matrices.
        canvas.MultiplyTransform(mix.value() / 50, mix.value() / 100, mix.value() / 100,
                                 mix.value() / 50, mix.value(), mix.value());
        break;
    case 9: canvas.FillRect(mix.value(), mix.value(), mix.value(), mix.value(), mix.color()); break;
    case 10:
        canvas.FillRoundedRect(mix.value(), mix.value(), mix.value(), mix.value(), mix.radii(),
                               mix.color());
        break;
    case 11: {
        TGlimraLinearGradientLayer g;
        g.StartPoint = {mix.value(), mix.value()};
        g.EndPoint = {mix.value(), mix.value()};
        g.ColorPoints = mix.points();
        canvas.FillLinearGradient(mix.value(), mix.value(), mix.value(), mix.value(), mix.radii(),
                                  g);
        break;
    }
    case 12: {
        TGlimraRadialGradientLayer g;
        g.Center = {mix.value(), mix.value()};
        g.RadiusX = mix.value();
        g.RadiusY = mix.value();
        g.ColorPoints = mix.points();
        canvas.FillRadialGradient(mix.value(), mix.value(), mix.value(), mix.value(), mix.radii(),
                                  g);
        break;
    }
    case 13: {
        TGlimraConicGradientLayer g;
        g.Center = {mix.value(), mix.value()};
        g.StartAngle = mix.value();
        g.ColorPoints = mix.points();
        canvas.FillConicGradient(mix.value(), mix.value(), mix.value(), mix.value(), mix.radii(),
                                 g);
        break;
    }
    case 14:
        canvas.FillEllipse(mix.value(), mix.value(), mix.value(), mix.value(), mix.color());
        break;
    case 15:
        canvas.DrawEllipse(mix.value(), mix.value(), mix.value(), mix.value(), mix.color(),
                           mix.value());
        break;
    case 16:
        canvas.DrawRectangle(mix.value(), mix.value(), mix.value(), mix.value(), mix.color(),
                             mix.value());
        break;
    case 17:
        canvas.DrawDecorationLine(mix.value(), mix.value(), mix.value(), mix.value(), mix.color(),
                                  mix.value() / 10, mix.byte());
        break;
    case 18: {
        // Up to eight floats, so an odd count leaves a last x without its y.
        std::vector<float> points(mix.pick(9));
        for (float& v : points)
            v = mix.value();
        canvas.DrawPolyline(points, mix.color(), mix.value() / 10);
        break;
    }
    // The path is built by separate operations, so the fill, stroke and clip cases also meet a
    // missing path, a lone MoveTo or a figure left open.
    case 19: canvas.BeginPath(); break;
    case 20: canvas.MoveTo(mix.value(), mix.value()); break;
    case 21: canvas.LineTo(mix.value(), mix.value()); break;
    case 22:
        canvas.BezierTo(mix.value(), mix.value(), mix.value(), mix.value(), mix.value(),
                        mix.value());
        break;
    case 23: canvas.ClosePath(); break;
    case 24: canvas.FillPath(mix.color(), mix.byte()); break;
    case 25: canvas.StrokePath(mix.color(), mix.value() / 10); break;
    case 26:
        canvas.FillAndStrokePath(mix.color(), mix.color(), mix.value() / 10, mix.byte());
        break;
    case 27: canvas.ClearPath(); break;
    case 28: {
        TGlimraLinearGradientLayer g;
        g.StartPoint = {mix.value(), mix.value()};
        g.EndPoint = {mix.value(), mix.value()};
        g.ColorPoints = mix.points();
        g.HasTransform = mix.pick(2) == 0;
        // A table value of 0 gives a scale of 0, and with it a matrix that has no inverse. The
        // matrix is set even if HasTransform is false.
        g.Transform = {mix.value() / 50, 0, 0, mix.value() / 50, mix.value(), mix.value()};
        if (mix.pick(2))
            canvas.FillPathLinearGradient(g, mix.byte());
        else
            canvas.StrokePathLinearGradient(g, mix.value() / 10);
        break;
    }
    case 29: {
        TGlimraRadialGradientLayer g;
        g.Center = {mix.value(), mix.value()};
        g.RadiusX = mix.value();
        g.RadiusY = mix.value();
        g.ColorPoints = mix.points();
        g.HasTransform = mix.pick(2) == 0;
        if (mix.pick(2))
            canvas.FillPathRadialGradient(g, mix.byte());
        else
            canvas.StrokePathRadialGradient(g, mix.value() / 10);
        break;
    }
    case 30: {
        // The list may be empty, of odd length or all zeros, and a third of its entries come from
        // value(), so they can be negative or not finite.
        std::vector<float> dashes(mix.pick(4));
        for (float& v : dashes)
            v = mix.pick(3) ? float(mix.pick(8)) : mix.value();
        canvas.SetDash(dashes, mix.value());
        canvas.SetLineStyle(mix.byte(), mix.byte());
        break;
    }
    case 31: {
        TGlimraBorders borders;
        borders.left = mix.side();
        borders.top = mix.side();
        borders.right = mix.side();
        borders.bottom = mix.side();
        borders.radius = mix.radii();
        canvas.DrawBorders(
            borders, TGlimraPosition::Create(mix.value(), mix.value(), mix.value(), mix.value()),
            false);
        break;
    }
    case 32:
        // The result is not looked at: the call may be refused because a surface is already being
        // drawn on, and the mix then just goes on with the current target.
        if (!surfaces.empty())
            canvas.BeginBitmapDraw(surfaces[mix.pick(surfaces.size())].get(), mix.value() / 50);
        break;
    case 33: canvas.EndBitmapDraw(); break;
    case 34: canvas.Clear(mix.color()); break;
    case 35: canvas.BeginImageDraw(mix.size(), mix.size()); break;
    case 36:
        // EndImageDraw can return null, for instance if no image was begun, and nulls are kept out
        // of the list. A returned image belongs to the list from here on, and later masks and
        // image draws can pick it.
        if (TGlimraImage* made = canvas.EndImageDraw())
            images.push_back(made);
        break;
    case 37:
        // An export begins in one of eight draws of this case, about three times in 1000
        // operations, and ends in the other seven, often with none open.
        if (mix.pick(8) == 0)
            canvas.BeginExport(mix.size(), mix.size(), mix.color());
        else
            canvas.EndExport();
        break;
    case 38:
        canvas.DrawImage(image(), mix.value(), mix.value(), mix.value(), mix.value());
        break;
    default: {
        float sx = 0, sy = 0;
        canvas.GetTransformScale(sx, sy);
        uint8_t* pixels = nullptr;
        int32_t w = 0, h = 0, stride = 0;
        // Only a successful GetBitmapData hands out pixels, so only then are they given back.
        if (mix.pick(16) == 0 && canvas.GetBitmapData(pixels, w, h, stride))
            canvas.FreeBitmapData(pixels);
        break;
    }
    }
}

std::string stacks(const TGlimraQtCanvas& canvas) {
    return std::to_string(canvas.StateCount()) + " " + std::to_string(canvas.ClipDepth());
}

} // namespace

TEST(GlimraQtCanvasRandomGui, RandomMixNeverBreaksTheStacks) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        // Puts the seed into each failure message, so the failing run can be repeated alone.
        SCOPED_TRACE(seed);
        TMix mix(seed);
        TGlimraQtCanvas canvas;
        std::vector<TGlimraImage*> images;
        // Rows of 16 pixels take 64 bytes, the stride passed below. As a mask, the red value of
        // 200 gives a coverage of about 78 percent.
        std::vector<uint8_t> maskPixels(16 * 16 * 4, 200);
        images.push_back(canvas.CreateImageFromPixels(16, 16, maskPixels.data(), 64));
        std::vector<std::unique_ptr<TGlimraSurface>> surfaces;
        surfaces.push_back(canvas.CreateBitmap(32, 24));
        surfaces.push_back(canvas.CreateBitmap(8, 8));
        for (int frameIndex = 0; frameIndex < 3; ++frameIndex) {
            // The three frames share canvas, images and surfaces, so whatever one frame leaves
            // behind meets the next, which also switches the scale: 1, 1.5, 1.
            TFrame frame(canvas, 160, 120, frameIndex % 2 ? 1.5f : 1.0f);
            for (int i = 0; i < 1000; ++i)
                randomOperation(canvas, mix, images, surfaces);
            // Surfaces, image draws, states and clips may still be open here. Finish has to unwind
            // them all for the check below to hold.
            frame.Finish();
            EXPECT_EQ(stacks(canvas), "0 0");
        }
        // An export may still be open after the last frame, so it is ended before the images are
        // freed.
        canvas.EndExport();
        // The list holds raw pointers, so each image is freed by hand while the canvas still
        // exists. The surfaces free themselves, before the canvas, as they were declared after it.
        for (TGlimraImage* image : images)
            canvas.FreeImage(image);
    }
}

TEST(GlimraQtCanvasRandomGui, HundredThousandNestedPushesUnwindAtEndDraw) {
    TGlimraQtCanvas canvas;
    TFrame frame(canvas, 64, 48);
    const std::function<void()> pushes[] = {
        [&] { canvas.PushOpacity(0.9f); },
        [&] { canvas.PushClipRect(TGlimraPosition::Create(0, 0, 60, 40), {}); },
        [&] { canvas.PushMask(nullptr, 0, 0, 10, 10); },
        [&] {
            // ClipPath pushes nothing without a path, so this triangle comes first.
            canvas.MoveTo(0, 0);
            canvas.LineTo(60, 0);
            canvas.LineTo(0, 40);
            canvas.ClipPath(0);
        },
        [&] { canvas.SaveState(); },
    };
    // Each of the five pushes runs 20000 times. A round adds four clips, so the limit of 256 is
    // reached after 64 rounds. The other three kinds are counted beyond it: 3 * 20000 + 64 =
    // 60064. Saved states stop at 64.
    for (int i = 0; i < 100000; ++i)
        pushes[i % std::size(pushes)]();
    // ClipPath pushes nothing once the stack is full, so only its first 64 count.
    EXPECT_EQ(stacks(canvas), "64 60064");
    // Draws with the full stack open; the frame then ends without a single pop from the test.
    canvas.FillRect(0, 0, 64, 48, TGlimraWebColor::Create(0, 128, 0));
    frame.Finish();
    EXPECT_EQ(stacks(canvas), "0 0");
}
