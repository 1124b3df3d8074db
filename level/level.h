#pragma once
// The level-wide part of a level file (.lv2): title, times, doors, switches,
// enemy placements and items, and the one Level record that holds them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/enemy_types.h"

enum DoorType : int32_t {
    DOOR_NORMAL = 1,
    DOOR_LOCKED = 2,
    DOOR_UNLOCKED = 3,
    DOOR_LOCKED_SILVER = 4,
    DOOR_UNLOCKED_SILVER = 5,
    DOOR_LOCKED_SECRET = 6,
    DOOR_UNLOCKED_SECRET = 7,
    DOOR_EXIT_ONLY = 8,
};

// What opens a locked secret door. "fer of N" is 1000 + N, "chain of N" 2000 + N.
enum Solution : int32_t {
    SOLUTION_NONE = 0,
    SOLUTION_KILL_BEARS = 1,
    SOLUTION_COLLECT_JEWELS = 2,
    SOLUTION_TRIGGER_ALL = 3,
    SOLUTION_TRIGGER_ORDERED = 4,
    SOLUTION_FER_BASE = 1000,
    SOLUTION_CHAIN_BASE = 2000,
};

enum PowerUpKind : int32_t {
    POWERUP_HEART = 1,
    POWERUP_KEY = 2,
    POWERUP_SILVER_KEY = 3,
    POWERUP_SMALL_JEWEL = 4,
    POWERUP_MEDIUM_JEWEL = 5,
    POWERUP_LARGE_JEWEL = 6,
    POWERUP_GUN = 7,
    POWERUP_TURBO_JUMP = 8,
    POWERUP_RUNNING_SHOES = 9,
    POWERUP_ONE_UP = 10,
    POWERUP_DIAMOND = 11,
};

struct Door {
    int32_t number = -1;
    int32_t type = DOOR_NORMAL;
    int32_t new_map = 0;  // 0 = another place on the same map
    int32_t spawn_x = 0;
    int32_t spawn_y = 0;
    int32_t solution = SOLUTION_NONE;
    float camera_start_x = 0.0f;  // -1 keeps that coordinate
    float camera_start_y = 0.0f;
    float camera_lock_x = -1.0f;
    float camera_lock_y = -1.0f;
    float camera_min_x = -1.0f;
    float camera_max_x = -1.0f;
    float camera_min_y = -1.0f;
    float camera_max_y = -1.0f;
};

struct Switch {
    int32_t number = 0;
    bool on = false;
};

struct PowerUp {
    int32_t map = 0;
    float x = 0.0f;  // centre, pixels
    float y = 0.0f;
    int32_t width = 24;
    int32_t height = 24;
    int32_t kind = 0;
    bool active = true;
};

constexpr int32_t LEVEL_TIME_DEFAULT = 999999;

struct Level {
    std::string title = "Untitled Level";
    std::string levelshot;
    // The track the level's look plays ("meadow", "cave", "castle"); empty
    // when the file names none (the meadow's then plays).
    std::string music;
    int32_t time_limit = LEVEL_TIME_DEFAULT;
    int32_t gold_time = LEVEL_TIME_DEFAULT;
    int32_t silver_time = LEVEL_TIME_DEFAULT;
    int32_t bronze_time = LEVEL_TIME_DEFAULT;
    std::vector<Door> doors;
    std::vector<Enemy> enemies;
    std::vector<PowerUp> power_ups;
    int32_t current_map = 1;
    int32_t map_count = 0;
    std::vector<Switch> switches;
};

extern Level level;

// Door types and solutions as the level file writes them.
struct DoorTypeName {
    int32_t type;
    const char* text;
};
// In the order the reader tests them: the longer keys come before their prefixes.
constexpr DoorTypeName DOOR_TYPE_KEYS[] = {
    {DOOR_LOCKED_SILVER, "type: locked silver"},
    {DOOR_UNLOCKED_SILVER, "type: unlocked silver"},
    {DOOR_LOCKED_SECRET, "type: locked secret"},
    {DOOR_UNLOCKED_SECRET, "type: unlocked secret"},
    {DOOR_EXIT_ONLY, "type: exit only"},
    {DOOR_NORMAL, "type: normal"},
    {DOOR_LOCKED, "type: locked"},
    {DOOR_UNLOCKED, "type: unlocked"},
};
// The file text of a door type, or nullptr for an unknown one.
const char* door_type_text(int32_t type);

constexpr const char* POWERUP_NAMES[] = {
    "heart", "key",        "silver_key",    "small_jewel", "medium_jewel", "large_jewel",
    "gun",   "turbo_jump", "running_shoes", "one_up",      "diamond",
};
// Kind 1..11 from its name (n characters), or 0.
int32_t powerup_kind_from_name(const char* name, size_t n);
// The name of kind 1..11, or nullptr.
const char* powerup_kind_name(int32_t kind);

// Resets title, times, current_map and map_count and empties doors and
// switches; levelshot, enemies and power_ups are left alone.
void clear_level(Level& lv);

// Reads the level-wide part of a level file (path relative to the program's
// folder). 0 read, 1 the file cannot be opened (error box, Level unchanged).
// Only adds to enemies and power_ups: the caller empties them first.
int read_level(Level& lv, const std::string& path);

// The most one level file may hold. A downloaded file with a hundred
// thousand bears must neither make every tick slow nor let memory run away:
// lines beyond a limit are left out, with one message per kind.
struct LevelLimits {
    size_t enemies;
    size_t items;
    size_t doors;
    size_t switches;
};
constexpr LevelLimits LEVEL_LIMITS = {5000, 10000, 1000, 1000};

// The same reader over text already in memory (no message on failure).
// `source` names the file in the messages about limits.
void read_level_text(Level& lv, std::string_view text, const std::string& source = "the level");
