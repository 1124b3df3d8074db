#pragma once
// The campaign: the ordered list of level files from the world file, and
// the operations that pick and start a level from it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WorldEntry {
    int32_t number = 0;  // kept, not used to order or find levels
    std::string file;    // below "levels and maps/"
};

struct World {
    std::string title;
    std::vector<WorldEntry> levels;
    int32_t current_level_index = -1;
};

extern World world;

// The world file; its entries name files in LEVEL_FOLDER.
constexpr const char* WORLD_FILE = "levels and maps/world1.gw2";

// 0 read, 1 the file cannot be opened (message, empty World).
int read_world(const std::string& path);
// The same reader over text already in memory.
void read_world_text(World& w, std::string_view text);

// Plays the first level of the list.
int start_world();
// Plays the next level; after the last one the last is played again, and
// after a level the world does not list (index -1) the first one.
int next_level();
// Starts the level at current_level_index: 0 started, 1 index out of range,
// 2 the list is empty, 3 the level file cannot be read or its name leads
// outside the level folder (message; current_level_index and the level in
// play are then left as they were).
int load_current_level();
