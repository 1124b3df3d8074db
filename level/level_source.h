#pragma once
// The level compiler: turns a readable level source (see data/README.md,
// "Level sources") into the text of a .lv2 level file.
//
// A source gives the level-wide settings and doors as short lines and every
// map as a character grid with a legend: each character stands for the tile
// pictures of the three drawing layers, the cell's boundary code and
// optionally what stands on it (the bear's start, an enemy, an item, the
// place a door leads to). A look file, pulled in with "include", holds the
// legend and the backgrounds shared by every level of one look; it is found
// beside the file that includes it.
//
// The build makes the campaign's levels with it (tools/lvl) and players run
// it as `pawbrawl --compile-level SOURCE OUTPUT`; both give the same bytes.
// Nothing here needs the rest of the game, so the build tool links it alone.
#include <functional>
#include <string>
#include <vector>

// Reads the whole text of a source or look file; false when it cannot be read.
using SourceFileReader = std::function<bool(const std::string& path, std::string& text)>;

// The file system's reader (paths as given, relative to the working folder).
bool read_source_file(const std::string& path, std::string& text);

struct CompiledLevel {
    std::string text;                     // the .lv2 file; empty when there are faults
    std::vector<std::string> faults;      // "FILE:LINE: what is wrong", in the order found
    std::vector<std::string> files_read;  // the source and every look it included
};

// Compiles the source at `path` and the looks it includes, read through
// `read`. Every fault found while reading is listed (up to 20); the grids
// are only laid out once the lines read well, and their first fault ends it.
CompiledLevel compile_level_source(const std::string& path, const SourceFileReader& read = read_source_file);

// --compile-level SOURCE OUTPUT: compiles and writes OUTPUT atomically (a
// failed write leaves any old file as it was). Faults go to standard error
// as "FILE:LINE: what". Returns 0 written, 1 faults in the source (nothing
// written), 2 the source cannot be read or the output cannot be written
// (also when OUTPUT is SOURCE itself).
int compile_level_command(const std::string& source, const std::string& output);
