/*
 * Reads run-file text in three steps: a line at a time, each line split into words, each number
 * checked against a range.
 */
#include "game/record_text.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

bool next_record_line(std::string_view text, size_t& at, std::string& line) {
    if (at >= text.size()) return false;
    const size_t nl = text.find('\n', at);
    const bool last = nl == std::string_view::npos;
    line.assign(text.substr(at, last ? std::string_view::npos : nl - at));
    at = last ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool whole_number(const std::string& text, long long low, long long high, long long& value) {
    // Nineteen characters is the longest decimal a long long needs; errno catches the
    // nineteen-digit values that still overflow.
    if (text.empty() || text.size() > 19) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-' && text.size() > 1)) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}
