// The BMP's file and information headers say whether it is the plain kind;
// its rows are stored bottom-up, each padded to four bytes, blue first.
#include "support/bmp_reader.h"

#include <sys/stat.h>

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
// Larger files are left to Allegro's loader (and the check's limits).
constexpr uint64_t MOST_BYTES_READ_WHOLE = 64u << 20;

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

BITMAP* picture_from_plain_bmp(const uint8_t* data, size_t size) {
    if (!data || size < PIXELS_AT || data[0] != 'B' || data[1] != 'M' || !loads_at_16_bits()) return nullptr;
    const uint8_t* info = data + FILE_HEADER_BYTES;
    const int32_t width = static_cast<int32_t>(le32(info + 4));
    const int32_t height = static_cast<int32_t>(le32(info + 8));
    if (le32(data + 10) != PIXELS_AT || le32(info) != INFO_HEADER_BYTES || le16(info + 14) != PLAIN_BITS ||
        le32(info + 16) != NO_COMPRESSION || width <= 0 || height <= 0)
        return nullptr;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    if (stride * static_cast<size_t>(height) > size - PIXELS_AT) return nullptr;
    BITMAP* picture = create_bitmap_ex(16, width, height);
    if (!picture) return nullptr;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = data + PIXELS_AT + stride * static_cast<size_t>(height - 1 - y);
        uint16_t* out = reinterpret_cast<uint16_t*>(picture->line[y]);
        for (int32_t x = 0; x < width; ++x, in += 3)
            out[x] = static_cast<uint16_t>(((in[2] >> 3) << _rgb_r_shift_16) | ((in[1] >> 2) << _rgb_g_shift_16) |
                                           ((in[0] >> 3) << _rgb_b_shift_16));
    }
    return picture;
}

BITMAP* load_picture(const std::string& path) {
    if (ends_with_bmp(path) && loads_at_16_bits()) {
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            struct stat st;
            std::vector<uint8_t> bytes;
            if (::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                static_cast<uint64_t>(st.st_size) <= MOST_BYTES_READ_WHOLE) {
                bytes.resize(static_cast<size_t>(st.st_size));
                bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
            }
            std::fclose(f);
            if (BITMAP* picture = picture_from_plain_bmp(bytes.data(), bytes.size())) return picture;
        }
    }
    return load_bitmap(path.c_str(), nullptr);
}
