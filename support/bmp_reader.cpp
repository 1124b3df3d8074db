// The BMP's file and information headers say whether it is the plain kind;
// its rows are stored bottom-up, each padded to four bytes, blue first.
#include "support/bmp_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

constexpr size_t FILE_HEADER_BYTES = 14;
constexpr uint32_t INFO_HEADER_BYTES = 40;
constexpr uint32_t PIXELS_AT = FILE_HEADER_BYTES + INFO_HEADER_BYTES;
constexpr uint32_t PLAIN_BITS = 24;
constexpr uint32_t NO_COMPRESSION = 0;

bool ends_with_bmp(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".bmp";
}

// Whether a 24-bit picture loads as a 16-bit one under the colour depth and
// conversion in force.
bool loads_at_16_bits() { return get_color_depth() == 16 && (get_color_conversion() & COLORCONV_24_TO_16) != 0; }

}  // namespace

namespace {

// Width, height and row length of a plain 24-bit BMP from its first
// PIXELS_AT bytes, when `file_size` bytes hold all its rows; false for any
// other kind.
bool plain_layout(const uint8_t* head, uint64_t file_size, int32_t& width, int32_t& height, size_t& stride) {
    if (head[0] != 'B' || head[1] != 'M') return false;
    const uint8_t* info = head + FILE_HEADER_BYTES;
    width = static_cast<int32_t>(le32(info + 4));
    height = static_cast<int32_t>(le32(info + 8));
    if (le32(head + 10) != PIXELS_AT || le32(info) != INFO_HEADER_BYTES || le16(info + 14) != PLAIN_BITS ||
        le32(info + 16) != NO_COMPRESSION || width <= 0 || height <= 0)
        return false;
    stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    return file_size >= PIXELS_AT && stride * static_cast<uint64_t>(height) <= file_size - PIXELS_AT;
}

// File rows first to last (the picture's bottom row first) into `picture`.
void convert_rows(const uint8_t* in, size_t stride, int first_file_row, int rows, BITMAP* picture) {
    // The shifts are read once: as globals they could change under every
    // store to the picture, and the compiler would read them again per pixel.
    const int r_shift = _rgb_r_shift_16, g_shift = _rgb_g_shift_16, b_shift = _rgb_b_shift_16;
    const int width = picture->w;
    for (int r = 0; r < rows; ++r, in += stride) {
        uint16_t* out = reinterpret_cast<uint16_t*>(picture->line[picture->h - 1 - (first_file_row + r)]);
        const uint8_t* p = in;
        for (int x = 0; x < width; ++x, p += 3)
            out[x] =
                static_cast<uint16_t>(((p[2] >> 3) << r_shift) | ((p[1] >> 2) << g_shift) | ((p[0] >> 3) << b_shift));
    }
}

// The rows are read this many bytes at a time at most (at least one row),
// so a picture costs its own memory and a small buffer, never a copy of the file.
constexpr size_t READ_BYTES = 32 * 1024;

BITMAP* read_plain_bmp(FILE* f) {
    struct stat st;
    uint8_t head[PIXELS_AT];
    int32_t width = 0, height = 0;
    size_t stride = 0;
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || std::fread(head, 1, PIXELS_AT, f) != PIXELS_AT ||
        !plain_layout(head, static_cast<uint64_t>(st.st_size), width, height, stride))
        return nullptr;
    BITMAP* picture = create_bitmap_ex(16, width, height);
    if (!picture) return nullptr;
    const int rows_a_read = static_cast<int>(stride >= READ_BYTES ? 1 : READ_BYTES / stride);
    std::vector<uint8_t> rows(stride * static_cast<size_t>(std::min(rows_a_read, height)));
    for (int done = 0; done < height;) {
        const int n = std::min(rows_a_read, height - done);
        if (std::fread(rows.data(), stride, static_cast<size_t>(n), f) != static_cast<size_t>(n)) {
            destroy_bitmap(picture);
            return nullptr;
        }
        convert_rows(rows.data(), stride, done, n, picture);
        done += n;
    }
    return picture;
}

}  // namespace

BITMAP* picture_from_plain_bmp(const uint8_t* data, size_t size) {
    int32_t width = 0, height = 0;
    size_t stride = 0;
    if (!data || size < PIXELS_AT || !loads_at_16_bits() || !plain_layout(data, size, width, height, stride))
        return nullptr;
    BITMAP* picture = create_bitmap_ex(16, width, height);
    if (picture) convert_rows(data + PIXELS_AT, stride, 0, height, picture);
    return picture;
}

BITMAP* load_picture(const std::string& path) {
    if (ends_with_bmp(path) && loads_at_16_bits()) {
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            BITMAP* picture = read_plain_bmp(f);
            std::fclose(f);
            if (picture) return picture;
        }
    }
    return load_bitmap(path.c_str(), nullptr);
}
