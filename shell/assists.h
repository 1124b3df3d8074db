#pragma once
// The assists: help a player turns on in Options or the pause menu. Each is
// off by default, and with all of them off the game plays by its classic
// rules exactly. They are kept in the settings file and in the saved game's
// slot, and a finished level says which ones were on.
//   jump grace     a jump pressed a few ticks after walking off a ledge, or
//                  a few ticks before landing, still jumps
//   checkpoints    a lost life restarts at the arrival door of the last map
//                  entered, not at the level's start
//   game speed     the logic (and the level clock) tick slower; every jump
//                  keeps its shape, the music and sounds their pitch
//   invincibility  bears, spikes and falls cost no heart and no life
#include <string>

struct Assists {
    bool jump_grace = false;
    bool checkpoints = false;
    int game_speed = 100;  // percent of the full tick rate, one of GAME_SPEEDS
    bool invincibility = false;
};

// The speeds a player can choose, fastest first.
constexpr int GAME_SPEEDS[] = {100, 90, 80, 70, 60, 50};
constexpr int GAME_SPEED_COUNT = static_cast<int>(sizeof GAME_SPEEDS / sizeof GAME_SPEEDS[0]);
constexpr int FULL_GAME_SPEED = 100;

// The jump grace, in ticks: a jump pressed up to GRACE_AFTER_LEDGE ticks after
// the bear walked off a ledge still jumps as from the ground, and one pressed
// up to GRACE_BEFORE_LANDING ticks before it lands fires on the landing tick.
constexpr int GRACE_AFTER_LEDGE = 6;
constexpr int GRACE_BEFORE_LANDING = 8;

// The assists in force: the settings' own. Continuing a saved game brings
// back the slot's, and the Assists page writes a change to both.
Assists& active_assists();

bool any_assist(const Assists& a);
bool same_assists(const Assists& a, const Assists& b);
// One of GAME_SPEEDS: a speed between two steps goes to the slower one,
// anything out of range to the nearest end.
int valid_game_speed(int percent);
// The speed one step faster (direction -1) or slower (+1), wrapping round.
int next_game_speed(int percent, int direction);

// For the player: "jump grace, checkpoints, 70% speed, invincibility"; "" when none.
std::string assists_text(const Assists& a);

// The words a saved game keeps, "grace checkpoints speed70 invincible"
// ("" when none), and back: false for a word that is not an assist.
std::string assists_words(const Assists& a);
bool parse_assists_words(const std::string& words, Assists* out);
