// Saved games: progress text, the three slots, medals and best times.
#include "game/saved_games.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "records/game_status.h"
#include "game/level_flow.h"
#include "game/replays.h"
#include "level/level.h"
#include "level/level_files.h"
#include "level/line_reader.h"
#include "shell/settings.h"
#include "shell/timers.h"
#include "support/save_file.h"
#include "support/utf8.h"

// save_progress_after_level and save_assists_to_slot write nothing while this is outside 1 to
// SAVE_SLOTS.
int active_slot = 0;
// When equal to active_slot, a finished level adds only its record: the slot's lives, score,
// jewels and next level stay as they were instead of being taken from the game.
int trial_slot = 0;
// Set by note_level_finished at each finish and read by save_progress_after_level.
FinishRecord last_finish;

namespace {

constexpr const char* SAVE_HEADER = "# Pawbrawl saved game";
// Far more than any world holds; a longer list is not a save of ours.
constexpr size_t MAX_LEVEL_RECORDS = 1000;
// Largest save file read: a thousand records take well under this.
constexpr off_t SAVE_MAX_BYTES = off_t{1} << 20;
// Lives, score, jewels and times: the game keeps its counters within this.
constexpr int32_t MAX_COUNT = PROGRESS_COUNT_MAX;
constexpr int32_t MESSAGE_RED = (255 << 16) | (96 << 8) | 64;

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// strtoll alone would accept a leading '+' or blank and stop at trailing junk; the first check and
// the *end test rule these out. The range is inclusive: "12x" fails, "-1" fails for low 0, and a
// value past long long sets errno and fails.
bool read_count(const std::string& text, int32_t low, int32_t high, int32_t* out) {
    if (text.empty() || text[0] == '+' || text[0] == ' ') return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// Inverse of medal_name over MEDAL_NONE to MEDAL_GOLD, so "none" reads as MEDAL_NONE and any other
// word fails.
bool read_medal(const std::string& text, int32_t* out) {
    for (int32_t m = MEDAL_NONE; m <= MEDAL_GOLD; ++m) {
        if (text == medal_name(m)) {
            *out = m;
            return true;
        }
    }
    return false;
}

bool in_world(const World& w, const std::string& file) {
    for (const WorldEntry& e : w.levels)
        if (e.file == file) return true;
    return false;
}

// The world file's own name: "levels and maps/world1.gw2" -> "world1.gw2".
std::string world_name() {
    std::string name = WORLD_FILE;
    if (name.rfind(LEVEL_FOLDER, 0) == 0) name = name.substr(std::strlen(LEVEL_FOLDER));
    return name;
}

// The assists of a save as its "assists = " line holds them.
constexpr const char* NO_ASSISTS_WORD = "none";
std::string assists_or_none(const Assists& a) { return any_assist(a) ? assists_words(a) : NO_ASSISTS_WORD; }
// An empty value is refused; "none" stands for all assists off, as assists_or_none writes it.
bool read_assists_or_none(const std::string& text, Assists* out) {
    if (text == NO_ASSISTS_WORD) {
        *out = Assists{};
        return true;
    }
    return !text.empty() && parse_assists_words(text, out);
}

}  // namespace

std::string save_slot_path(int slot) {
    // No player's folder, no saves: an empty path reads as an empty slot.
    const std::string dir = user_data_dir();
    return dir.empty() ? std::string() : dir + "/slot" + std::to_string(slot) + ".sav";
}

// Medals are tried best first and meeting a limit exactly counts: with gold 3000 and silver 4000,
// a time of 3500 earns silver and 3000 earns gold. A negative time earns nothing, and so does a
// limit of zero or less or one at or above LEVEL_TIME_DEFAULT.
Medal medal_for(int32_t time, int32_t gold, int32_t silver, int32_t bronze) {
    // A medal time the level does not set (its default) earns nothing.
    auto beats = [time](int32_t limit) { return limit > 0 && limit < LEVEL_TIME_DEFAULT && time <= limit; };
    if (time < 0) return MEDAL_NONE;
    if (beats(gold)) return MEDAL_GOLD;
    if (beats(silver)) return MEDAL_SILVER;
    if (beats(bronze)) return MEDAL_BRONZE;
    return MEDAL_NONE;
}

const char* medal_name(int32_t medal) {
    switch (medal) {
        case MEDAL_GOLD:
            return "gold";
        case MEDAL_SILVER:
            return "silver";
        case MEDAL_BRONZE:
            return "bronze";
        default:
            return "none";
    }
}

// Refuses names that are absolute, hold ".." anywhere, are not UTF-8, or hold a control byte, DEL
// or backslash; a '/' after the first character passes.
bool safe_level_name(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return false;
    if (!valid_utf8(name)) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\') return false;
    return true;
}

// The text parse_progress reads back: "name = value" lines under [progress], one "file = time
// medal [assists]" line per level under [levels], and [end] last, which parse_progress must see
// before it accepts the file.
std::string format_progress(const Progress& p) {
    std::ostringstream out;
    out << SAVE_HEADER << ", written by the game.\n";
    out << "[progress]\n";
    out << "world = " << p.world << "\n";
    out << "next level = " << p.next_level << "\n";
    out << "lives = " << p.lives << "\n";
    out << "score = " << p.score << "\n";
    out << "jewels = " << p.jewels << "\n";
    out << "assists = " << assists_or_none(p.assists) << "\n";
    out << "\n[levels]\n";
    for (const LevelRecord& r : p.levels) {
        out << r.file << " = " << r.best_time << " " << medal_name(r.medal);
        if (any_assist(r.assists)) out << " " << assists_words(r.assists);
        out << "\n";
    }
    out << "\n[end]\n";
    return out.str();
}

bool parse_progress(const std::string& text, const World& w, Progress& out, std::string& problem) {
    Progress p;
    problem.clear();
    if (text.rfind(SAVE_HEADER, 0) != 0) {
        problem = text.empty() ? "the file is empty" : "not a Pawbrawl save";
        return false;
    }
    if (!valid_utf8(text) || text.find('\0') != std::string::npos) {
        problem = "the file is damaged";
        return false;
    }
    std::istringstream in(text);
    std::string line, section;
    // One flag each for world, next level, lives, score and jewels, in that order. All five must
    // appear, while the assists line may be missing.
    bool seen[5] = {};
    bool ended = false;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Any line that is not blank or a comment after [end], even another section header, makes
        // the save damaged.
        if (ended) {
            problem = "text after the end";
            return false;
        }
        if (line.front() == '[') {
            section = line;
            if (section == "[end]") ended = true;
            continue;
        }
        // The last " = " splits the line, so a level name that holds " = " keeps it in the name.
        const size_t eq = line.rfind(" = ");
        if (eq == std::string::npos) {
            problem = "a damaged line \"" + printable_utf8(line.substr(0, 40)) + "\"";
            return false;
        }
        const std::string name = line.substr(0, eq);
        const std::string value = line.substr(eq + 3);
        bool ok = true;
        if (section == "[progress]") {
            if (name == "world") {
                p.world = value, seen[0] = true;
            } else if (name == "next level") {
                p.next_level = value, seen[1] = true;
            } else if (name == "lives") {
                ok = read_count(value, 0, MAX_COUNT, &p.lives), seen[2] = true;
            } else if (name == "score") {
                ok = read_count(value, 0, MAX_COUNT, &p.score), seen[3] = true;
            } else if (name == "jewels") {
                ok = read_count(value, 0, MAX_COUNT, &p.jewels), seen[4] = true;
            } else if (name == "assists") {
                // Saves from before the assists have no such line: all off.
                ok = read_assists_or_none(value, &p.assists);
            } else {
                ok = false;
            }
        } else if (section == "[levels]") {
            LevelRecord r;
            r.file = name;
            std::istringstream words(value);
            std::string time, medal, assisted;
            // The time and medal are the first two words; whatever follows them, possibly nothing,
            // is the record's assists.
            words >> time >> medal;
            std::getline(words, assisted);
            ok = read_count(time, 0, MAX_COUNT, &r.best_time) && read_medal(medal, &r.medal) &&
                 parse_assists_words(assisted, &r.assists);
            // An unsafe name fails the whole save, while a safe name that is simply missing from
            // the world only moves its record to dropped_levels.
            if (ok && !safe_level_name(r.file)) {
                problem = "the level \"" + printable_utf8(r.file) + "\" is not in the world any more";
                return false;
            }
            // Dropped records count toward the limit too, so a save with more than
            // MAX_LEVEL_RECORDS level lines is refused.
            if (p.levels.size() + p.dropped_levels.size() >= MAX_LEVEL_RECORDS) ok = false;
            // A level an update renamed or dropped takes only its own record.
            if (ok && !in_world(w, r.file))
                p.dropped_levels.push_back(r.file);
            else
                p.levels.push_back(r);
        } else {
            ok = false;
        }
        if (!ok) {
            problem = "a bad value for \"" + printable_utf8(name.substr(0, 40)) + "\"";
            return false;
        }
    }
    if (!ended) {
        problem = "the file is cut short";
        return false;
    }
    for (bool s : seen) {
        if (!s) {
            problem = "the progress is incomplete";
            return false;
        }
    }
    if (p.world != world_name()) {
        problem = "a save of another world";
        return false;
    }
    if (!safe_level_name(p.next_level)) {
        problem = "the level \"" + printable_utf8(p.next_level) + "\" is not in the world any more";
        return false;
    }
    // A next level that is gone from the world becomes the first world level without a record.
    // With levels a, b and c and records for a and b, play goes on at c. If every level has a
    // record, the last level is used. The old name joins dropped_levels so the notice names it.
    if (!in_world(w, p.next_level)) {
        // Play goes on at the world's first level without a record.
        std::string next;
        for (const WorldEntry& e : w.levels) {
            bool finished = false;
            for (const LevelRecord& r : p.levels) finished = finished || r.file == e.file;
            if (!finished) {
                next = e.file;
                break;
            }
        }
        if (next.empty() && !w.levels.empty()) next = w.levels.back().file;
        if (next.empty()) {
            problem = "the level \"" + printable_utf8(p.next_level) + "\" is not in the world any more";
            return false;
        }
        p.dropped_levels.push_back(p.next_level);
        p.next_level = next;
    }
    out = p;
    return true;
}

