#!/usr/bin/python3
# Writes the square test font with fontTools (Debian python3-fonttools): every glyph, the space
# included, is 1 em wide; ascent 0.8 em, descent 0.2 em, no line gap, x-height 0.5 em. Inline
# layout tests measure text with the same numbers, and the Chromium golden generator loads the
# file through @font-face, so both sides lay out identical glyph boxes. The file lands in
# tests/html/layout/data/fonts/square.ttf.
#
#   tools/square-font/make-square-font.py
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "html",
                   "layout", "data", "fonts", "square.ttf")
EM = 1000
ASCENT, DESCENT = 800, 200

# Printable ASCII, the no-break space, a few ideographs, CJK brackets and the full stop.
CODE_POINTS = list(range(0x20, 0x7F)) + [0xA0, 0x6F22, 0x5B57, 0x570B, 0x300C, 0x300D, 0x3002]


def square():
    pen = TTGlyphPen(None)
    pen.moveTo((50, -DESCENT))
    pen.lineTo((50, ASCENT))
    pen.lineTo((EM - 50, ASCENT))
    pen.lineTo((EM - 50, -DESCENT))
    pen.closePath()
    return pen.glyph()


def main():
    names = [".notdef"] + ["u%04X" % cp for cp in CODE_POINTS]
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({cp: "u%04X" % cp for cp in CODE_POINTS})
    glyphs = {name: square() for name in names}
    for blank in ("u0020", "u00A0"):
        glyphs[blank] = TTGlyphPen(None).glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (EM, 0) for name in names})
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    fb.setupNameTable({"familyName": "Square", "styleName": "Regular"})
    fb.setupOS2(version=4, sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
                usWinAscent=ASCENT, usWinDescent=DESCENT, sxHeight=EM // 2, sCapHeight=ASCENT,
                fsSelection=0x40 | 0x80)
    fb.setupPost()
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    fb.font.save(OUT)
    print(os.path.normpath(OUT), file=sys.stderr)


if __name__ == "__main__":
    main()
