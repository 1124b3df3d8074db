// The load screen and the slot question of a new game.
#include "game/load_screen.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "game/campaign.h"
#include "game/ghosts.h"
#include "records/game_status.h"
#include "game/level_flow.h"
#include "game/menus.h"
#include "game/replays.h"
#include "records/resources.h"
#include "game/results.h"
#include "game/saved_games.h"
#include "records/sounds.h"
#include "hud/banners.h"
#include "level/level.h"
#include "level/level_files.h"
#include "level/line_reader.h"
#include "level/world.h"
#include "shell/assists.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "support/blend.h"
#include "support/text_wrap.h"
#include "support/utf8.h"
#include "support/ttf.h"

namespace {

// "Back" is the last row: after the slots, and on the load screen after
// "Play a finished level".
int back_row(int32_t kind) { return kind == MENU_LOAD ? LOAD_SCREEN_ROWS + 1 : LOAD_SCREEN_ROWS; }
// These are the layout of the load screen in pixels and font sizes; SHADE is the overlay strength
// given to blend_rect.
constexpr int HEADING_SIZE = 18;
constexpr int ROW_SIZE = 11;
constexpr int LIST_SIZE = 10;
constexpr int ROW_HALF_WIDTH = 140;
constexpr int ROW_GAP = 4;
constexpr int HEADING_Y = 18;
constexpr int FIRST_ROW_Y = 50;
constexpr int LIST_LEFT_X = 40;
constexpr int LIST_NUMBER_RIGHT_X = 52;
constexpr int LIST_TITLE_X = 58;
constexpr int LIST_TITLE_GAP = 6;
constexpr int LIST_TIME_X = 220;
constexpr int LIST_HINT_SIZE = 9;
constexpr int LIST_HINT_Y = SCREEN_HEIGHT - 14;
constexpr int LIST_MEDAL_X = 270;
constexpr int SHADE = 160;
// The message colour is packed as red shifted 16, green shifted 8, then blue, and it is handed to
// show_message.
constexpr int MESSAGE_RED = (255 << 16) | (96 << 8) | 64;
constexpr const char* ASSISTED_MARK = "*";
constexpr const char* ASSISTED_NOTE = "* with assists";

// Slot n is stored at index n - 1; read_slots fills the array when either screen opens.
SlotInfo slots[SAVE_SLOTS];
// The slot with finished levels selected last: "Play a finished level"
// plays its levels (passing over an empty slot on the way keeps it).
int listed_slot = 1;

// slot is 1-based. It counts only a readable slot that has at least one finished level record.
bool has_finished_levels(int slot) {
    const SlotInfo& s = slots[slot - 1];
    return s.state == SlotState::Ready && !s.progress.levels.empty();
}

// The finished levels' titles, read from their files when the screen opens.
std::map<std::string, std::string> titles;

// The finished levels of the selected slot scroll a page at a time.
struct ListScroll {
    int slot = 0;  // the slot whose list is shown
    int top = 0;   // index of the first level shown
    bool left_armed = false;
    bool right_armed = false;
};
ListScroll scroll;

// A file that several slots share has its title read only once. The scroll goes back to slot 0 and
// top 0, so the next scroll_step starts on a first page.
void read_slots() {
    titles.clear();
    for (int i = 0; i < SAVE_SLOTS; ++i) {
        slots[i] = read_slot(i + 1);
        for (const LevelRecord& r : slots[i].progress.levels)
            if (!titles.count(r.file)) titles[r.file] = level_file_title(r.file);
    }
    scroll = ListScroll{};
}

// A level's title, or its file's name when the file has gone.
std::string title_of(const std::string& file) {
    // An empty title falls back to the file name as well.
    auto it = titles.find(file);
    return it == titles.end() || it->second.empty() ? file : it->second;
}

// The slot whose levels show: the selected one, or on "Play a finished
// level" the one selected last.
int shown_slot() {
    // It returns 0 on the slot question and on Back, so no list is drawn there.
    if (game.menu != MENU_LOAD) return 0;
    const int row = game.menu_selection;
    if (row >= 1 && row <= SAVE_SLOTS) return row;
    return row == LOAD_SCREEN_LEVELS_ROW ? listed_slot : 0;
}

// It returns null for no slot and for an empty or damaged one.
const std::vector<LevelRecord>* shown_levels() {
    const int row = shown_slot();
    if (row < 1 || row > SAVE_SLOTS) return nullptr;
    const SlotInfo& s = slots[row - 1];
    return s.state == SlotState::Ready ? &s.progress.levels : nullptr;
}

// LEFT and RIGHT page through the finished levels; another slot starts at
// its first page.
void scroll_step() {
    // A change of shown slot is detected by comparing with the remembered slot, and the page
    // restarts at 0.
    if (scroll.slot != shown_slot()) {
        scroll.slot = shown_slot();
        scroll.top = 0;
    }
    const std::vector<LevelRecord>* levels = shown_levels();
    const int count = levels ? static_cast<int>(levels->size()) : 0;
    // The press is read before the bounds test, so the latch follows the key even when there is no
    // further page. For a page of 5 and 12 levels, top moves 0, 5, 10 and then stops, since 15 <
    // 12 fails.
    if (fresh_press(latches.right, scroll.right_armed) && scroll.top + LOAD_LIST_ROWS < count) {
        scroll.top += LOAD_LIST_ROWS;
        pop_sound();
    }
    if (fresh_press(latches.left, scroll.left_armed) && scroll.top > 0) {
        scroll.top = std::max(0, scroll.top - LOAD_LIST_ROWS);
        pop_sound();
    }
}

// The load screen returns to title row 2, and the slot question returns to row 1.
void back_to_title(int entry) {
    game.menu = MENU_TITLE;
    game.menu_selection = entry;
}

// It gives the 1-based position in the world's list, or 0 for a file the world does not list, so
// such a slot reads "level 0".
int level_number(const std::string& file) {
    for (size_t i = 0; i < world.levels.size(); ++i)
        if (world.levels[i].file == file) return static_cast<int>(i) + 1;
    return 0;
}

// The text is cut off by snprintf at 159 characters.
std::string slot_text(int slot) {
    const SlotInfo& s = slots[slot - 1];
    char text[160];
    switch (s.state) {
        case SlotState::Empty:
            std::snprintf(text, sizeof text, "Slot %d: empty", slot);
            break;
        case SlotState::Damaged:
            std::snprintf(text, sizeof text, "Slot %d: damaged", slot);
            break;
        case SlotState::Ready:
            std::snprintf(text, sizeof text, "Slot %d: level %d, %d lives, %d points", slot,
                          level_number(s.progress.next_level), s.progress.lives, s.progress.score);
            break;
    }
    return text;
}

// The first campaign level, claimed for `slot` at once so that the next new
// game sees the slot in use.
void begin_campaign_in(int slot) {
    // The menu goes back to the title before the level loads. If start_world fails, nothing is
    // written and the slot stays free. On success the slot is written with the level just started
    // as next_level, so free_slot no longer offers it. A failed write only shows a message, and
    // play goes on.
    active_slot = slot;
    game.menu = MENU_TITLE;
    game.menu_selection = 1;
    start_campaign_totals();
    if (start_world() != 0) return;
    Progress p;
    p = current_progress(Progress{});
    p.next_level = game.current_level_name;
    std::string error;
    if (!write_slot(slot, p, &error)) show_message("progress will not be saved: " + error, MESSAGE_RED);
}

}  // namespace

