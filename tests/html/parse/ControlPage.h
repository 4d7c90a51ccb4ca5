#pragma once
// A document on a native container over the recording canvas, for the form control tests:
// texts measure 6 px a code point, fonts have 16 px lines.

#include "../core/RecordingCanvas.h"
#include "Glimra.Document.h"
#include "Glimra.HtmlTag.h"
#include "Glimra.NativeContainer.h"
#include "Glimra.RenderItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TControlContainer : public TGlimraNativeContainer {
public:
    explicit TControlContainer(TGlimraCanvas* canvas) : TGlimraNativeContainer(canvas) {}
    bool OnElementClick(TGlimraElement* element) override {
        Clicks.push_back(element);
        if (ThrowOnClick)
            throw std::runtime_error("click failed");
        return false;
    }
    void GetViewport(TGlimraPosition& viewport) override { viewport = {0, 0, 800, 600}; }
    void GetMediaFeatures(TGlimraMediaValues& media) override {
        media.Clear();
        media.MediaType = 3;
        media.Width = 800;
        media.Height = 600;
    }
    std::vector<TGlimraElement*> Clicks;
    bool ThrowOnClick = false;
};

// Records curves too, for the rounded clip of the striped progress bar.
class TControlCanvas : public TRecordingCanvas {
public:
    void BezierTo(float x1, float y1, float x2, float y2, float x3, float y3) override {
        Add("BezierTo " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " +
            Num(x3) + " " + Num(y3));
    }
};

struct TControlPage {
    explicit TControlPage(const std::string& html, float width = 800) {
        document = TGlimraDocument::CreateFromString(html, &container, "", "");
        document->Render(width);
    }
    template <class T = TGlimraHtmlTag> T* byId(const char* id) const {
        auto* element = dynamic_cast<T*>(document->GetElementById(id));
        EXPECT_NE(element, nullptr) << id;
        return element;
    }
    // The canvas calls of drawing the element's first box where it was laid out.
    std::vector<std::string> draw(const char* id, const TGlimraPosition* clip = nullptr) {
        TGlimraElement* element = document->GetElementById(id);
        EXPECT_NE(element, nullptr) << id;
        canvas.Calls.clear();
        TGlimraRenderItem* box = element ? element->FirstRenderItem() : nullptr;
        EXPECT_NE(box, nullptr) << id;
        if (box) {
            const TGlimraPosition at = box->GetAbsolutePosition();
            element->Draw(0, at.x - box->Pos.x, at.y - box->Pos.y, clip, box);
        }
        return canvas.Calls;
    }
    // The calls of one kind among them.
    static std::vector<std::string> only(const std::vector<std::string>& calls,
                                         const std::string& name) {
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.rfind(name + " ", 0) == 0)
                out.push_back(call);
        return out;
    }

    TControlCanvas canvas;
    TControlContainer container{&canvas};
    std::unique_ptr<TGlimraDocument> document;
};
