#pragma once
// Replacing a file so that a failed save never loses the old one: the new
// text goes to a temporary file in the same folder, which is renamed over
// the old file only once it was written completely.
#include <sys/types.h>

#include <string>

// False when the file could not be written; the old file is then untouched
// and no temporary file is left behind.
bool save_file_replacing(const std::string& path, const std::string& text);

// The write call used for the temporary file (tests put a failing one here).
using SaveWriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
extern SaveWriteFunction save_write_function;
