#pragma once
// Replacing a file so that a failed save never loses the old one: the new
// text goes to a temporary file in the same folder, which is renamed over
// the old file only once it was written completely.
#include <sys/types.h>

#include <string>

// False when the file could not be written; the old file is then untouched
// and no temporary file is left behind, and `reason` (when given) receives
// why in the system's words ("No space left on device", "Read-only file
// system", "Permission denied"). A file whose permissions forbid writing is
// never replaced ("the file is read-only"), even where the folder would
// allow it.
bool save_file_replacing(const std::string& path, const std::string& text, std::string* reason = nullptr);

// The write call used for the temporary file (tests put a failing one here).
using SaveWriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
extern SaveWriteFunction save_write_function;