// Names at most two dropped levels, each cut to 40 bytes, and counts the rest: five dropped levels
// give "a, b and 3 more", and none gives an empty string.
std::string dropped_levels_notice(int slot, const Progress& p) {
    if (p.dropped_levels.empty()) return "";
    constexpr size_t NAMED = 2;
    std::string names;
    for (size_t i = 0; i < p.dropped_levels.size() && i < NAMED; ++i)
        names += (i ? ", " : "") + printable_utf8(p.dropped_levels[i].substr(0, 40));
    if (p.dropped_levels.size() > NAMED) names += " and " + std::to_string(p.dropped_levels.size() - NAMED) + " more";
    return "slot " + std::to_string(slot) + ": the records of " + names + " were dropped (no longer in the game)";
}

SlotInfo read_slot(int slot) {
    SlotInfo info;
    const std::string path = save_slot_path(slot);
    struct stat st;
    // A missing file is an empty slot. Any other stat failure marks the slot damaged, with the
    // system's reason as the problem.
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return info;
        info.state = SlotState::Damaged;
        info.problem = std::strerror(errno);
        return info;
    }
    // The size cap is checked only for regular files; anything else, such as a folder with the
    // slot's name, fails the next check instead.
    if (S_ISREG(st.st_mode) && st.st_size > SAVE_MAX_BYTES) {
        // Ours are a few hundred bytes: a larger file is not read at all.
        info.state = SlotState::Damaged;
        info.problem = "the file is larger than " + std::to_string(SAVE_MAX_BYTES >> 20) + " MB";
        return info;
    }
    std::string text;
    if (!S_ISREG(st.st_mode) || !read_whole_file(path, text)) {
        info.state = SlotState::Damaged;
        info.problem = "cannot be read";
        return info;
    }
    if (parse_progress(text, world, info.progress, info.problem)) {
        info.state = SlotState::Ready;
    } else {
        info.state = SlotState::Damaged;
        info.progress = Progress{};
    }
    return info;
}

