#pragma once
// Checks the structure of an Allegro datafile before Allegro loads it.
// Allegro's datafile loader trusts every count and size it reads: a file cut
// in half or a valid header followed by garbage crashes it. The check walks
// the whole file the way the loader will and accepts only what the loader
// reads safely: an uncompressed datafile whose objects are plain data,
// bitmaps and mono fonts of the new format, each exactly inside the file.
#include <cstddef>
#include <cstdint>
#include <string>

// Most objects one datafile may hold.
constexpr uint32_t DATAFILE_MAX_OBJECTS = 4096;
// Largest datafile that is read at all.
constexpr uint64_t DATAFILE_MAX_BYTES = 64u << 20;

// Empty when Allegro may load these bytes as a datafile, otherwise the
// reason in words ("object 3 runs past the end of the file").
std::string datafile_problem(const uint8_t* data, size_t size);

// The same for the file at `path`. Empty also when the file cannot be opened
// (Allegro's own "not found" handling then applies).
std::string datafile_file_problem(const std::string& path);
