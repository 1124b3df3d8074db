#pragma once
// Scripted input for unattended runs: a text file of lines "T KEY..." that
// say which keys (and where the mouse) are down from tick T on.
#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

struct ScriptLine {
    int32_t tick = 0;
    std::vector<int> keys;  // Allegro KEY_* codes held from this tick on
    bool moves_mouse = false;
    int mouse_x = 0;
    int mouse_y = 0;
    int mouse_b = 0;  // 1 left, 2 right
};

struct InputScript {
    std::vector<ScriptLine> lines;  // ticks strictly increasing
};

// Allegro key name without KEY_ ("RIGHT", "0_PAD") -> KEY_* code, 0 if unknown.
// Case does not matter.
int key_code_from_name(const std::string& name);
// The other way: KEY_* code -> its name ("SPACE", "LCONTROL"), or "key N".
std::string key_name_of(int code);

// Parses script text. On a bad line returns false with a message naming the
// line number in `error`.
bool parse_script(const std::string& text, InputScript& out, std::string& error);
bool load_script(const std::string& path, InputScript& out, std::string& error);

// Moves every key change of the script by its own offset of up to
// +-max_shift ticks, drawn from `seed` (the same seed always moves it the same
// way), as a person's timing wanders. The changes keep their order: one that
// would land on or before the change ahead of it lands one tick after that
// one instead, and none moves below tick 0.
void shift_script_ticks(InputScript& script, int max_shift, unsigned seed);

// Whether any line of the script holds the key `code`.
bool script_presses(const InputScript& script, int code);

// What the script holds at one tick.
struct ScriptFrame {
    bool keys[KEY_MAX] = {};
    int mouse_x = 0;
    int mouse_y = 0;
    int mouse_b = 0;
};
// The state in force at `tick`: the last line with line.tick <= tick (mouse
// position from the last MOUSE at or before it).
ScriptFrame script_frame_at(const InputScript& script, int32_t tick);

// The active script of this run, if any, and the tick whose line is in force.
extern bool script_active;
extern InputScript active_script;
extern ScriptFrame active_frame;
// Puts the line in force for `tick` into active_frame.
void set_script_tick(int32_t tick);
