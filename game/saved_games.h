#pragma once
// Saved games: the campaign's progress in three slots, kept in
// "$XDG_DATA_HOME/pawbrawl/slotN.sav" and written atomically after each
// finished level. A slot that is corrupt or truncated is reported and marked
// damaged; it is never played from and nothing in it can name a file outside
// the game's folders. Levels the world no longer has (renamed or dropped by
// an update) cost only their own records: the rest of the progress is kept,
// and the player is told once.
#include <cstdint>
#include <string>
#include <vector>

#include "level/world.h"
#include "shell/assists.h"

constexpr int SAVE_SLOTS = 3;

enum Medal : int32_t { MEDAL_NONE = 0, MEDAL_BRONZE = 1, MEDAL_SILVER = 2, MEDAL_GOLD = 3 };

// A finished level's best time (hundredths), the assists that were on in the
// run that set it, and the best medal earned there.
struct LevelRecord {
    std::string file;
    int32_t best_time = 0;
    int32_t medal = MEDAL_NONE;
    Assists assists;
};

struct Progress {
    std::string world;       // the world file's name, "world1.gw2"
    std::string next_level;  // file of the level to play next, from the world's list
    int32_t lives = 3;
    int32_t score = 0;
    int32_t jewels = 0;
    Assists assists;                  // the assists this campaign is played with
    std::vector<LevelRecord> levels;  // in the order they were first finished
    // Read, not written: levels of the save the world no longer has, whose
    // records were dropped (a missing next level becomes the world's first
    // level without a record).
    std::vector<std::string> dropped_levels;
};

enum class SlotState { Empty, Ready, Damaged };

struct SlotInfo {
    SlotState state = SlotState::Empty;
    Progress progress;    // when Ready
    std::string problem;  // when Damaged: what is wrong, for the player
};

// The slot the campaign being played saves into (1-3), 0 = none (the title,
// or a level started with --level).
extern int active_slot;
// A time trial (a finished level played again from the level list) in that
// slot: the slot keeps its campaign (lives, score, next level) and only the
// level's record may improve. 0 = none.
extern int trial_slot;

std::string save_slot_path(int slot);

// The medal a finishing time earns against the level's times.
Medal medal_for(int32_t time, int32_t gold, int32_t silver, int32_t bronze);
const char* medal_name(int32_t medal);  // "gold", "silver", "bronze", "none"

// A level file name as a save, the world or --level may give it: below
// "levels and maps/", no "..", not absolute, no control characters, UTF-8.
bool safe_level_name(const std::string& name);

// Text form of a save and back. Parsing checks every value and every level
// name against `w`; on any fault it returns false with `problem` set.
std::string format_progress(const Progress& p);
bool parse_progress(const std::string& text, const World& w, Progress& out, std::string& problem);

// What the player is told when a slot's records of levels the world no longer
// has are dropped: "slot 2: the records of gone.lv2 were dropped (no longer in
// the game)"; "" when none were.
std::string dropped_levels_notice(int slot, const Progress& p);

// Reads one slot against the world in play.
SlotInfo read_slot(int slot);
// Any slot holds a save, ready or damaged: the title's "Load a saved game"
// opens the load screen, where a damaged slot shows why.
bool any_saved_game();
// Writes a slot atomically; false with `error` set.
bool write_slot(int slot, const Progress& p, std::string* error);
// The first empty slot, 0 when all are used.
int free_slot();

// The campaign's progress as the game stands now (lives, score, jewels, the
// world's next level), with the records of `previous`.
Progress current_progress(const Progress& previous);
// Adds a finished level's time to `p`: a better time and medal replace the
// record's, never a worse one. A time played without assists counts before
// any time played with them, so an assisted run never hides the player's own
// best, and the first run without them takes the place of an assisted one.
void record_level(Progress& p, const std::string& file, int32_t time, Medal medal, const Assists& assists = {});
// Whether a run of `time` with `assists` beats the record `r`.
bool beats_record(int32_t time, const Assists& assists, const LevelRecord& r);

// The level just finished, as the results screen shows it: its medal and
// its best time counting this run. Set when the level finishes.
struct FinishRecord {
    bool valid = false;
    Medal medal = MEDAL_NONE;
    Assists assists;  // on in this run
    int32_t best_time = 0;
    Assists best_assists;  // on in the run of the best time
};
extern FinishRecord last_finish;
// Called when the player reaches the exit: works out last_finish.
void note_level_finished();
// Called when the results' prompt appears: the progress goes into the
// active slot (a message on the bottom line when it cannot be written).
void save_progress_after_level();
// Continues the campaign from a ready slot: lives, score, jewels, its assists
// and its next level; 0 started, non-zero the level could not be found.
int continue_from_slot(int slot);

// The Assists page changed the assists: the campaign in play keeps them in
// its slot (nothing when no slot is in use). False with `error` set when the
// slot could not be written.
bool save_assists_to_slot(std::string* error);
