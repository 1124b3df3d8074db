#pragma once
// PNG pictures through libpng: a 16-bit Allegro bitmap written as an RGB PNG,
// each pixel made a square of `scale` x `scale`, rows unfiltered; and the
// reading back of such a file into RGB bytes (for checks of what was
// written).
#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr int PNG_MAX_SCALE = 16;

// Writes `picture` (any colour depth) to `path`; false with `error` set.
bool write_png(const std::string& path, BITMAP* picture, int scale, std::string* error);

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top to bottom
};
// Reads an 8-bit RGB or RGBA PNG; false with `error` set on anything else.
bool read_png(const std::string& path, RgbPicture& out, std::string* error);
