#pragma once
// The segmented switch in the GUI's theme colours (track, pill and accent of the shared style,
// light or dark as the program runs). GUI thread only.

#include "Glimra.SegmentedSwitch.h"

namespace GUI::SegmentedSwitch {

class TGlimraSegmentedSwitch : public ::TGlimraSegmentedSwitch {
public:
    explicit TGlimraSegmentedSwitch(QWidget* parent = nullptr)
        : ::TGlimraSegmentedSwitch(parent) {}

    void GetColors(TGlimraSegmentedSwitchColors& colors) override;
};

} // namespace GUI::SegmentedSwitch
