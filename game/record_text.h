#pragma once
// The reading the run files share (replays and ghost tracks): lines of
// blank-separated words, and whole numbers checked against their range.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The next line of `text` from `at`, which moves past it; a carriage return
// before the line feed is dropped. False once `at` is at the end.
bool next_record_line(std::string_view text, size_t& at, std::string& line);

// The words of one line, split on blanks.
std::vector<std::string> words_of(const std::string& line);

// A whole number written in decimal with an optional leading '-', from low
// to high; false (value untouched) for anything else.
bool whole_number(const std::string& text, long long low, long long high, long long& value);
