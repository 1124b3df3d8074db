// datafile: builds an Allegro 4 datafile (uncompressed) from a text list of
// objects (see data/README.md).
//
//   datafile SOURCE.dat.datafile OUTPUT.dat
//
// Each line of the list is one object, numbered from 0 in the order given:
//   bitmap NAME FILE   pixel art text (the `px` format), stored as a 16-bit bitmap
//   font   NAME FILE   glyph grids, stored as a one-bit (mono) font
//   data   NAME FILE   the file's bytes as they are
// NAME is stored as the object's NAME property. Any fault prints
// "FILE:LINE: what is wrong" and exits with status 1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/pixel_art.h"

namespace {

using pixel_art::trim;
using pixel_art::where;

// Packs four characters into one number with the first in the top byte. put32 then writes them
// back in their written order, so id('A','L','L','.') lands in the file as A, L, L, '.'.
constexpr uint32_t id(char a, char b, char c, char d) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(d));
}

// Allegro's file magic for an uncompressed packfile and the datafile magic.
constexpr uint32_t nopack_magic = 0x736C682E;
constexpr uint32_t datafile_magic = id('A', 'L', 'L', '.');
constexpr uint32_t type_bitmap = id('B', 'M', 'P', ' ');
constexpr uint32_t type_font = id('F', 'O', 'N', 'T');
constexpr uint32_t type_data = id('D', 'A', 'T', 'A');
constexpr uint32_t property_magic = id('p', 'r', 'o', 'p');
constexpr uint32_t property_name = id('N', 'A', 'M', 'E');

// read_font rejects any font that lacks a code from 32 to 126. It still accepts glyphs for other
// codes from 1 to 255.
constexpr int first_char = 32;  // every font holds at least the printable ASCII set
constexpr int last_char = 126;
// This is the limit read_font checks for both the height and the width of each glyph.
constexpr int max_glyph_side = 255;

// Datafile numbers are big-endian.
void put16(std::string& b, uint32_t v) {
    // This writes the high byte first and keeps only the low 16 bits: put16(b, 0x1234) appends
    // 0x12, then 0x34.
    b += static_cast<char>((v >> 8) & 0xff);
    b += static_cast<char>(v & 0xff);
}
void put32(std::string& b, uint32_t v) {
    // Splits the value into halves, high half first, so 0x11223344 becomes 11 22 33 44.
    put16(b, v >> 16);
    put16(b, v & 0xffff);
}

// width is the length of every row, and rows holds exactly the font's height of them.
struct Glyph {
    int width = 0;
    std::vector<std::string> rows;
};

// std::map keeps the codes in ascending order, and font_object relies on that to find runs of
// consecutive codes.
struct Font {
    int height = 0;
    int spacing = 0;
    std::map<int, Glyph> glyphs;
};

// "A" is the character itself, "space" is 32, and two or more digits are a
// character code ("65").
bool parse_char(const std::string& text, int& code) {
    // A single character is taken as itself, so "5" is code 53. A code of one digit needs a
    // leading zero, as in "05".
    if (text.size() == 1) {
        code = static_cast<unsigned char>(text[0]);
        return true;
    }
    if (text == "space") {
        code = 32;
        return true;
    }
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be digits, with nothing after them. The code must be 1 to 255, so an
    // empty text, which strtol reads as 0, fails too.
    if (*end != '\0' || v < 1 || v > 255) return false;
    code = static_cast<int>(v);
    return true;
}

