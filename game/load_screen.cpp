// The load screen and the slot question of a new game.
#include "game/load_screen.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "game/campaign.h"
#include "records/game_status.h"
#include "game/level_flow.h"
#include "game/menus.h"
#include "records/resources.h"
#include "game/results.h"
#include "game/saved_games.h"
#include "records/sounds.h"
#include "hud/banners.h"
#include "level/level_files.h"
#include "level/world.h"
#include "shell/assists.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "support/blend.h"
#include "support/text_wrap.h"
#include "support/ttf.h"

namespace {

constexpr int BACK_ROW = LOAD_SCREEN_ROWS;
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
constexpr int MESSAGE_RED = (255 << 16) | (96 << 8) | 64;
constexpr const char* ASSISTED_MARK = "*";
constexpr const char* ASSISTED_NOTE = "* with assists";

SlotInfo slots[SAVE_SLOTS];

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
    auto it = titles.find(file);
    return it == titles.end() || it->second.empty() ? file : it->second;
}

const std::vector<LevelRecord>* shown_levels() {
    const int row = game.menu_selection;
    if (game.menu != MENU_LOAD || row < 1 || row > SAVE_SLOTS) return nullptr;
    const SlotInfo& s = slots[row - 1];
    return s.state == SlotState::Ready ? &s.progress.levels : nullptr;
}

// LEFT and RIGHT page through the finished levels; another slot starts at
// its first page.
void scroll_step() {
    if (scroll.slot != game.menu_selection) {
        scroll.slot = game.menu_selection;
        scroll.top = 0;
    }
    const std::vector<LevelRecord>* levels = shown_levels();
    const int count = levels ? static_cast<int>(levels->size()) : 0;
    if (fresh_press(latches.right, scroll.right_armed) && scroll.top + LOAD_LIST_ROWS < count) {
        scroll.top += LOAD_LIST_ROWS;
        pop_sound();
    }
    if (fresh_press(latches.left, scroll.left_armed) && scroll.top > 0) {
        scroll.top = std::max(0, scroll.top - LOAD_LIST_ROWS);
        pop_sound();
    }
}

void back_to_title(int entry) {
    game.menu = MENU_TITLE;
    game.menu_selection = entry;
}

int level_number(const std::string& file) {
    for (size_t i = 0; i < world.levels.size(); ++i)
        if (world.levels[i].file == file) return static_cast<int>(i) + 1;
    return 0;
}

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

void start_new_game() {
    const int slot = free_slot();
    if (slot > 0) {
        begin_campaign_in(slot);
        return;
    }
    read_slots();
    game.menu = MENU_SLOTS;
    game.menu_selection = 1;
}

void open_load_screen() {
    if (!any_saved_game()) return;
    read_slots();
    game.menu = MENU_LOAD;
    game.menu_selection = 1;
    for (int i = 0; i < SAVE_SLOTS; ++i) {
        if (slots[i].state == SlotState::Ready) {
            game.menu_selection = i + 1;
            break;
        }
    }
}

void load_screen_step() {
    const int32_t kind = game.menu;
    move_menu_selection(kind, LOAD_SCREEN_ROWS);
    scroll_step();
    if (menu_chosen(kind)) {
        const int row = game.menu_selection;
        if (row == BACK_ROW) {
            back_to_title(kind == MENU_LOAD ? 2 : 1);
        } else if (kind == MENU_SLOTS) {
            begin_campaign_in(row);
        } else if (slots[row - 1].state == SlotState::Ready) {
            game.menu = MENU_TITLE;
            game.menu_selection = 1;
            start_campaign_totals();  // the ending counts from where play resumes
            if (continue_from_slot(row) != 0) {
                show_message("slot " + std::to_string(row) + " cannot be continued", MESSAGE_RED);
                back_to_title(2);
            }
        } else if (slots[row - 1].state == SlotState::Damaged) {
            show_message("slot " + std::to_string(row) + " is damaged: " + slots[row - 1].problem, MESSAGE_RED);
        } else {
            pop_sound();
        }
    }
}

