#pragma once
// Pixel art written as text, shared by the `px` and `datafile` tools.
//
//   # a comment
//   palette ../../palettes/bears.pal   shared colours (same `C RRGGBB` lines)
//   o 4a2c10                            character `o` is colour #4a2c10
//   scale 2                             every pixel becomes 2 x 2
//   pixels                              the grid follows, one row per line
//   ..oo..
//   .oooo.
//
// `.` is predefined as the mask colour magenta (ff00ff). Errors are returned
// as "FILE:LINE: what is wrong" so the build stops with a message that
// points at the offending line.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace pixel_art {

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

constexpr Colour mask_colour{255, 0, 255};
constexpr int max_scale = 16;
constexpr int max_side = 4096;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Colour> palette;  // index 0 is always the mask colour
    std::vector<uint8_t> pixels;  // width * height palette indices, row by row
};

inline std::string trim_right(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

inline std::string trim(const std::string& s) {
    size_t a = 0;
    while (a < s.size() && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    return trim_right(s.substr(a));
}

inline bool read_lines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return true;
}

inline std::string folder_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

inline std::string join_path(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/' || folder.empty()) return name;
    return folder + name;
}

inline std::string where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// Parses "RRGGBB" (exactly six hex digits).
inline bool parse_hex_colour(const std::string& text, Colour& out) {
    if (text.size() != 6) return false;
    unsigned v[6];
    for (int i = 0; i < 6; ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (c >= '0' && c <= '9')
            v[i] = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v[i] = static_cast<unsigned>(c - 'a' + 10);
        else
            return false;
    }
    out = {static_cast<uint8_t>(v[0] * 16 + v[1]), static_cast<uint8_t>(v[2] * 16 + v[3]),
           static_cast<uint8_t>(v[4] * 16 + v[5])};
    return true;
}

// A colour definition line: one printable non-blank character, blanks, RRGGBB.
// Returns false with `error` set when the line is not a valid definition.
inline bool parse_definition(const std::string& line, char& ch, Colour& colour, std::string& error) {
    std::string t = trim(line);
    if (t.size() < 2 || !std::isspace(static_cast<unsigned char>(t[1]))) {
        error = "expected `C RRGGBB`, `palette FILE`, `scale N` or `pixels`, got \"" + t + "\"";
        return false;
    }
    ch = t[0];
    if (!std::isgraph(static_cast<unsigned char>(ch))) {
        error = "a palette character must be printable and not blank";
        return false;
    }
    std::string hex = trim(t.substr(1));
    if (!parse_hex_colour(hex, colour)) {
        error = "bad colour \"" + hex + "\" for '" + std::string(1, ch) + "' (want six hex digits RRGGBB)";
        return false;
    }
    return true;
}

using ColourTable = std::map<char, Colour>;

// Reads a shared palette file of `C RRGGBB` lines and `#` comments.
inline bool read_palette_file(const std::string& path, ColourTable& table, std::string& error) {
    std::vector<std::string> lines;
    if (!read_lines(path, lines)) {
        error = "cannot read palette file \"" + path + "\"";
        return false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string t = trim(lines[i]);
        if (t.empty() || t[0] == '#') continue;
        char ch;
        Colour c;
        std::string why;
        if (!parse_definition(t, ch, c, why)) {
            error = where(path, static_cast<int>(i + 1)) + why;
            return false;
        }
        table[ch] = c;
    }
    return true;
}

// Parses pixel-art text. `lines` are the file's lines, `file` its name for
// messages and `folder` the folder palette paths are relative to.
// `first_line` is the line number of lines[0] (pieces embedded in other files).
inline bool parse_picture(const std::vector<std::string>& lines, const std::string& file, const std::string& folder,
                          Picture& out, std::string& error, int first_line = 1) {
    ColourTable table;
    table['.'] = mask_colour;
    int scale = 1;
    size_t i = 0;
    bool grid_started = false;
    int pixels_line = 0;
    for (; i < lines.size(); ++i) {
        int line_no = static_cast<int>(i) + first_line;
        std::string t = trim(lines[i]);
        if (t.empty() || t[0] == '#') continue;
        size_t space = t.find_first_of(" \t");
        std::string word = t.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : trim(t.substr(space));
        if (word == "pixels") {
            if (!rest.empty()) {
                error = where(file, line_no) + "nothing may follow `pixels` on its line";
                return false;
            }
            grid_started = true;
            pixels_line = line_no;
            ++i;
            break;
        }
        if (word == "palette") {
            if (rest.empty()) {
                error = where(file, line_no) + "`palette` needs a file name";
                return false;
            }
            std::string why;
            if (!read_palette_file(join_path(folder, rest), table, why)) {
                error = where(file, line_no) + why;
                return false;
            }
            continue;
        }
        if (word == "scale") {
            char* end = nullptr;
            long n = std::strtol(rest.c_str(), &end, 10);
            if (rest.empty() || *end != '\0' || n < 1 || n > max_scale) {
                error = where(file, line_no) + "scale must be a whole number from 1 to " + std::to_string(max_scale) +
                        ", got \"" + rest + "\"";
                return false;
            }
            scale = static_cast<int>(n);
            continue;
        }
        char ch;
        Colour c;
        std::string why;
        if (!parse_definition(t, ch, c, why)) {
            error = where(file, line_no) + why;
            return false;
        }
        table[ch] = c;
    }
    if (!grid_started) {
        error = where(file, static_cast<int>(lines.size()) + first_line - 1) + "no `pixels` line";
        return false;
    }

    // The grid: rows up to the first blank line (or the end).
    std::vector<std::string> rows;
    std::vector<int> row_lines;
    for (; i < lines.size(); ++i) {
        std::string row = trim_right(lines[i]);
        if (row.empty()) break;
        rows.push_back(row);
        row_lines.push_back(static_cast<int>(i) + first_line);
    }
    for (; i < lines.size(); ++i) {
        std::string t = trim(lines[i]);
        if (!t.empty() && t[0] != '#') {
            error =
                where(file, static_cast<int>(i) + first_line) + "text after the end of the grid (a blank line ends it)";
            return false;
        }
    }
    if (rows.empty()) {
        error = where(file, pixels_line) + "the grid after `pixels` is empty";
        return false;
    }

    std::map<char, int> index_of;
    out = Picture{};
    out.palette.push_back(mask_colour);
    index_of['.'] = 0;
    size_t width = rows[0].size();
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != width) {
            error = where(file, row_lines[r]) + "row is " + std::to_string(rows[r].size()) +
                    " wide but the first row is " + std::to_string(width);
            return false;
        }
        for (size_t x = 0; x < width; ++x) {
            char ch = rows[r][x];
            if (index_of.count(ch)) continue;
            auto found = table.find(ch);
            if (found == table.end()) {
                error = where(file, row_lines[r]) + "undefined character '" + std::string(1, ch) + "' in column " +
                        std::to_string(x + 1);
                return false;
            }
            // Characters with the same colour as the mask share index 0.
            if (found->second == mask_colour) {
                index_of[ch] = 0;
                continue;
            }
            if (out.palette.size() >= 256) {
                error = where(file, row_lines[r]) + "more than 256 colours";
                return false;
            }
            index_of[ch] = static_cast<int>(out.palette.size());
            out.palette.push_back(found->second);
        }
    }
    if (width * scale > static_cast<size_t>(max_side) || rows.size() * scale > static_cast<size_t>(max_side)) {
        error = where(file, pixels_line) + "picture larger than " + std::to_string(max_side) + " pixels";
        return false;
    }
    out.width = static_cast<int>(width) * scale;
    out.height = static_cast<int>(rows.size()) * scale;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                static_cast<uint8_t>(index_of[rows[y / scale][x / scale]]);
    return true;
}

inline bool read_picture(const std::string& path, Picture& out, std::string& error) {
    std::vector<std::string> lines;
    if (!read_lines(path, lines)) {
        error = path + ": cannot read the file";
        return false;
    }
    return parse_picture(lines, path, folder_of(path), out, error);
}

}  // namespace pixel_art
