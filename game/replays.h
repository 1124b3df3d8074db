#pragma once
// Runs on tape: every level played is recorded in memory tick by tick (the
// actions after key mapping, and the level clock where it did not simply
// count on), a level finished with a new best time keeps its run beside the
// saved game, --record writes the whole session and a replay plays a run
// back exactly, its actions standing in for the player's.
#include <cstdint>
#include <string>

#include "game/replay_file.h"

// The actions in the latches as replay bits, and back.
uint8_t latch_actions();
void set_latch_actions(uint8_t actions);

// The run's seed, written into every replay (the main loop sets it).
extern uint32_t run_seed;
// The game version written into every replay (the main loop sets it).
extern std::string replay_game_version;

// The main loop's calls around each tick: the tape takes the tick's actions
// and clock, a playback puts its clock in place first.
void replay_before_tick();
void replay_after_tick();

// load_level's call once the level file was read: a level that is not the
// one on tape (or that was finished) starts a new tape; a restart keeps
// recording the same run. The title level stops the tape.
void note_level_loaded(const std::string& name, const std::string& path);
// The exit was reached: the run up to this tick is kept as the finished run.
void note_run_finished();

// The run of the last finished level (valid until the next level finishes).
const Replay* finished_run();

// The number of ticks the run of the level in play has had since its load
// (the tick the ghost of a best run is compared at); -1 when none is recorded.
int32_t level_run_tick();
// The hash of the level file `name` as it is now; false when it cannot be read.
bool level_file_hash(const std::string& name, uint64_t& hash);

// Where slot N keeps the best run of `level`:
// "$XDG_DATA_HOME/pawbrawl/replays/slotN/<level>.rpl" ('/' in a level name
// written as '%').
std::string best_run_path(int slot, const std::string& level);
// "$XDG_DATA_HOME/pawbrawl/replays/slotN/<level>.ghost", the track of the
// bear's places of that best run (game/ghost_track.h), beside it.
std::string best_ghost_path(int slot, const std::string& level);
// Writes the finished run as slot N's best run of its level, and its ghost
// beside it (each atomically); false with `error` set.
bool save_best_run(int slot, std::string* error);

// --record FILE: the session's run from the first level played on is kept
// and written by write_session_record at the end.
void record_session_to(const std::string& file);
// False with `error` when nothing could be written (a run that played no
// level writes nothing and says so).
bool write_session_record(std::string* error);

// Reads a replay file and checks it against the level file it names: false
// with `problem` in words for the player (a damaged file, a level that is
// missing, or one changed since the run was recorded).
bool load_replay_file(const std::string& path, Replay& out, std::string& problem);
// Whether the level file the replay names still has the bytes it was
// recorded on; false with `problem` saying so.
bool replay_level_unchanged(const Replay& r, std::string& problem);

// Plays `r` back: from now on the latches hold the replay's actions and the
// level clock its times; the level is then loaded by the caller (with
// start_replay_level, game/replay_playback.h). The player's own keys and any recording of a best
// run stay out of it until stop_playback.
void start_playback(const Replay& r);
// The run being played back, null when none.
const Replay* playback_replay();
// The latches the run's level load saw.
void put_playback_load_actions();
// Whether a level loaded now is loaded inside a tick (from a menu).
bool loading_inside_tick();
void set_loading_inside_tick(bool inside);
bool playback_active();

// Watching a saved run from the level list: the run starts after the tick
// that chose it (start_pending_watch, game/replay_playback.h) and ends at its
// finish or on a fresh press of any key, back on the list at `return_row`.
void watch_replay(const Replay& r, int return_row);
// The watch asked for and not yet started: takes it (false when none).
bool take_pending_watch(Replay& out, int& return_row);
// The tick of the run the playback has reached; true once it passed the end.
int32_t playback_tick();
bool playback_over();
void stop_playback();
