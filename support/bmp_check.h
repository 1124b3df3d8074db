#pragma once
// Checks a BMP file's headers before Allegro's BMP loader sees them. That
// loader trusts the header: a few bytes claiming 0x7fffffff x 1 pixels crash
// it, and large claims make it allocate gigabytes. Only what the loader reads
// safely passes: sane sizes within the GIF reader's pixel cap, uncompressed
// or bit-field pixels, a palette that fits, and pixel data that the file
// really holds.
#include <cstddef>
#include <cstdint>
#include <string>

// Bytes of a file's start that the check needs to see.
constexpr size_t BMP_HEADER_BYTES = 14 + 40 + 12;

// `data` holds the file's first `size` bytes (all of them, or at least
// BMP_HEADER_BYTES); `file_size` is the whole file's length. Empty when
// Allegro may load the file, otherwise the reason in words.
std::string bmp_header_problem(const uint8_t* data, size_t size, uint64_t file_size);

// The file at `path` as load_bitmap would get it: ".bmp" files are checked
// as above, ".gif" files pass (the GIF reader has its own limits), other
// kinds are refused because Allegro's other loaders are not checked. Empty
// when it may be loaded (also when the file is missing: load_bitmap then
// fails the ordinary way).
std::string picture_file_problem(const std::string& path);