// trial_slot = 0 ends any time trial. A free slot starts play at once; with every slot used, the
// slot question opens on row 1 and whatever is chosen there is overwritten.
void start_new_game() {
    trial_slot = 0;
    const int slot = free_slot();
    if (slot > 0) {
        begin_campaign_in(slot);
        return;
    }
    read_slots();
    game.menu = MENU_SLOTS;
    game.menu_selection = 1;
}

// With no saved game, nothing happens. The selection starts on the first Ready slot, or on 1 if
// there is none. listed_slot is the first slot with finished levels, or that selection if no slot
// has any.
void open_load_screen() {
    if (!any_saved_game()) return;
    trial_slot = 0;
    read_slots();
    game.menu = MENU_LOAD;
    game.menu_selection = 1;
    for (int i = 0; i < SAVE_SLOTS; ++i) {
        if (slots[i].state == SlotState::Ready) {
            game.menu_selection = i + 1;
            break;
        }
    }
    listed_slot = game.menu_selection;
    for (int slot = 1; slot <= SAVE_SLOTS; ++slot)
        if (has_finished_levels(slot)) {
            listed_slot = slot;
            break;
        }
}

void load_screen_step() {
    // The same step serves both MENU_LOAD and MENU_SLOTS; kind is read once, because choosing
    // changes game.menu.
    const int32_t kind = game.menu;
    move_menu_selection(kind, back_row(kind));
    // Resting on a slot with finished levels makes it the slot "Play a finished level" uses; a
    // slot without any leaves the previous choice.
    if (kind == MENU_LOAD && game.menu_selection >= 1 && game.menu_selection <= SAVE_SLOTS &&
        has_finished_levels(game.menu_selection))
        listed_slot = game.menu_selection;
    scroll_step();
    if (menu_chosen(kind)) {
        const int row = game.menu_selection;
        if (row == back_row(kind)) {
            back_to_title(kind == MENU_LOAD ? 2 : 1);
        } else if (kind == MENU_LOAD && row == LOAD_SCREEN_LEVELS_ROW) {
            if (has_finished_levels(listed_slot))
                open_level_select(listed_slot);
            else
                show_message("slot " + std::to_string(listed_slot) + " has no finished level yet", MESSAGE_RED);
        } else if (kind == MENU_SLOTS) {
            begin_campaign_in(row);
        } else if (slots[row - 1].state == SlotState::Ready) {
            game.menu = MENU_TITLE;
            game.menu_selection = 1;
            start_campaign_totals();  // the ending counts from where play resumes
            // If continuing fails, a message is shown and the player is returned to the title with
            // row 2 selected.
            if (continue_from_slot(row) != 0) {
                show_message("slot " + std::to_string(row) + " cannot be continued", MESSAGE_RED);
                back_to_title(2);
            }
        } else if (slots[row - 1].state == SlotState::Damaged) {
            show_message("slot " + std::to_string(row) + " is damaged: " + slots[row - 1].problem, MESSAGE_RED);
        } else {
            // An empty slot on the load screen only plays a sound.
            pop_sound();
        }
    }
}

