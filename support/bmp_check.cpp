// The BMP header check: the file header, the Windows (40-byte) or OS/2
// (12-byte) information header, and the sizes they imply.
#include "support/bmp_check.h"

#include <sys/stat.h>

#include <cstdio>

#include "support/gif_reader.h"

namespace {

// The 14-byte file header holds the pixel-data offset at byte 10; the information header's own
// size field starts right after it, at byte 14.
constexpr size_t FILE_HEADER = 14;
constexpr uint32_t OS2_HEADER = 12;
constexpr uint32_t WINDOWS_HEADER = 40;
constexpr uint32_t RGB_PIXELS = 0;
constexpr uint32_t BIT_FIELDS = 3;
constexpr uint64_t PALETTE_MAX = 256;

// Little-endian reads, lowest byte first: the bytes 0x28 0x00 0x00 0x00 give 40.
uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Only A to Z in text are lowered, and tail is compared as given, so tail must already be lower
// case: "PIC.BMP" matches ".bmp".
bool ends_with_ignoring_case(const std::string& text, const char* tail) {
    size_t n = std::char_traits<char>::length(tail);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[text.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

}  // namespace

// The checks run in order, and the first one that fails gives the answer.
std::string bmp_header_problem(const uint8_t* data, size_t size, uint64_t file_size) {
    // Bytes past the file's length are never treated as file contents, so every later size test
    // uses the smaller count.
    if (size > file_size) size = static_cast<size_t>(file_size);
    // 18 bytes: the file header plus the 4-byte information-header size that is read at byte 14.
    if (size < FILE_HEADER + 4) return "the file is too short for a BMP header";
    if (data[0] != 'B' || data[1] != 'M') return "the file does not start like a BMP";
    const uint64_t data_offset = le32(data + 10);
    const uint32_t info_size = le32(data + 14);
    if (info_size != OS2_HEADER && info_size != WINDOWS_HEADER)
        return "the BMP header size " + std::to_string(info_size) + " is not one that is read";
    // Only once info_size is known to be 12 or 40 does this test keep every field read below
    // inside data.
    if (size < FILE_HEADER + info_size) return "the file is cut off inside its BMP header";

    const uint8_t* info = data + FILE_HEADER;
    int64_t width, height;
    uint32_t bits, compression = RGB_PIXELS;
    uint64_t palette_entry;
    if (info_size == OS2_HEADER) {
        // OS/2 sizes are signed 16-bit, so 0xFFFF reads as -1 and is refused below. Windows sizes
        // are signed 32-bit, so a negative (top-down) height is refused too.
        width = static_cast<int16_t>(le16(info + 4));
        height = static_cast<int16_t>(le16(info + 6));
        bits = le16(info + 10);
        // Palette entries take 3 bytes in OS/2 files and 4 in Windows files; OS/2 files keep
        // compression at RGB_PIXELS.
        palette_entry = 3;
    } else {
        width = static_cast<int32_t>(le32(info + 4));
        height = static_cast<int32_t>(le32(info + 8));
        bits = le16(info + 14);
        compression = le32(info + 16);
        palette_entry = 4;
    }
    const std::string size_text = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0) return "the BMP size " + size_text + " is not a picture size";
    // Each side is tested alone first, and then the product: 3000 x 3000 is 9,000,000 pixels
    // against the cap.
    if (width > gif_max_pixels || height > gif_max_pixels || width * height > gif_max_pixels)
        return "the BMP size " + size_text + " is over the limit of " + std::to_string(gif_max_pixels) + " pixels";
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "a BMP of " + std::to_string(bits) + " bits per pixel is not read";
    // With bit fields, three 4-byte colour masks follow the Windows header and count as header
    // bytes.
    uint64_t masks = 0;
    if (compression == BIT_FIELDS) {
        if (bits != 16 && bits != 32) return "bit-field colours need 16 or 32 bits per pixel";
        masks = 12;
    } else if (compression != RGB_PIXELS) {
        return "compressed BMPs (method " + std::to_string(compression) + ") are not read";
    }

    const uint64_t headers = FILE_HEADER + info_size + masks;
    if (data_offset < headers) return "the BMP pixel data would start inside its header";
    // The gap between the headers and the pixels is taken as palette. An offset of 1078 in a
    // Windows file leaves 1024 bytes, 256 entries, which passes; 1082 leaves 257 entries and
    // fails.
    if ((data_offset - headers) / palette_entry > PALETTE_MAX) return "the BMP palette holds more than 256 colours";
    // Rows are padded to whole 4-byte words: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3
    // words, 12 bytes.
    const uint64_t row_bytes = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    const uint64_t pixel_bytes = row_bytes * static_cast<uint64_t>(height);
    // The first test keeps the unsigned subtraction file_size - data_offset from wrapping.
    if (data_offset > file_size || pixel_bytes > file_size - data_offset)
        return "the file holds " + std::to_string(data_offset > file_size ? 0 : file_size - data_offset) +
               " bytes of pixels, but a " + size_text + " BMP needs " + std::to_string(pixel_bytes);
    return std::string();
}

std::string picture_file_problem(const std::string& path) {
    // The extension alone decides, case-insensitively.
    if (ends_with_ignoring_case(path, ".gif")) return std::string();
    if (!ends_with_ignoring_case(path, ".bmp")) return "only GIF and BMP pictures are read";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::string();
    struct stat st;
    // The buffer is zeroed, but only the got bytes that were read are passed on for checking.
    uint8_t head[BMP_HEADER_BYTES] = {};
    size_t got = 0;
    std::string problem;
    // The size and type come from the open file itself; directories, pipes and devices are
    // refused.
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "the picture is not a plain file";
    } else {
        // A short file yields fewer bytes, and bmp_header_problem judges those against st_size.
        got = std::fread(head, 1, sizeof head, f);
        problem = bmp_header_problem(head, got, static_cast<uint64_t>(st.st_size));
    }
    std::fclose(f);
    return problem;
}
