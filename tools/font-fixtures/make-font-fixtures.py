#!/usr/bin/python3
# Writes the small font files that the family-name reader is tested with, using fontTools
# (Debian python3-fonttools). Run from anywhere; the files land in tests/html/css/data/fonts.
#
#   tools/font-fixtures/make-font-fixtures.py
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "html",
                   "css", "data", "fonts")


def build(family, windows=True, mac=True, keep_name=True, mac_family=None):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef"])
    fb.setupCharacterMap({})
    fb.setupGlyf({".notdef": TTGlyphPen(None).glyph()})
    fb.setupHorizontalMetrics({".notdef": (500, 0)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"}, windows=windows, mac=mac)
    fb.setupOS2()
    fb.setupPost()
    if mac_family is not None:
        fb.font["name"].setName(mac_family, 1, 1, 0, 0)
    if not keep_name:
        del fb.font["name"]
    return fb.font


def main():
    os.makedirs(OUT, exist_ok=True)
    fixtures = {
        "mac-only.ttf": build("Caf\u00e9 Mac \u2020", windows=False, mac=True),
        "both.ttf": build("Windows Name", windows=True, mac=True, mac_family="Mac Name"),
        # Greek and CJK outside Latin-1, and U+1F600 as a surrogate pair.
        "non-latin1.ttf": build("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u5b57\u4f53 "
                                "\U0001F600", windows=True, mac=False),
        "no-name.ttf": build("Gone", keep_name=False),
    }
    for name, font in fixtures.items():
        font.save(os.path.join(OUT, name))
        print(name, file=sys.stderr)


if __name__ == "__main__":
    main()
