#!/bin/sh
# Screenshots of the form view's status line and message-box page in a real window under Xvfb,
# next to headless Chromium's rendering of the same HTML, to be compared by eye. CI never runs
# this. Usage: tools/htmlview-look/look.sh [BUILD_DIR] [OUT_DIR]
set -eu
build=${1:-build}
out=${2:-/tmp/htmlview-look}
mkdir -p "$out"
VELMORA_LOOK_DIR="$out" QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=Fusion \
    QT_SCALE_FACTOR=1 LANG=C.UTF-8 \
    xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
    "$build/tests/gui/velmora_gui_tests" --gtest_filter=GUIFormHtmlViewGui.LookPages
for page in status:640,60 box:640,200; do
    name=${page%%:*}
    chromium --headless=new --no-sandbox --disable-gpu --force-device-scale-factor=1 \
        --hide-scrollbars --window-size="${page#*:}" --screenshot="$out/$name.chromium.png" \
        "file://$out/$name.html" 2>/dev/null
done
ls -l "$out"