void draw_load_screen() {
    blend_rect(draw_buffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, makecol(0, 0, 0), SHADE);
    if (!hud_font) return;
    const int cx = SCREEN_WIDTH / 2;
    const char* heading = game.menu == MENU_LOAD ? "Load a saved game" : "All slots are used: overwrite which?";
    print_outlined_centre(cx, HEADING_Y, hud_font, game.menu == MENU_LOAD ? HEADING_SIZE : ROW_SIZE + 2,
                          makecol(255, 229, 0), "%s", heading);

    ttf_set_size(hud_font, ROW_SIZE);
    const int f = ttf_get_size(hud_font);
    int y = FIRST_ROW_Y;
    for (int row = 1; row <= LOAD_SCREEN_ROWS; ++row) {
        const std::string text = row == BACK_ROW ? "Back" : slot_text(row);
        const bool damaged = row != BACK_ROW && slots[row - 1].state == SlotState::Damaged;
        rectfill(draw_buffer, cx - ROW_HALF_WIDTH, y, cx + ROW_HALF_WIDTH, y + f, makecol(0, 0, 0));
        int colour = row == game.menu_selection ? makecol(255, 255, 0) : makecol(255, 255, 255);
        if (damaged) colour = row == game.menu_selection ? makecol(255, 128, 64) : makecol(192, 64, 48);
        ttf_print_centre_aa(draw_buffer, hud_font, cx, y, colour, "%s", text.c_str());
        y += f + ROW_GAP;
    }

    // The finished levels of the selected slot: best time and medal.
    const int row = game.menu_selection;
    if (game.menu != MENU_LOAD || row < 1 || row > SAVE_SLOTS) return;
    const SlotInfo& s = slots[row - 1];
    ttf_set_size(hud_font, LIST_SIZE);
    const int lf = ttf_get_size(hud_font) + 2;
    y += ROW_GAP * 2;
    const int grey = makecol(220, 220, 220);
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
    for (const LevelRecord& r : s.progress.levels) any_assisted = any_assisted || any_assist(r.assists);
    if (any_assisted) ttf_print_aa(draw_buffer, hud_font, LIST_LEFT_X, y, grey, "%s", ASSISTED_NOTE);
    const int count = static_cast<int>(s.progress.levels.size());
    if (count > LOAD_LIST_ROWS) {
        ttf_set_size(hud_font, LIST_HINT_SIZE);
        const int last = std::min(count, scroll.top + LOAD_LIST_ROWS);
        ttf_print_centre_aa(draw_buffer, hud_font, cx, LIST_HINT_Y, makecol(180, 180, 180), "%s levels %d-%d of %d %s",
                            scroll.top > 0 ? "<" : " ", scroll.top + 1, last, count, last < count ? ">" : " ");
    }
}

std::vector<LoadListLine> load_screen_list() {
    std::vector<LoadListLine> lines;
    const std::vector<LevelRecord>* levels = shown_levels();
    if (!levels) return lines;
    const int top = scroll.slot == game.menu_selection ? scroll.top : 0;
    const int count = static_cast<int>(levels->size());
    if (hud_font) ttf_set_size(hud_font, LIST_SIZE);
    const int title_width = LIST_TIME_X - LIST_TITLE_X - LIST_TITLE_GAP;
    for (int i = top; i < count && i < top + LOAD_LIST_ROWS; ++i) {
        const LevelRecord& r = (*levels)[static_cast<size_t>(i)];
        LoadListLine line;
        line.number = level_number(r.file);
        // A long title is cut to end before the time column.
        const std::vector<std::string> cut = wrap_text(
            title_of(r.file), title_width,
            [](const std::string& t) { return hud_font ? ttf_text_length(hud_font, t.c_str()) : 0; }, 1);
        line.title = cut.empty() ? "" : cut[0];
        line.time = time_text(r.best_time) + (any_assist(r.assists) ? ASSISTED_MARK : "");
        line.medal = r.medal == MEDAL_NONE ? "-" : medal_name(r.medal);
        lines.push_back(line);
    }
    return lines;
}
