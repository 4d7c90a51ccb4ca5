#!/usr/bin/env python3
"""Decodes image files with Pillow and writes what it saw for each, for the canvas tests.

Usage: pil_pixels.py OUTPUT FILE... ; for each file OUTPUT gets a line "name ok width height"
or "name failed", and the ok files' straight RGBA pixels follow in order in OUTPUT.rgba.
16-bit greyscale keeps the high byte of each sample, as 16-bit colour images do.
"""
import sys

from PIL import Image


def rgba(image, rawmode):
    transparency = image.info.get("transparency")
    if image.mode in ("I", "I;16", "I;16B"):
        samples = list(image.getdata())
        grey = bytes(v >> 8 for v in samples)
        alpha = bytes(0 if v == transparency else 255 for v in samples)
        return Image.merge("RGBA", [Image.frombytes("L", image.size, grey)] * 3 +
                           [Image.frombytes("L", image.size, alpha)])
    if image.mode == "L" and isinstance(transparency, int) and rawmode in ("L;1", "L;2", "L;4"):
        # The key of a low-depth grey image is in its own scale; the pixels are scaled to 8 bits.
        bits = int(rawmode[2:])
        image.info["transparency"] = transparency * 255 // ((1 << bits) - 1)
    return image.convert("RGBA")


def main():
    output = sys.argv[1]
    with open(output, "w") as listing, open(output + ".rgba", "wb") as pixels:
        for path in sys.argv[2:]:
            name = path.rsplit("/", 1)[-1]
            try:
                with Image.open(path) as image:
                    rawmode = image.tile[0][3] if image.tile else None
                    image.load()
                    converted = rgba(image, rawmode)
            except Exception:  # any refusal counts as no image
                listing.write(f"{name} failed\n")
                continue
            listing.write(f"{name} ok {converted.width} {converted.height}\n")
            pixels.write(converted.tobytes())


if __name__ == "__main__":
    main()
