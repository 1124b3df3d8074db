#pragma once
// The framed two-line box drawn straight onto the screen when a level, map
// or save fails.
#include <string>

// Draws the box with `headline` and the path in double quotes, then waits
// for a key.
void error_box(const std::string& headline, const std::string& path);
