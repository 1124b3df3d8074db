#pragma once
// The one seam for every blocking wait. Message boxes, error boxes, the
// start-up wait and the results prompt all end up here, so tests and
// headless runs answer them at once instead of hanging.
#include <string>
#include <vector>

// Waits for a key (readkey) after a box showing `text` was drawn. Headless:
// prints "message: TEXT" on standard output and returns at once.
// Two-line boxes pass their lines joined with " | ".
void wait_for_key(const std::string& text);

// Blocks until a fresh press of an action key or joystick button 0-3 (a key
// held when the wait starts must be released and pressed again).
// Headless: prints "message: TEXT" when text is not empty and returns at once.
void wait_for_button(const std::string& text = "");

// Every text that was waited on, in order (tests read and clear it).
extern std::vector<std::string> wait_log;
