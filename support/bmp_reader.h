#pragma once
// Pictures read as load_bitmap reads them, with the common case done in one
// pass: a plain 24-bit BMP (bottom-up rows, no compression, pixels right
// after the headers), loaded at a 16-bit colour depth, is read a few rows at
// a time and each pixel converted straight to the 16-bit value Allegro's
// loader and blit would give it, without that loader's byte-at-a-time
// reading and its 24-bit copy of the picture. Every other file goes to
// load_bitmap.
#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The picture of a plain 24-bit BMP held whole in `data`, at 16 bits; nullptr
// when the bytes are not one (or are cut short) or the colour depth and
// conversion in force would not give a 16-bit picture.
BITMAP* picture_from_plain_bmp(const uint8_t* data, size_t size);

// The file at `path` as load_bitmap(path, nullptr) gives it. The caller
// checks the file first (support/bmp_check).
BITMAP* load_picture(const std::string& path);
