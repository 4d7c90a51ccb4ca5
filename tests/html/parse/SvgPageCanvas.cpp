/*
 * Ties a recording canvas to a native container that draws on it, so tests can use the container
 * and read the calls back.
 */
#include "SvgPageCanvas.h"

#include "../image/SvgCanvasRecorder.h"
#include "Glimra.NativeContainer.h"

struct TSvgPageCanvas::TImpl {
    TSvgCanvasRecorder canvas;
    // Must stay declared after canvas, whose address it takes; it is then also destroyed first.
    TGlimraNativeContainer container{&canvas};
};

TSvgPageCanvas::TSvgPageCanvas() : m_impl(std::make_unique<TImpl>()) {}
TSvgPageCanvas::~TSvgPageCanvas() = default;

TGlimraContainer* TSvgPageCanvas::Container() {
    return &m_impl->container;
}

std::vector<std::string>& TSvgPageCanvas::Calls() {
    return m_impl->canvas.Calls;
}
