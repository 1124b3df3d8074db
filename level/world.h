#pragma once
// The campaign: the ordered list of level files from the world file. Playing
// its levels in turn is the game flow's (start_world, next_level and
// load_current_level in game/level_flow.h).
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
