#pragma once
// The saved-game screens over the title: "Load a saved game" lists the three
// slots with each finished level's best time and medal and continues the
// chosen one; a new game with every slot in use asks which one to reuse.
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

// Rows of both screens: the three slots, then "Back".
constexpr int LOAD_SCREEN_ROWS = 4;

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
