#pragma once
// Line-by-line reading of the level and world text files held in memory, and
// the number reading they share.
//
// A line ends with a line feed; a carriage return before it is dropped, so
// CR LF and LF files read alike. A line holds at most 255 characters: the
// rest of a longer line is discarded, never read as a line of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/utf8.h"

constexpr size_t LINE_MAX_CHARS = 255;

struct Line {
    char text[LINE_MAX_CHARS + 1] = {};  // always NUL-terminated
    size_t length = 0;

    bool empty() const { return length == 0; }
    std::string_view view() const { return {text, length}; }
    // Does the line begin with `prefix`?
    bool starts_with(std::string_view prefix) const {
        return length >= prefix.size() && view().compare(0, prefix.size(), prefix) == 0;
    }
    // The text from position `from` on (empty past the end).
    std::string_view rest(size_t from) const { return from < length ? view().substr(from) : std::string_view(); }
    // atoi of the text from position `from` on (0 past the end).
    int32_t int_from(size_t from) const;
    // atof of the text from position `from` on, kept finite (see read_decimal).
    float decimal_from(size_t from) const;
    // The text between the first and the last double quote (empty with fewer than two).
    std::string quoted() const;
};

struct LineReader {
    std::string_view text;
    size_t pos = 0;

    explicit LineReader(std::string_view t) : text(t) {}
    bool at_end() const { return pos >= text.size(); }
    // Reads the next line; false at the end of the text.
    bool next(Line& line);
};

// atoi: leading white space, an optional sign, decimal digits; stops at the
// first other character; no digits give 0. Out-of-range values wrap the way
// the C library's conversion through long does.
int32_t read_int(const char* s);
// atof, except that a value that is not finite reads as 0 and huge values are
// held to +-1e9, so a hostile file cannot put infinities into positions.
float read_decimal(const char* s);

// Whole file as bytes, opened in binary; false when it cannot be opened.
bool read_whole_file(const std::string& resolved_path, std::string& out);
