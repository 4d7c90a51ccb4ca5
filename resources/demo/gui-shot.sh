#!/usr/bin/env bash
# Runs Velmora on the current (virtual) display, waits for its mapping run, saves a screenshot
# of the screen as PNG and closes the program. Used by "scripts/demo gui" under xvfb-run.
#   gui-shot.sh VELMORA PNG ARGS...
set -euo pipefail
velmora=$1
png=$2
shift 2
"$velmora" "$@" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
# The demo agents answer within a few seconds; DEMO_WAIT gives slower machines more time.
sleep "${DEMO_WAIT:-8}"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "gui-shot.sh: Velmora ended before the screenshot" >&2
    exit 1
fi
shot=$(mktemp /tmp/velmora-shot.XXXXXX)
xwd -root -silent >"$shot"
/usr/bin/python3 - "$shot" "$png" <<'PY'
import struct, sys
from PIL import Image
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
header_size, width, height, byte_order = h[0], h[4], h[5], h[7]
bits, line, colours = h[11], h[12], h[19]
pixels = data[header_size + colours * 12:][:line * height]
if bits == 32:
    mode = "BGRX" if byte_order == 0 else "XRGB"
else:
    mode = "BGR" if byte_order == 0 else "RGB"
Image.frombytes("RGB", (width, height), pixels, "raw", mode, line).save(sys.argv[2])
PY
rm -f "$shot"
echo "Screenshot: $png"
