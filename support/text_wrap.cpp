#include "support/text_wrap.h"

namespace {

constexpr const char* ELLIPSIS = "...";

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the longest start of `word` (ending on a character
// boundary) that fits, preferring to end just after a '/'; at least one
// character, so every call makes progress.
size_t fitting_start(const std::string& word, int width, const TextWidth& measure) {
    size_t best = 0, best_slash = 0;
    for (size_t end = 1; end <= word.size(); ++end) {
        if (end < word.size() && continuation_byte(word[end])) continue;
        if (measure(word.substr(0, end)) > width) break;
        best = end;
        if (word[end - 1] == '/') best_slash = end;
    }
    if (best == 0) {
        best = 1;
        while (best < word.size() && continuation_byte(word[best])) ++best;
        return best;
    }
    // A break after a slash is kept unless it would leave the line mostly empty.
    if (best_slash > 0 && best_slash * 2 >= best && best < word.size()) return best_slash;
    return best;
}

// "..." and the longest end of `text` that fits after it, starting on a
// character boundary, after a blank or a '/' when one is near.
std::string ellipsis_and_end(const std::string& text, int width, const TextWidth& measure) {
    size_t best = text.size();
    for (size_t start = text.size(); start-- > 0;) {
        if (continuation_byte(text[start])) continue;
        if (measure(ELLIPSIS + text.substr(start)) > width) break;
        best = start;
    }
    // Start on a word or a path part when that gives up less than half.
    for (size_t at = best; at < text.size(); ++at) {
        if ((text[at] == ' ' || text[at] == '/') && (at + 1 - best) * 2 < text.size() - best) {
            best = at + 1;
            break;
        }
    }
    return ELLIPSIS + text.substr(best);
}

// The longest text wrap_text measures: a longer message is cut here first.
constexpr size_t LONGEST_TEXT = 2000;

}  // namespace

std::vector<std::string> wrap_text(const std::string& whole_text, int width, const TextWidth& measure, int max_lines) {
    std::vector<std::string> lines;
    if (max_lines < 1) return lines;
    std::string text = whole_text.substr(0, LONGEST_TEXT);
    while (!text.empty() && continuation_byte(text.back())) text.pop_back();
    std::string current;
    bool cut = false;
    auto finish_line = [&]() {
        lines.push_back(current);
        current.clear();
    };
    size_t at = 0;
    while (at < text.size() && !cut) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n')) {
            if (text[at] == '\n' && !current.empty()) finish_line();
            ++at;
        }
        if (at >= text.size()) break;
        if (static_cast<int>(lines.size()) >= max_lines) {
            cut = true;
            break;
        }
        size_t end = text.find_first_of(" \n", at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end;
        while (!word.empty()) {
            const std::string joined = current.empty() ? word : current + " " + word;
            if (measure(joined) <= width) {
                current = joined;
                word.clear();
            } else if (!current.empty()) {
                finish_line();
            } else {
                const size_t take = fitting_start(word, width, measure);
                current = word.substr(0, take);
                word.erase(0, take);
                if (!word.empty()) finish_line();
            }
            if (static_cast<int>(lines.size()) >= max_lines) {
                cut = true;
                break;
            }
        }
    }
    if (!cut && !current.empty()) lines.push_back(current);
    if (cut) {
        // The last line gives way to the text's end; with a single line the
        // start is what the reader sees first, so it keeps the start.
        if (max_lines == 1) {
            std::string line = lines.front();
            while (!line.empty() && measure(line + ELLIPSIS) > width) {
                line.pop_back();
                while (!line.empty() && continuation_byte(line.back())) line.pop_back();
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines = {line + ELLIPSIS};
            return lines;
        }
        lines.resize(static_cast<size_t>(max_lines - 1));
        size_t used = 0;
        for (const std::string& l : lines) {
            const size_t found = text.find(l, used);
            used = found == std::string::npos ? used : found + l.size();
        }
        std::string rest = text.substr(used);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\n')) rest.erase(0, 1);
        for (char& c : rest)
            if (c == '\n') c = ' ';
        lines.push_back(ellipsis_and_end(rest, width, measure));
    }
    return lines;
}
