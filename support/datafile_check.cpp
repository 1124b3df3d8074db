// The datafile structure walk: file magic, object count, then every
// object's properties, header and body.
#include "support/datafile_check.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "support/gif_reader.h"

namespace {

// Packs four characters with the first in the top byte, the same order Reader::u32 reads, so types
// read from the file compare directly.
constexpr uint32_t id(char a, char b, char c, char d) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(d));
}

constexpr uint32_t UNPACKED_MAGIC = 0x736C682E;  // "slh."
constexpr uint32_t PACKED_MAGIC = 0x736C6821;    // "slh!"
constexpr uint32_t DATAFILE_MAGIC = id('A', 'L', 'L', '.');
constexpr uint32_t PROPERTY = id('p', 'r', 'o', 'p');
constexpr uint32_t PROPERTY_LIST_END = 0xFFFFFFFFu;  // Allegro's DAT_END
constexpr uint32_t TYPE_DATA = id('D', 'A', 'T', 'A');
constexpr uint32_t TYPE_BITMAP = id('B', 'M', 'P', ' ');
constexpr uint32_t TYPE_FONT = id('F', 'O', 'N', 'T');

// Big-endian reads that never run past the end.
struct Reader {
    const uint8_t* data;
    size_t size;
    // The read position. Each read checks left() before it moves, so at never passes size.
    size_t at = 0;

    size_t left() const { return size - at; }
    bool u8(uint32_t& v) {
        if (left() < 1) return false;
        v = data[at++];
        return true;
    }
    bool u16(uint32_t& v) {
        if (left() < 2) return false;
        v = (static_cast<uint32_t>(data[at]) << 8) | data[at + 1];
        at += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (left() < 4) return false;
        v = (static_cast<uint32_t>(data[at]) << 24) | (static_cast<uint32_t>(data[at + 1]) << 16) |
            (static_cast<uint32_t>(data[at + 2]) << 8) | data[at + 3];
        at += 4;
        return true;
    }
    // n is compared while still 64-bit, so a huge count fails instead of wrapping at.
    bool skip(uint64_t n) {
        if (n > left()) return false;
        at += static_cast<size_t>(n);
        return true;
    }
};

std::string type_text(uint32_t type) {
    std::string out = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((type >> shift) & 0xff);
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return out + "'";
}

// A bitmap object: depth, width, height, then the pixels, exactly.
std::string bitmap_problem(Reader body) {
    // body is taken by value, so these reads move only this copy; the caller moves past the object
    // with skip(stored).
    uint32_t bits, w, h;
    if (!body.u16(bits) || !body.u16(w) || !body.u16(h)) return "its bitmap header is cut off";
    // 15-bit and 16-bit both take 2 bytes; any other depth maps to 0 and is refused.
    uint64_t bytes_per_pixel = bits == 8 ? 1 : (bits == 15 || bits == 16) ? 2 : bits == 24 ? 3 : bits == 32 ? 4 : 0;
    if (bytes_per_pixel == 0) return "a bitmap of " + std::to_string(bits) + " bits per pixel is not read";
    // The product is taken in 64 bits, so 65535 x 65535 cannot overflow.
    if (w == 0 || h == 0 || static_cast<uint64_t>(w) * h > static_cast<uint64_t>(gif_max_pixels))
        return "its bitmap size " + std::to_string(w) + " x " + std::to_string(h) + " is not allowed";
    uint64_t need = static_cast<uint64_t>(w) * h * bytes_per_pixel;
    // The pixels must fill the body exactly: 10 x 4 at 16 bits needs 80 bytes, so both 79 and 81
    // fail.
    if (need != body.left())
        return "a " + std::to_string(w) + " x " + std::to_string(h) + " bitmap needs " + std::to_string(need) +
               " bytes of pixels, it holds " + std::to_string(body.left());
    return std::string();
}

