#pragma once
// UTF-8 checks for text that comes from files.
#include <string>
#include <string_view>

// Is the text well-formed UTF-8? Allegro reads file names and texts as UTF-8
// and runs past the end of a string that breaks off inside a sequence, so no
// name from a file reaches it unchecked.
bool valid_utf8(std::string_view text);
// The text with every byte that is not part of a well-formed UTF-8 sequence
// replaced by '?', safe to draw and to show in a message.
std::string printable_utf8(std::string_view text);
