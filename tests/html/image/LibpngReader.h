/*
 * Decodes a PNG into a tightly packed BGRA buffer and returns it by value with its size and
 * interlace flag; a file that cannot be opened or that libpng rejects comes back with ok false.
 */
#pragma once
// PngSuite files through libpng, the tests' oracle for our PNG paths.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace LibpngReader {

struct TPngImage {
    bool ok = false;
    uint32_t width = 0, height = 0;
    bool interlaced = false;
    std::vector<uint8_t> bgra;
};

// libpng with expand, strip-16, grey-to-RGB and a filler: 8-bit BGRA, no gamma applied.
inline TPngImage readWithLibpng(const std::string& path) {
    TPngImage image;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return image;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    // libpng reports an error by jumping back here with a non-zero value, which skips the block.
    // Because ok is set last, a failure midway leaves it false even when width and height are
    // already filled.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        image.width = png_get_image_width(png, info);
        image.height = png_get_image_height(png, info);
        image.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // The row pointers go into this buffer, so it takes its full size first: a 3x2 image needs
        // 24 bytes, with rows at 0 and 12.
        image.bgra.resize(size_t(image.width) * image.height * 4);
        for (uint32_t y = 0; y < image.height; ++y)
            rows.push_back(image.bgra.data() + size_t(y) * image.width * 4);
        png_read_image(png, rows.data());
        image.ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return image;
}

} // namespace LibpngReader