void draw_load_screen() {
    blend_rect(draw_buffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, makecol(0, 0, 0), SHADE);
    if (!hud_font) return;
    const int cx = SCREEN_WIDTH / 2;
    // The slot question uses a smaller heading, ROW_SIZE + 2, for its longer text.
    const char* heading = game.menu == MENU_LOAD ? "Load a saved game" : "All slots are used: overwrite which?";
    print_outlined_centre(cx, HEADING_Y, hud_font, game.menu == MENU_LOAD ? HEADING_SIZE : ROW_SIZE + 2,
                          makecol(255, 229, 0), "%s", heading);

    ttf_set_size(hud_font, ROW_SIZE);
    // The row height is the font size read back after it is set. Each row gets a black box f high,
    // and rows are spaced f + ROW_GAP apart.
    const int f = ttf_get_size(hud_font);
    int y = FIRST_ROW_Y;
    const int last_row = back_row(game.menu);
    for (int row = 1; row <= last_row; ++row) {
        const bool slot_row = row <= SAVE_SLOTS;
        const std::string text = row == last_row ? "Back"
                                 : slot_row      ? slot_text(row)
                                                 : "Play a finished level of slot " + std::to_string(listed_slot);
        const bool damaged = slot_row && slots[row - 1].state == SlotState::Damaged;
        rectfill(draw_buffer, cx - ROW_HALF_WIDTH, y, cx + ROW_HALF_WIDTH, y + f, makecol(0, 0, 0));
        int colour = row == game.menu_selection ? makecol(255, 255, 0) : makecol(255, 255, 255);
        // Damaged slots use their own pair of colours, selected and not.
        if (damaged) colour = row == game.menu_selection ? makecol(255, 128, 64) : makecol(192, 64, 48);
        ttf_print_centre_aa(draw_buffer, hud_font, cx, y, colour, "%s", text.c_str());
        y += f + ROW_GAP;
    }

    // The finished levels of the selected slot: best time and medal.
    const int row = shown_slot();
    // The slot question and the Back row show no level list.
    if (row < 1 || row > SAVE_SLOTS) return;
    const SlotInfo& s = slots[row - 1];
    ttf_set_size(hud_font, LIST_SIZE);
    const int lf = ttf_get_size(hud_font) + 2;
    y += ROW_GAP * 2;
    const int grey = makecol(220, 220, 220);
    // A damaged slot shows its problem in place of a list.
    if (s.state == SlotState::Damaged) {
        ttf_print_centre_aa(draw_buffer, hud_font, cx, y, makecol(255, 128, 64), "%s", s.problem.c_str());
        return;
    }
    if (!s.progress.levels.empty()) {
        const int gold = makecol(255, 229, 0);
        ttf_print_aa(draw_buffer, hud_font, LIST_LEFT_X, y, gold, "Finished levels");
        ttf_print_aa(draw_buffer, hud_font, LIST_TIME_X, y, gold, "Best");
        ttf_print_aa(draw_buffer, hud_font, LIST_MEDAL_X, y, gold, "Medal");
        y += lf;
    }
    const std::vector<LoadListLine> lines = load_screen_list();
    for (const LoadListLine& line : lines) {
        if (line.number > 0) ttf_print_right_aa(draw_buffer, hud_font, LIST_NUMBER_RIGHT_X, y, grey, "%d", line.number);
        ttf_textout_aa(draw_buffer, hud_font, LIST_TITLE_X, y, grey, line.title.c_str());
        ttf_textout_aa(draw_buffer, hud_font, LIST_TIME_X, y, grey, line.time.c_str());
        ttf_textout_aa(draw_buffer, hud_font, LIST_MEDAL_X, y, grey, line.medal.c_str());
        y += lf;
    }
    // A best time set with assists is marked, and the mark explained below.
    bool any_assisted = false;
    // Every level is checked, not only the page shown, so the note can appear while the marked
    // time is on another page.
    for (const LevelRecord& r : s.progress.levels) any_assisted = any_assisted || any_assist(r.assists);
    if (any_assisted) ttf_print_aa(draw_buffer, hud_font, LIST_LEFT_X, y, grey, "%s", ASSISTED_NOTE);
    const int count = static_cast<int>(s.progress.levels.size());
    if (count > LOAD_LIST_ROWS) {
        ttf_set_size(hud_font, LIST_HINT_SIZE);
        // For a page of 5, top 5 and 12 levels, the hint reads "< levels 6-10 of 12 >".
        const int last = std::min(count, scroll.top + LOAD_LIST_ROWS);
        ttf_print_centre_aa(draw_buffer, hud_font, cx, LIST_HINT_Y, makecol(180, 180, 180), "%s levels %d-%d of %d %s",
                            scroll.top > 0 ? "<" : " ", scroll.top + 1, last, count, last < count ? ">" : " ");
    }
}

