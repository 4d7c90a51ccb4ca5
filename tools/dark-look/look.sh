#!/bin/sh
# Pictures of a dialog with every dark-painted control, light and dark, grabbed by the GUI
# test binary run under Xvfb, to be looked at by eye. CI never runs this.
# Usage: tools/dark-look/look.sh [BUILD_DIR] [OUT_DIR]
set -eu
build=${1:-build}
out=${2:-/tmp/dark-look}
mkdir -p "$out"
VELMORA_LOOK_DIR="$out" xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
    "$build/tests/gui/velmora_gui_tests" --gtest_filter=DarkModeGui.LookDialog
ls -l "$out"