// The stamp joins the first slot's path, the world's title and level list, and each slot file's
// inode, size and modification time, or "-" when stat fails. So a rewritten, replaced or deleted
// file, or another world, forces a fresh read.
bool any_saved_game() {
    // The title asks on every frame while "Load a saved game" is selected:
    // the slots are read again only when a slot file or the world changed.
    std::string stamp = save_slot_path(1) + '\n' + world.title + '\n';
    for (const WorldEntry& e : world.levels) stamp += e.file + '\n';
    for (int slot = 1; slot <= SAVE_SLOTS; ++slot) {
        struct stat st;
        if (::stat(save_slot_path(slot).c_str(), &st) != 0) {
            stamp += "-\n";
            continue;
        }
        stamp += std::to_string(st.st_ino) + ' ' + std::to_string(st.st_size) + ' ' +
                 std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec) + '\n';
    }
    static std::string known_stamp;
    static bool known_answer = false;
    if (stamp == known_stamp) return known_answer;
    known_answer = false;
    // Stops at the first slot that is not empty; a damaged slot counts as a saved game.
    for (int slot = 1; slot <= SAVE_SLOTS && !known_answer; ++slot)
        known_answer = read_slot(slot).state != SlotState::Empty;
    known_stamp = stamp;
    return known_answer;
}

