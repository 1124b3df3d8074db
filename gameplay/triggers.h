#pragma once
// Numbered triggers lit by landing on them (they must be lit in ascending
// order or all go dark), and the solutions that open secret doors.
#include <vector>

struct Trigger {
    int number = 0;
    int map = 0;
    int x = 0;
    int y = 0;
    bool on = false;
};

struct TriggerSet {
    std::vector<Trigger> triggers;  // sorted by number
    std::vector<int> history;       // numbers in the order they were lit
};
extern TriggerSet trigger_set;

// A new run: no triggers and nothing lit.
void clear_triggers();
// Level start, after the first map is in: one trigger per number found on it.
void build_triggers();
// Lights every dark trigger numbered n (landing on it, or the test keys).
void activate_trigger(int n);
bool triggers_in_order();
// Out of order: every trigger goes dark and the history is forgotten.
void enforce_trigger_order();
// Is the solution of some locked secret door numbered `door_number` met?
bool solution_met(int door_number);
// Once per tick: doors whose solution is met open with a door reveal.
void check_solutions();
void draw_triggers();