std::vector<LoadListLine> load_screen_list() {
    std::vector<LoadListLine> lines;
    const std::vector<LevelRecord>* levels = shown_levels();
    if (!levels) return lines;
    // The scroll position is used only when it belongs to the shown slot; otherwise this frame
    // starts at the first page.
    const int top = scroll.slot == shown_slot() ? scroll.top : 0;
    const int count = static_cast<int>(levels->size());
    // The list size is set before measuring, so the cut matches the size used for drawing.
    if (hud_font) ttf_set_size(hud_font, LIST_SIZE);
    // 220 - 58 - 6 gives a title width of 156 pixels.
    const int title_width = LIST_TIME_X - LIST_TITLE_X - LIST_TITLE_GAP;
    for (int i = top; i < count && i < top + LOAD_LIST_ROWS; ++i) {
        const LevelRecord& r = (*levels)[static_cast<size_t>(i)];
        LoadListLine line;
        line.number = level_number(r.file);
        // A long title is cut to end before the time column.
        const std::vector<std::string> cut = wrap_text(
            title_of(r.file), title_width,
            [](const std::string& t) { return hud_font ? ttf_text_length(hud_font, t.c_str()) : 0; }, 1);
        // wrap_text is limited to one line, and only that line is kept; with no font every width
        // measures 0.
        line.title = cut.empty() ? "" : cut[0];
        line.time = time_text(r.best_time) + (any_assist(r.assists) ? ASSISTED_MARK : "");
        line.medal = r.medal == MEDAL_NONE ? "-" : medal_name(r.medal);
        lines.push_back(line);
    }
    return lines;
}

// --- Play a finished level ---------------------------------------------

