#pragma once
// Breaks a text into lines that fit a width, for any font: the caller says
// how wide a piece of text is. Lines break at blanks; a word wider than a
// line (a file's path) breaks after a '/' where it can and between
// characters where it cannot, never inside a UTF-8 sequence. Text that
// needs more than `max_lines` keeps its start and its end: the last line
// is "..." and as much of the text's end as fits (a path's file name, the
// end of a reason), so a line never runs past the width whatever the text
// holds.
#include <functional>
#include <string>
#include <vector>

using TextWidth = std::function<int(const std::string&)>;

std::vector<std::string> wrap_text(const std::string& text, int width, const TextWidth& measure, int max_lines);
