#pragma once
// The saved-game screens over the title: "Load a saved game" lists the three
// slots with each finished level's best time and medal and continues the
// chosen one; a new game with every slot in use asks which one to reuse.
// "Play a finished level" lists a slot's finished levels by title with the
// best time, the medal and the medal times still to beat. A level played
// from there is a time trial: its lives and score are its own, the slot's
// campaign stays where it was, and only a better time or medal (and the run
// that set it) is kept. The run key watches the saved best run.
#include <string>
#include <vector>

// Title entry 1: a new campaign in the first free slot, or the slot question.
void start_new_game();
// Title entry 2: the load screen (nothing when there is no save).
void open_load_screen();

// Title state, instead of the title menu, while one of these screens is up.
void load_screen_step();
// On draw_buffer, over the title level.
void draw_load_screen();

// Rows of both screens: the three slots, then "Back"; the load screen has
// "Play a finished level" before "Back".
constexpr int LOAD_SCREEN_ROWS = 4;
constexpr int LOAD_SCREEN_LEVELS_ROW = 4;

// The finished levels of the selected slot, by number and title, shown a
// page of this many at a time; LEFT and RIGHT turn the pages.
constexpr int LOAD_LIST_ROWS = 7;
struct LoadListLine {
    int number = 0;     // in the world's list, 0 when the world lacks it
    std::string title;  // the level's own title, cut to its column
    std::string time;   // best time
    std::string medal;  // "gold", ... or "-"
};
// The lines the load screen shows now for the selected slot.
std::vector<LoadListLine> load_screen_list();


// Opens the list for a ready slot with finished levels (menu MENU_LEVELS).
void open_level_select(int slot);
// Title state, instead of the title menu, while the list is up.
void level_select_step();
void draw_level_select();

struct LevelSelectLine {
    std::string file;
    std::string title;
    std::string time;     // best time
    std::string medal;    // "gold", ... or "-"
    std::string to_beat;  // the medal times still to beat, "silver 0:40:00  gold 0:30:00", or "all medals won"
    bool has_run = false; // a best run is saved to watch
};
// Every finished level of the open slot, in the order they were finished.
std::vector<LevelSelectLine> level_select_lines();

// Slot N's finished level `level_name` is played again as a trial from now
// on (the level list, before it loads the level).
void begin_time_trial(int slot, const std::string& level_name);
// A level from the list is being played (until it is finished or left).
bool time_trial_active();
// The trial's results were answered: back to the list (true), or no trial
// (false, the campaign goes on as ever).
bool end_time_trial_after_results();
