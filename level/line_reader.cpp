/*
 * Splits level text held in memory into lines and reads numbers from them the way the C library
 * does, with decimals kept finite; it also loads a whole file into a string. LineReader::next
 * copies each line into the Line's own fixed buffer and moves pos past the line feed, so a
 * LineReader only views its text and that text must outlive it.
 */
#include "level/line_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr double DECIMAL_LIMIT = 1e9;
}

int32_t read_int(const char* s) {
    // strtol saturates on overflow; the conversion to 32 bits then wraps.
    long v = std::strtol(s, nullptr, 10);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(v)));
}

float read_decimal(const char* s) {
    double v = std::strtod(s, nullptr);
    // NaN and the infinities read as 0; then e.g. "1e12" is held to 1e9 and "-5e10" to -1e9.
    if (!std::isfinite(v)) return 0.0f;
    if (v > DECIMAL_LIMIT) v = DECIMAL_LIMIT;
    if (v < -DECIMAL_LIMIT) v = -DECIMAL_LIMIT;
    return static_cast<float>(v);
}

// Past the end gives 0 without reading; at exactly length the buffer would hold only its NUL
// anyway.
int32_t Line::int_from(size_t from) const { return from < length ? read_int(text + from) : 0; }

float Line::decimal_from(size_t from) const { return from < length ? read_decimal(text + from) : 0.0f; }

std::string Line::quoted() const {
    std::string_view v = view();
    size_t first = v.find('"');
    size_t last = v.rfind('"');
    // One quote or none gives empty text; e.g. a"b"c gives b, and "x" "y" gives x" "y, everything
    // between the outermost quotes.
    if (first == std::string_view::npos || last == first) return {};
    return std::string(v.substr(first + 1, last - first - 1));
}

bool LineReader::next(Line& line) {
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    // An unterminated last line runs to the end of the text.
    size_t next_pos = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    size_t len = end - pos;
    if (len > 0 && text[pos + len - 1] == '\r') --len;
    // The cut happens after the CR is dropped, and pos still moves to next_pos, so the tail of a
    // long line is skipped.
    if (len > LINE_MAX_CHARS) len = LINE_MAX_CHARS;
    text.copy(line.text, len, pos);
    line.text[len] = '\0';
    line.length = len;
    pos = next_pos;
    return true;
}

bool read_whole_file(const std::string& resolved_path, std::string& out) {
    std::FILE* f = std::fopen(resolved_path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    // Read straight into the string, sized from the file where it has a size.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0) out.reserve(static_cast<size_t>(size));
        std::rewind(f);
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    // Only a read error fails; reaching the end of the file stops the loop normally.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}