namespace {


constexpr int SELECT_HEADING_Y = 12;
constexpr int SELECT_HEADING_SIZE = 16;
constexpr int SELECT_LIST_SIZE = 10;
constexpr int SELECT_LIST_TOP_Y = 40;
constexpr int SELECT_ROWS_SHOWN = 7;
constexpr int SELECT_TITLE_X = 24;
constexpr int SELECT_TIME_X = 170;
constexpr int SELECT_MEDAL_X = 220;
constexpr int SELECT_TO_BEAT_INDENT = 12;
constexpr int SELECT_HINT_SIZE = 9;
constexpr int SELECT_HINT_Y = SCREEN_HEIGHT - 16;
constexpr int SELECT_SHADE = 170;

// A finished level and its medal times, read when the list opens.
struct Entry {
    LevelRecord record;
    std::string title;
    // The times are in the order bronze, silver, gold. An unreadable level gets LEVEL_TIME_DEFAULT
    // for all three, which to_beat_text leaves out.
    int32_t medal_times[3] = {0, 0, 0};  // bronze, silver, gold
};

struct LevelSelect {
    int slot = 0;
    std::vector<Entry> entries;
    // run_armed is the latch for the watch key (latches.run).
    bool run_armed = false;
} picked;

// The level a time trial plays (trial_slot, in saved_games, is its slot).
std::string trial_level;

// Any path that stat succeeds on counts as there, whatever kind of file it is.
bool file_there(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// With 3 levels, rows 1 to 3 are the levels and row 4 is Back.
int row_count() { return static_cast<int>(picked.entries.size()) + 1; }  // the levels, then "Back"
bool on_back_row() { return game.menu_selection == row_count(); }

void back_to_load_screen() {
    game.menu = MENU_LOAD;
    // The load screen reopens with "Play a finished level" selected.
    game.menu_selection = LOAD_SCREEN_LEVELS_ROW;
}

std::string to_beat_text(const Entry& e) {
    static const char* const names[3] = {"bronze", "silver", "gold"};
    std::string text;
    for (int m = 0; m < 3; ++m) {
        // A medal already held is skipped: a record at silver skips m 0 and 1. A time at or above
        // LEVEL_TIME_DEFAULT is skipped too, so an unreadable level reads "all medals won".
        if (e.record.medal >= m + 1 || e.medal_times[m] >= LEVEL_TIME_DEFAULT) continue;
        text += (text.empty() ? "" : "  ") + std::string(names[m]) + " " + time_text(e.medal_times[m]);
    }
    return text.empty() ? "all medals won" : "to beat: " + text;
}

void play_level(const Entry& e) {
    // The trial is registered before load_level, so once the file becomes current_level_name,
    // time_trial_active holds for it.
    begin_time_trial(picked.slot, e.record.file);
    game.menu = MENU_TITLE;
    game.menu_selection = 1;
    // A trial's lives and score are its own, never the campaign's.
    restore_progress(GameStatus{}.lives, 0, 0);
    // If the level cannot load, the trial is dropped, the list stays up and a message is shown;
    // active_slot is left at the slot.
    if (load_level(e.record.file) != 0) {
        trial_slot = 0;
        game.menu = MENU_LEVELS;
        show_message("\"" + e.title + "\" cannot be played", MESSAGE_RED);
        return;
    }
    load_trial_ghost(picked.slot, e.record.file, time_trial_active);
}

void watch_level(const Entry& e) {
    const std::string path = best_run_path(picked.slot, e.record.file);
    // The saved run is looked for first, so a missing file gets its own message before the file is
    // read.
    if (!file_there(path)) {
        show_message("no best run of \"" + e.title + "\" is saved yet", MESSAGE_RED);
        return;
    }
    Replay r;
    std::string problem;
    if (!load_replay_file(path, r, problem)) {
        show_message(problem, MESSAGE_RED);
        return;
    }
    // watch_replay is given the current row along with the replay.
    watch_replay(r, game.menu_selection);
}

}  // namespace

// The slot is read again from disk rather than from the load screen's copy. A level whose path is
// refused or whose file cannot be read keeps the default medal times, and a missing or empty title
// falls back to the file name.
void open_level_select(int slot) {
    picked = LevelSelect{};
    picked.slot = slot;
    const SlotInfo info = read_slot(slot);
    for (const LevelRecord& r : info.progress.levels) {
        Entry e;
        e.record = r;
        const SafePath path = level_read_path(r.file);
        std::string text;
        Level lv;
        if (path.ok && read_whole_file(resolve_data_path(path.path), text)) {
            read_level_text(lv, text, r.file);
            e.title = printable_utf8(lv.title);
            e.medal_times[0] = lv.bronze_time;
            e.medal_times[1] = lv.silver_time;
            e.medal_times[2] = lv.gold_time;
        } else {
            e.medal_times[0] = e.medal_times[1] = e.medal_times[2] = LEVEL_TIME_DEFAULT;
        }
        if (e.title.empty()) e.title = r.file;
        picked.entries.push_back(e);
    }
    game.menu = MENU_LEVELS;
    game.menu_selection = 1;
}

// This is rebuilt on every call, including one stat per level for has_run; draw_level_select calls
// it every frame.
std::vector<LevelSelectLine> level_select_lines() {
    std::vector<LevelSelectLine> lines;
    for (const Entry& e : picked.entries) {
        LevelSelectLine line;
        line.file = e.record.file;
        line.title = e.title;
        line.time = time_text(e.record.best_time);
        line.medal = e.record.medal == MEDAL_NONE ? "-" : medal_name(e.record.medal);
        line.to_beat = to_beat_text(e);
        line.has_run = file_there(best_run_path(picked.slot, e.record.file));
        lines.push_back(line);
    }
    return lines;
}

void level_select_step() {
    move_menu_selection(MENU_LEVELS, row_count());
    // The watch press is read before choosing is tested, so its latch is updated every frame. When
    // a choose and a watch press come in the same frame, the level is played and not watched.
    const bool watch = fresh_press(latches.run != 0, picked.run_armed);
    const int row = game.menu_selection;
    if (menu_chosen(MENU_LEVELS)) {
        if (on_back_row()) {
            back_to_load_screen();
        } else if (row >= 1 && row < row_count()) {
            play_level(picked.entries[static_cast<size_t>(row - 1)]);
        }
        return;
    }
    if (watch && row >= 1 && row < row_count()) watch_level(picked.entries[static_cast<size_t>(row - 1)]);
}

void draw_level_select() {
    blend_rect(draw_buffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, makecol(0, 0, 0), SELECT_SHADE);
    if (!hud_font) return;
    const int cx = SCREEN_WIDTH / 2;
    print_outlined_centre(cx, SELECT_HEADING_Y, hud_font, SELECT_HEADING_SIZE, makecol(255, 229, 0), "Play a finished level");
    ttf_set_size(hud_font, SELECT_LIST_SIZE);
    const int f = ttf_get_size(hud_font) + 2;
    const std::vector<LevelSelectLine> lines = level_select_lines();
    // A window of rows around the selection.
    const int selected = game.menu_selection - 1;
    const int count = static_cast<int>(lines.size());
    // The window is clamped: top = selected - 3, limited by count - 7 and then by 0. With 10
    // levels and index 8 selected, top is 3 and rows 3 to 9 show; with 4 levels, count - 7 is -3
    // and top is 0.
    const int top = std::max(0, std::min(selected - SELECT_ROWS_SHOWN / 2, count - SELECT_ROWS_SHOWN));
    int y = SELECT_LIST_TOP_Y;
    const int white = makecol(255, 255, 255), yellow = makecol(255, 255, 0), grey = makecol(190, 190, 190);
    // Each level takes two lines: title, time and medal, then the medals to beat, indented and in
    // grey.
    for (int i = top; i < count && i < top + SELECT_ROWS_SHOWN; ++i) {
        const LevelSelectLine& line = lines[static_cast<size_t>(i)];
        const int colour = i == selected ? yellow : white;
        ttf_textout_aa(draw_buffer, hud_font, SELECT_TITLE_X, y, colour, line.title.c_str());
        ttf_textout_aa(draw_buffer, hud_font, SELECT_TIME_X, y, colour, line.time.c_str());
        ttf_textout_aa(draw_buffer, hud_font, SELECT_MEDAL_X, y, colour, line.medal.c_str());
        y += f;
        ttf_textout_aa(draw_buffer, hud_font, SELECT_TITLE_X + SELECT_TO_BEAT_INDENT, y, grey, line.to_beat.c_str());
        y += f;
    }
    ttf_print_centre_aa(draw_buffer, hud_font, cx, y + 4, on_back_row() ? yellow : white, "Back");
    ttf_set_size(hud_font, SELECT_HINT_SIZE);
    ttf_print_centre_aa(draw_buffer, hud_font, cx, SELECT_HINT_Y, grey, "%s",
                        "A or SPACE: race your best  -  CTRL: watch best run");
}

// All three values are set together, since time_trial_active needs trial_slot, trial_level and
// active_slot to agree.
void begin_time_trial(int slot, const std::string& level_name) {
    trial_slot = slot;
    trial_level = level_name;
    active_slot = slot;
}

bool time_trial_active() {
    // Loading any other level makes this false while leaving trial_slot set.
    return trial_slot > 0 && game.current_level_name == trial_level && active_slot == trial_slot;
}

// Outside a trial it does nothing and returns false. The slot is read before active_slot is
// cleared. exit_to_title reloads everything, and then the list reopens for that slot, read afresh
// from disk.
bool end_time_trial_after_results() {
    if (!time_trial_active()) return false;
    trial_slot = 0;
    const int slot = active_slot;
    active_slot = 0;
    exit_to_title();
    open_level_select(slot);
    return true;
}