// Returns the lowest empty slot, or 0 when every slot holds a save or a damaged file; a damaged
// slot is never offered as free.
int free_slot() {
    for (int slot = 1; slot <= SAVE_SLOTS; ++slot)
        if (read_slot(slot).state == SlotState::Empty) return slot;
    return 0;
}

bool write_slot(int slot, const Progress& p, std::string* error) {
    const std::string dir = user_data_dir();
    if (dir.empty()) {
        if (error) *error = "no saved games are kept: " + player_folders_problem();
        return false;
    }
    if (!make_folders(dir)) {
        if (error) *error = "cannot make " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (!save_file_replacing(save_slot_path(slot), format_progress(p))) {
        if (error) *error = "cannot write " + save_slot_path(slot) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Lives, score and jewels come from the game, with pending jewels added in, and the level records
// come from previous. The next level is the one after the current one, held at the last: in a
// world of five levels, index 1 gives levels[2] and index 4 stays at 4. Any index below zero gives
// the first level.
Progress current_progress(const Progress& previous) {
    Progress p;
    p.world = world_name();
    // Every counter within what parse_progress takes back.
    p.lives = add_within_progress_range(game.lives, 0);
    p.score = add_within_progress_range(game.score, 0);
    p.jewels = add_within_progress_range(game.jewels, game.jewels_pending);
    p.assists = active_assists();
    p.levels = previous.levels;
    if (!world.levels.empty()) {
        int index = world.current_level_index;
        const int last = static_cast<int>(world.levels.size()) - 1;
        if (index < last) ++index;
        if (index < 0) index = 0;
        p.next_level = world.levels[static_cast<size_t>(index)].file;
    }
    return p;
}

// An unassisted time beats an assisted record whatever the times, and an assisted time never beats
// an unassisted record. Otherwise only a strictly lower time wins, so a tie keeps the record: an
// unassisted 5000 beats an assisted 3000.
bool beats_record(int32_t time, const Assists& assists, const LevelRecord& r) {
    const bool assisted = any_assist(assists);
    const bool record_assisted = any_assist(r.assists);
    if (assisted != record_assisted) return !assisted;
    return time < r.best_time;
}

// The medal is updated apart from the time: a run that does not beat the record can still raise
// the medal, and nothing lowers it. A new level is not recorded once the list holds
// MAX_LEVEL_RECORDS.
void record_level(Progress& p, const std::string& file, int32_t time, Medal medal, const Assists& assists) {
    time = add_within_progress_range(time, 0);
    for (LevelRecord& r : p.levels) {
        if (r.file != file) continue;
        if (beats_record(time, assists, r)) {
            r.best_time = time;
            r.assists = assists;
        }
        if (medal > r.medal) r.medal = medal;
        return;
    }
    // A list longer than a save may hold would make the whole save unreadable.
    if (p.levels.size() < MAX_LEVEL_RECORDS) p.levels.push_back({file, time, medal, assists});
}

// Starts from this run as the best, then takes the slot's record for the level in its place when
// this run does not beat it, so the results show the best including this run. With no slot,
// nothing is read.
void note_level_finished() {
    last_finish.valid = true;
    last_finish.medal = medal_for(game.finish_time, level.gold_time, level.silver_time, level.bronze_time);
    last_finish.assists = active_assists();
    last_finish.best_time = game.finish_time;
    last_finish.best_assists = last_finish.assists;
    if (active_slot < 1) return;
    SlotInfo info = read_slot(active_slot);
    for (const LevelRecord& r : info.progress.levels) {
        if (r.file == game.current_level_name && !beats_record(game.finish_time, last_finish.assists, r)) {
            last_finish.best_time = r.best_time;
            last_finish.best_assists = r.assists;
        }
    }
}

void save_progress_after_level() {
    if (active_slot < 1 || active_slot > SAVE_SLOTS) return;
    SlotInfo info = read_slot(active_slot);
    // In the trial slot the saved progress is kept as it is. Otherwise lives, score, jewels and
    // the next level come from the game, and the records come from the slot.
    Progress p = trial_slot > 0 && trial_slot == active_slot ? info.progress : current_progress(info.progress);
    std::string error;
    if (last_finish.valid) {
        // A new best time keeps its run beside the slot (the ghost and
        // "Watch best run" play it).
        bool new_best = true;
        // This check runs against the records from before this finish, which is why record_level
        // comes after it; a level with no record counts as a new best.
        for (const LevelRecord& r : p.levels)
            if (r.file == game.current_level_name && !beats_record(game.finish_time, last_finish.assists, r))
                new_best = false;
        const Replay* run = finished_run();
        // The run is saved only when it belongs to the level just finished. A failure is shown as
        // a message, and the progress is still written.
        if (new_best && run && run->level == game.current_level_name && !save_best_run(active_slot, &error))
            show_message("best run not saved: " + error, MESSAGE_RED);
        record_level(p, game.current_level_name, game.finish_time, last_finish.medal, last_finish.assists);
    }
    if (!write_slot(active_slot, p, &error)) show_message("progress not saved: " + error, MESSAGE_RED);
}

namespace {

// A continued game plays with its slot's assists; the settings follow, so
// the Assists page shows what is in force.
void take_slot_assists(const Assists& assists) {
    if (same_assists(active_assists(), assists)) return;
    active_assists() = assists;
    apply_game_speed();
    std::string error;
    if (!save_settings(&error)) show_message("settings not saved: " + error, MESSAGE_RED);
}

}  // namespace

// Returns 1, leaving active_slot unchanged, when the slot is not Ready or its next level is not in
// the world. Otherwise the slot becomes active, its counters and assists are restored, and
// load_current_level's result is returned.
int continue_from_slot(int slot) {
    SlotInfo info = read_slot(slot);
    if (info.state != SlotState::Ready) return 1;
    for (size_t i = 0; i < world.levels.size(); ++i) {
        if (world.levels[i].file != info.progress.next_level) continue;
        active_slot = slot;
        // Said once: the slot is written back without the dropped records.
        const std::string notice = dropped_levels_notice(slot, info.progress);
        if (!notice.empty()) {
            std::string error;
            write_slot(slot, info.progress, &error);
            show_message(notice, pack_rgb(255, 192, 64));
        }
        restore_progress(info.progress.lives, info.progress.score, info.progress.jewels);
        take_slot_assists(info.progress.assists);
        world.current_level_index = static_cast<int32_t>(i);
        return load_current_level();
    }
    return 1;
}

// Nothing is written, and true is returned, when no slot is active or the active slot cannot be
// read as a save; only the assists line changes.
bool save_assists_to_slot(std::string* error) {
    if (active_slot < 1 || active_slot > SAVE_SLOTS) return true;
    SlotInfo info = read_slot(active_slot);
    if (info.state != SlotState::Ready) return true;
    info.progress.assists = active_assists();
    return write_slot(active_slot, info.progress, error);
}