bool parse_int(const std::string& text, int low, int high, int& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // An empty text must be refused here because strtol reads it as 0 with end at '\0', which
    // would pass when low is 0, as it is for spacing.
    if (text.empty() || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// Glyph grids: `height N`, optional `spacing N`, then per character a
// `char C` line followed by exactly N rows of `#` (ink) and `.` (paper).
bool read_font(const std::string& path, Font& font, std::string& error) {
    std::vector<std::string> lines;
    if (!pixel_art::read_lines(path, lines)) {
        error = path + ": cannot read the file";
        return false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        int line = static_cast<int>(i + 1);
        std::string t = trim(lines[i]);
        // Glyph rows that begin with '#' never reach this check, because the glyph branch consumes
        // them and skips past them.
        if (t.empty() || t[0] == '#') continue;
        size_t space = t.find_first_of(" \t");
        std::string word = t.substr(0, space);
        // rest is the trimmed remainder after the first word, or empty when the line is one word.
        std::string rest = space == std::string::npos ? std::string() : trim(t.substr(space));
        if (word == "height") {
            // height may be given again, but only before the first glyph: each stored glyph
            // already holds that many rows.
            if (!font.glyphs.empty() || !parse_int(rest, 1, max_glyph_side, font.height)) {
                error = where(path, line) + "`height N` (1 to 255) must come before the first glyph";
                return false;
            }
        } else if (word == "spacing") {
            if (!parse_int(rest, 0, 16, font.spacing)) {
                error = where(path, line) + "`spacing` must be a whole number from 0 to 16";
                return false;
            }
        } else if (word == "char") {
            int code;
            if (!parse_char(rest, code)) {
                error = where(path, line) + "`char` takes one character, `space` or a code from 1 to 255";
                return false;
            }
            if (font.height == 0) {
                error = where(path, line) + "`height N` must come before the first glyph";
                return false;
            }
            if (font.glyphs.count(code)) {
                error = where(path, line) + "character " + std::to_string(code) + " is defined twice";
                return false;
            }
            Glyph glyph;
            // The next height lines are taken as rows, trimmed only on the right. Leading spaces
            // therefore fail the `#.` check.
            for (int r = 0; r < font.height; ++r) {
                size_t at = i + 1 + static_cast<size_t>(r);
                if (at >= lines.size()) {
                    error = where(path, line) + "the glyph needs " + std::to_string(font.height) + " rows";
                    return false;
                }
                std::string row = pixel_art::trim_right(lines[at]);
                if (row.find_first_not_of("#.") != std::string::npos) {
                    error = where(path, static_cast<int>(at + 1)) + "glyph rows hold only `#` and `.`";
                    return false;
                }
                // Every row must match the first row's width. A glyph whose rows are all empty is
                // accepted with width 0.
                if (r > 0 && static_cast<int>(row.size()) != glyph.width) {
                    error = where(path, static_cast<int>(at + 1)) + "row is " + std::to_string(row.size()) +
                            " wide but the glyph's first row is " + std::to_string(glyph.width);
                    return false;
                }
                if (row.size() > static_cast<size_t>(max_glyph_side)) {
                    error = where(path, static_cast<int>(at + 1)) + "glyph wider than 255";
                    return false;
                }
                glyph.width = static_cast<int>(row.size());
                glyph.rows.push_back(row);
            }
            font.glyphs[code] = glyph;
            // This moves past the glyph's rows; the loop's ++i then goes to the line after them.
            // Without it, rows starting with '#' would be skipped as comments and rows starting
            // with '.' would be reported as unknown words.
            i += static_cast<size_t>(font.height);
        } else {
            error = where(path, line) + "expected `height`, `spacing` or `char`, got \"" + t + "\"";
            return false;
        }
    }
    // The missing codes are listed as the characters themselves. The error points at the file's
    // last line.
    std::string missing;
    for (int c = first_char; c <= last_char; ++c)
        if (!font.glyphs.count(c)) missing += static_cast<char>(c);
    if (!missing.empty()) {
        error = where(path, static_cast<int>(lines.size())) + "missing characters: " + missing;
        return false;
    }
    return true;
}

// The font object: "new" format (size 0), one mono range per run of
// consecutive codes; each glyph is its width, height and rows of bits,
// leftmost pixel in the top bit, every row padded to whole bytes.
std::string font_object(const Font& font) {
    // This collects runs of consecutive codes from the map's ascending order. Glyphs for 32..126
    // plus 160 give the ranges {32,126} and {160,160}.
    std::vector<std::pair<int, int>> ranges;
    for (const auto& [code, glyph] : font.glyphs) {
        if (!ranges.empty() && ranges.back().second == code - 1)
            ranges.back().second = code;
        else
            ranges.push_back({code, code});
    }
    std::string b;
    // A first field of 0 marks the "new" font format. The number of ranges follows it.
    put16(b, 0);
    put16(b, static_cast<uint32_t>(ranges.size()));
    for (const auto& [start, end] : ranges) {
        b += static_cast<char>(1);  // one bit per pixel
        put32(b, static_cast<uint32_t>(start));
        put32(b, static_cast<uint32_t>(end));
        for (int code = start; code <= end; ++code) {
            const Glyph& glyph = font.glyphs.at(code);
            // Spacing widens the stored glyph with blank columns on its right, and each row's
            // bytes are sized for that wider width. With width 5 and spacing 1 the width is 6, one
            // byte per row. With width 7 and spacing 2 it is 9, two bytes per row.
            int width = glyph.width + font.spacing;
            put16(b, static_cast<uint32_t>(width));
            put16(b, static_cast<uint32_t>(font.height));
            for (const std::string& row : glyph.rows) {
                std::vector<uint8_t> bytes(static_cast<size_t>((width + 7) / 8), 0);
                for (size_t x = 0; x < row.size(); ++x)
                    if (row[x] == '#') bytes[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                b.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            }
        }
    }
    return b;
}

// A 16-bit bitmap object: depth, width, height (big-endian like every
// number of the file), then 5.6.5 pixels, which Allegro reads little-endian.
std::string bitmap_object(const pixel_art::Picture& pic) {
    std::string b;
    put16(b, 16);
    put16(b, static_cast<uint32_t>(pic.width));
    put16(b, static_cast<uint32_t>(pic.height));
    for (uint8_t index : pic.pixels) {
        const pixel_art::Colour& c = pic.palette[index];
        // This keeps the top 5, 6 and 5 bits of red, green and blue. For (255, 128, 64): 31<<11 |
        // 32<<5 | 8 = 0xFC08, written as 0x08, then 0xFC.
        uint32_t pixel = ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
        b += static_cast<char>(pixel & 0xff);
        b += static_cast<char>(pixel >> 8);
    }
    return b;
}

// Each object is a NAME property (the "prop" tag, "NAME", the name's length, then its bytes with
// no terminator), then the type tag. The body size comes next, written twice, which is the same
// length because nothing is compressed, and the body follows.
void append_object(std::string& out, const std::string& name, uint32_t type, const std::string& body) {
    put32(out, property_magic);
    put32(out, property_name);
    put32(out, static_cast<uint32_t>(name.size()));
    out += name;
    put32(out, type);
    put32(out, static_cast<uint32_t>(body.size()));
    put32(out, static_cast<uint32_t>(body.size()));
    out += body;
}

}  // namespace

// Objects are built one by one into `objects` while being counted. The header goes in front of
// them only once every line has passed, so any fault exits before the output is opened.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: datafile SOURCE.dat.datafile OUTPUT.dat\n");
        return 1;
    }
    std::string source = argv[1];
    std::vector<std::string> lines;
    if (!pixel_art::read_lines(source, lines)) {
        std::fprintf(stderr, "%s: cannot read the file\n", source.c_str());
        return 1;
    }
    std::string folder = pixel_art::folder_of(source);
    std::string objects;
    uint32_t count = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        int line = static_cast<int>(i + 1);
        std::string t = trim(lines[i]);
        if (t.empty() || t[0] == '#') continue;
        // The widths in the format string keep each field inside its array. `extra` catches a
        // fourth word, so the line must give exactly three.
        char kind[16] = {}, name[128] = {}, file[512] = {}, extra[2] = {};
        if (std::sscanf(t.c_str(), "%15s %127s %511s %1s", kind, name, file, extra) != 3) {
            std::fprintf(stderr, "%s%s\n", where(source, line).c_str(), "expected `bitmap|font|data NAME FILE`");
            return 1;
        }
        // FILE is resolved relative to the folder of the list, not the working directory.
        std::string path = pixel_art::join_path(folder, file);
        std::string kind_s = kind, error, body;
        uint32_t type;
        if (kind_s == "bitmap") {
            pixel_art::Picture pic;
            if (!pixel_art::read_picture(path, pic, error)) {
                // count is the zero-based index of the object that failed, matching the numbering
                // in the list.
                std::fprintf(stderr, "%s\n%s(object %u)\n", error.c_str(), where(source, line).c_str(), count);
                return 1;
            }
            type = type_bitmap;
            body = bitmap_object(pic);
        } else if (kind_s == "font") {
            Font font;
            if (!read_font(path, font, error)) {
                std::fprintf(stderr, "%s\n%s(object %u)\n", error.c_str(), where(source, line).c_str(), count);
                return 1;
            }
            type = type_font;
            body = font_object(font);
        } else if (kind_s == "data") {
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "%scannot read \"%s\"\n", where(source, line).c_str(), path.c_str());
                return 1;
            }
            // The file's bytes are copied exactly as they are, and an empty file gives an empty
            // body.
            body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            type = type_data;
        } else {
            std::fprintf(stderr, "%sunknown object kind `%s` (bitmap, font or data)\n", where(source, line).c_str(),
                         kind);
            return 1;
        }
        append_object(objects, name, type, body);
        ++count;
    }
    // A list that holds only comments or blank lines is an error, not an empty datafile.
    if (count == 0) {
        std::fprintf(stderr, "%s: the list holds no objects\n", source.c_str());
        return 1;
    }
    // The header is the packfile magic, the datafile magic and the object count, followed by the
    // objects in list order.
    std::string out;
    put32(out, nopack_magic);
    put32(out, datafile_magic);
    put32(out, count);
    out += objects;
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    // The stream state is checked after close, so a failed write or close is caught, and the
    // partial output file is removed.
    if (!file) {
        std::fprintf(stderr, "%s: cannot write the file\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