// A font object of the new format with mono ranges, exactly.
std::string font_problem(Reader body) {
    uint32_t height, ranges;
    if (!body.u16(height)) return "its font header is cut off";
    // A zero first field marks the new format.
    if (height != 0) return "old font formats are not read";
    if (!body.u16(ranges)) return "its font header is cut off";
    if (ranges == 0) return "its font holds no characters";
    for (uint32_t r = 0; r < ranges; ++r) {
        uint32_t mono, begin, end;
        if (!body.u8(mono) || !body.u32(begin) || !body.u32(end))
            return "font range " + std::to_string(r + 1) + " is cut off";
        if (mono != 1) return "font range " + std::to_string(r + 1) + " is not a mono range";
        if (end < begin) return "font range " + std::to_string(r + 1) + " ends before it begins";
        // The range is inclusive: 32 to 127 is 96 characters.
        uint64_t glyphs = static_cast<uint64_t>(end) - begin + 1;
        // Each character needs at least its 4 bytes of width and height, so this refuses an
        // impossible range before looping over it.
        if (glyphs > body.left() / 4)
            return "font range " + std::to_string(r + 1) + " claims more characters than it holds";
        for (uint64_t g = 0; g < glyphs; ++g) {
            uint32_t w, h;
            // A character's rows are (w + 7) / 8 bytes each: w 9, h 12 skips 2 x 12 = 24 bytes.
            if (!body.u16(w) || !body.u16(h) || !body.skip(static_cast<uint64_t>((w + 7) / 8) * h))
                return "a character of font range " + std::to_string(r + 1) + " runs past the object's end";
        }
    }
    // The ranges must use up the body exactly.
    if (body.left() != 0) return "its font is followed by " + std::to_string(body.left()) + " stray bytes";
    return std::string();
}

}  // namespace

// Walks the objects in file order and returns the first problem found.
std::string datafile_problem(const uint8_t* data, size_t size) {
    Reader in{data, size};
    uint32_t magic, datafile_magic, count;
    if (!in.u32(magic) || !in.u32(datafile_magic)) return "the file is too short for a datafile";
    if (magic == PACKED_MAGIC) return "compressed datafiles are not read";
    if (magic != UNPACKED_MAGIC || datafile_magic != DATAFILE_MAGIC) return "the file is not an Allegro datafile";
    if (!in.u32(count)) return "the object count is cut off";
    if (count == 0) return "the datafile holds no objects";
    // Each object needs at least 12 bytes (type and two sizes), so 100 bytes left allow at most 8
    // objects.
    if (count > DATAFILE_MAX_OBJECTS || count > in.left() / 12)
        return "the datafile claims " + std::to_string(count) + " objects, more than it can hold";
    for (uint32_t i = 0; i < count; ++i) {
        const std::string object = "object " + std::to_string(i);
        uint32_t type;
        // Properties come before an object's type: words are read until one is not PROPERTY, and
        // that word is the type.
        for (;;) {
            if (!in.u32(type)) return object + " is missing: the file ends first";
            if (type != PROPERTY) break;
            uint32_t property_type, property_size;
            if (!in.u32(property_type) || !in.u32(property_size) || !in.skip(property_size))
                return object + ": a property runs past the end of the file";
            // Allegro ends its list of properties at the type DAT_END: a
            // property of that type is cut off the list and its text lost.
            if (property_type == PROPERTY_LIST_END)
                return object + ": a property of type " + type_text(property_type) + " (the end of the list)";
        }
        uint32_t stored, unpacked;
        if (!in.u32(stored) || !in.u32(unpacked)) return object + ": its header is cut off";
        // The top bit of the stored size marks a compressed object.
        if (stored & 0x80000000u) return object + " is compressed, which is not read";
        if (stored != unpacked) return object + ": its two sizes disagree";
        // This check keeps body, and the skip below, inside the file.
        if (stored > in.left())
            return object + " runs past the end of the file (" + std::to_string(stored) + " bytes, " +
                   std::to_string(in.left()) + " left)";
        // body sees only this object's stored bytes, so its checks cannot read into the next
        // object.
        Reader body{data + in.at, stored};
        std::string problem;
        if (type == TYPE_BITMAP)
            problem = bitmap_problem(body);
        else if (type == TYPE_FONT)
            problem = font_problem(body);
        else if (type != TYPE_DATA)
            problem = "its type " + type_text(type) + " is not one that is read";
        if (!problem.empty()) return object + ": " + problem;
        in.skip(stored);
    }
    return std::string();
}

std::string datafile_file_problem(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened passes, and the later load fails the ordinary way.
    if (!f) return std::string();
    struct stat st;
    std::string problem;
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "the datafile is not a plain file";
    } else if (static_cast<uint64_t>(st.st_size) > DATAFILE_MAX_BYTES) {
        problem = "the datafile is larger than " + std::to_string(DATAFILE_MAX_BYTES >> 20) + " MB";
    } else {
        std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
        // An empty file reads nothing; with size 0, datafile_problem fails at its first read ("too
        // short") and never touches the data pointer.
        size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
        problem = datafile_problem(bytes.data(), got);
    }
    std::fclose(f);
    return problem;
}
