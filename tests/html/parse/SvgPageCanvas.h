#pragma once
// A native container over a recording canvas, for element tests that cannot include the canvas
// header next to the element headers.

#include <memory>
#include <string>
#include <vector>

class TGlimraContainer;

class TSvgPageCanvas {
public:
    TSvgPageCanvas();
    ~TSvgPageCanvas();
    TGlimraContainer* Container();
    // The canvas calls, one line each (see the recording canvas).
    std::vector<std::string>& Calls();

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};
