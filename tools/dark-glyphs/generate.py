#!/usr/bin/env python3
"""Draws the dark check-box and radio-button glyphs (checked and unchecked, 16 to 32 px) into
resources/dark/ as RGBA PNG files. Shapes are sampled 8 x 8 per pixel for smooth edges.
Usage: tools/dark-glyphs/generate.py [OUT_DIR]"""
import math
import os
import struct
import sys
import zlib

FACE = (0x2A, 0x2A, 0x2A)
BORDER = (0xA0, 0xA0, 0xA0)
ACCENT = (0x2A, 0x82, 0xDA)
MARK = (0xFF, 0xFF, 0xFF)
SUB = 8


def write_png(path, size, pixels):
    rows = b"".join(b"\0" + bytes(v for px in pixels[y * size:(y + 1) * size] for v in px)
                    for y in range(size))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def rounded_box(x, y, c, half, radius):
    dx, dy = max(abs(x - c) - (half - radius), 0.0), max(abs(y - c) - (half - radius), 0.0)
    return math.hypot(dx, dy) <= radius and abs(x - c) <= half and abs(y - c) <= half


def near_segment(x, y, a, b, width):
    (ax, ay), (bx, by) = a, b
    t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) /
                     ((bx - ax) ** 2 + (by - ay) ** 2)))
    return math.hypot(x - ax - t * (bx - ax), y - ay - t * (by - ay)) <= width / 2


def render(size, layers):
    """layers: (colour, inside(x, y)) painted in order; returns RGBA pixels."""
    pixels = []
    for py in range(size):
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SUB):
                for sx in range(SUB):
                    x, y = px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB
                    colour = None
                    for layer_colour, inside in layers:
                        if inside(x, y):
                            colour = layer_colour
                    if colour:
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
            pixels.append((round(r / a), round(g / a), round(b / a),
                           round(255 * a / SUB / SUB)) if a else (0, 0, 0, 0))
    return pixels


def glyphs(size):
    c = size / 2
    half = size * 13 / 32
    line = max(1.0, size / 16)
    radius = size / 8
    box = lambda x, y: rounded_box(x, y, c, half, radius)
    inner = lambda x, y: rounded_box(x, y, c, half - line, max(radius - line, 0.5))
    mark = [(c - half * 0.55, c + half * 0.02), (c - half * 0.15, c + half * 0.42),
            (c + half * 0.58, c - half * 0.42)]
    check = lambda x, y: (near_segment(x, y, mark[0], mark[1], size / 8) or
                          near_segment(x, y, mark[1], mark[2], size / 8))
    ring = lambda x, y: math.hypot(x - c, y - c) <= half
    disc = lambda x, y: math.hypot(x - c, y - c) <= half - line
    dot = lambda x, y: math.hypot(x - c, y - c) <= half * 0.42
    return {
        "check-off": [(BORDER, box), (FACE, inner)],
        "check-on": [(ACCENT, box), (MARK, check)],
        "radio-off": [(BORDER, ring), (FACE, disc)],
        "radio-on": [(ACCENT, ring), (MARK, dot)],
    }


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "resources", "dark")
    os.makedirs(out, exist_ok=True)
    for size in (16, 20, 24, 28, 32):
        for name, layers in glyphs(size).items():
            write_png(os.path.join(out, "%s-%d.png" % (name, size)), size, render(size, layers))


if __name__ == "__main__":
    main()
