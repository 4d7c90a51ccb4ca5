/*
 * Logs the calls the SVG renderer base makes on its back end as strings in Ops, in call order.
 * Path segments come as separate M, L, C and Z lines, and a later paint or clip line tells how the
 * path was used. Url paints are looked up through the base class, so a paint line also shows which
 * gradient or pattern stands behind the id. Ops is not cleared here, so a recorder used for two
 * renderings holds both.
 */
#pragma once
// A back end of the SVG renderer that logs every drawing operation with its arguments, one line
// each, so tests compare what the renderer asked for without a canvas.

#include "Glimra.SvgRenderer.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

class TSvgRecorder : public TGlimraSvgRendererBase {
public:
    std::vector<std::string> Ops;
    float CharWidth = 8; // MeasureText: this much per byte

    std::string Joined() const {
        std::string out;
        // Each operation ends in a newline, the last one too, so expected text needs the closing
        // newline; no operations give an empty string.
        for (const auto& op : Ops)
            out += op + "\n";
        return out;
    }

    // Six significant digits without trailing zeros: 10.50 reads 10.5 and 1234567 reads
    // 1.23457e+06. Negative zero also comes out as 0.
    static std::string Num(float v) {
        char text[32];
        // Rounding noise of the arc maths reads as 0.
        std::snprintf(text, sizeof text, "%g", std::fabs(v) < 1e-6f ? 0.0 : static_cast<double>(v));
        return text;
    }
    // Order is red, green, blue, alpha. Opaque red reads #FF0000FF, and #FF0000FFcc when it came
    // from currentColor.
    static std::string Color(const TGlimraWebColor& c) {
        char text[32];
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X%s", c.R, c.G, c.B, c.A,
                      c.IsCurrentColor ? "cc" : "");
        return text;
    }
    // A url wins over the plain colour, and the width is written just for a stroke: a red fill
    // alone reads "fill=#FF0000FF stroke=none".
    static std::string Paint(const TGlimraSvgState& s) {
        std::string out = "fill=";
        out += s.HasFill ? (s.FillUrl.empty() ? Color(s.FillColor) : "url(" + s.FillUrl + ")")
                         : "none";
        out += " stroke=";
        out += s.HasStroke
                   ? (s.StrokeUrl.empty() ? Color(s.StrokeColor) : "url(" + s.StrokeUrl + ")")
                   : "none";
        if (s.HasStroke)
            out += " w=" + Num(s.StrokeWidth);
        return out;
    }

    void MoveTo(float x, float y) override { Ops.push_back("M " + Num(x) + " " + Num(y)); }
    void LineTo(float x, float y) override { Ops.push_back("L " + Num(x) + " " + Num(y)); }
    void CubicTo(float x1, float y1, float x2, float y2, float x, float y) override {
        Ops.push_back("C " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " +
                      Num(x) + " " + Num(y));
    }
    void ClosePath() override { Ops.push_back("Z"); }
    void Save() override { Ops.push_back("save"); }
    void Restore() override { Ops.push_back("restore"); }
    void MultiplyTransform(const TGlimraMatrix& m) override {
        Ops.push_back("transform " + Num(m.a) + " " + Num(m.b) + " " + Num(m.c) + " " +
                      Num(m.d) + " " + Num(m.e) + " " + Num(m.f));
    }
    // The paint server behind a url() paint, resolved the way a painting back end asks for it.
    std::string Server(const std::string& id) {
        if (IsPatternRef(id)) {
            TGlimraSvgPatternInfo info;
            // A pattern that does not resolve still logs the size and image left in info, with
            // "unpaintable" at the end.
            const bool paintable = ResolvePattern(id, info);
            std::string out = "pattern " + Num(info.Width) + "x" + Num(info.Height);
            if (!info.ImageHref.empty())
                out += " image=" + info.ImageHref;
            return out + (paintable ? "" : " unpaintable");
        }
        const TGlimraSvgGradient* g = ResolveGradient(id);
        if (!g)
            return "missing";
        // Any Kind other than 1 is logged as linear.
        std::string out = g->Kind == 1 ? "radial" : "linear";
        out += g->UserSpaceOnUse ? " user" : " box";
        for (const TGlimraSvgGradientStop& stop : g->Stops)
            out += " " + Num(stop.Offset) + Color(stop.Color);
        return out;
    }
    // Servers follow in brackets, fill before stroke, and just for paints that are present and
    // name a url. A gradient fill can read "paint fill=url(g) stroke=none [linear box 0#FF0000FF
    // 1#0000FFFF]".
    void PaintPath(const TGlimraSvgState& state) override {
        std::string op = "paint " + Paint(state);
        if (state.HasFill && !state.FillUrl.empty())
            op += " [" + Server(state.FillUrl) + "]";
        if (state.HasStroke && !state.StrokeUrl.empty())
            op += " [" + Server(state.StrokeUrl) + "]";
        Ops.push_back(op);
    }
    void PushLayer(float opacity) override { Ops.push_back("layer " + Num(opacity)); }
    void PopLayer() override { Ops.push_back("poplayer"); }
    void ClipToPath(bool evenOdd) override { Ops.push_back(evenOdd ? "clip evenodd" : "clip"); }
    void PushImageMask(const std::string& href, float x, float y, float w, float h) override {
        Ops.push_back("mask " + href + " " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h));
    }
    void PopMask() override { Ops.push_back("popmask"); }
    void PaintTextRun(const std::string& text, float x, float y,
                      const TGlimraSvgState& state) override {
        // Unlike PaintPath, this names a url paint without resolving the server behind it.
        Ops.push_back("text '" + text + "' " + Num(x) + " " + Num(y) + " " + Paint(state));
    }
    // Counts bytes and ignores the state, so "abc" is 24 wide at any font size and a two-byte
    // UTF-8 character is 16. The call itself is not logged.
    float MeasureText(const std::string& text, const TGlimraSvgState&) override {
        return CharWidth * static_cast<float>(text.size());
    }
    void DrawImage(const std::string& href, float x, float y, float w, float h) override {
        Ops.push_back("image " + href + " " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h));
    }
};
