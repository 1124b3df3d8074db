/*
 * Binds each editor mode to a bar label and a switch key, and turns key presses, TAB and left
 * clicks on the bar into a mode change. update_mode_switch reads each input through its own armed
 * flag in ModeSwitch and reports whether the mode changed. draw_modes_bar paints one button per
 * table entry. The hit tests and the drawing take their geometry from MODES_BAR alone, so a click
 * lands on the button drawn there.
 */
#include "map/editor_modes.h"

#include "shell/input.h"
#include "shell/platform.h"

// The letters are free in play (the test keys are C, D, J, U, I, O and P).
const EditorModeInfo EDITOR_MODES[EDITOR_MODE_COUNT] = {
    {EDITOR_MODE_BOUNDARIES, "Bounds", KEY_B}, {EDITOR_MODE_TILES, "Tiles", KEY_T},
    {EDITOR_MODE_OBJECTS, "Objects", KEY_G},   {EDITOR_MODE_RAMPS, "Ramps", KEY_R},
    {EDITOR_MODE_ZONES, "Zones", KEY_Z},
};

namespace {

struct BarColours {
    int r, g, b;
};
constexpr BarColours BAR_BACK = {0, 0, 0};
constexpr BarColours BAR_CURRENT = {48, 64, 160};
constexpr BarColours BAR_EDGE = {96, 96, 96};
constexpr BarColours BAR_TEXT = {160, 160, 160};
constexpr BarColours BAR_CURRENT_TEXT = {255, 255, 255};

int colour_of(BarColours c) { return makecol(c.r, c.g, c.b); }

bool control_held() { return key_down(KEY_LCONTROL) || key_down(KEY_RCONTROL); }

}  // namespace

bool on_modes_bar(int x, int y) {
    return x >= MODES_BAR.x && x < MODES_BAR.x + MODES_BAR.button_w * EDITOR_MODE_COUNT && y >= MODES_BAR.y &&
           y < MODES_BAR.y + MODES_BAR.h;
}

int mode_button_at(int x, int y) {
    if (!on_modes_bar(x, y)) return -1;
    // Buttons are button_w wide, starting at MODES_BAR.x. For example, x = 100 gives 100 / 42 = 2,
    // which is the Objects button.
    return (x - MODES_BAR.x) / MODES_BAR.button_w;
}

bool update_mode_switch(ModeSwitch& modes) {
    const EditorMode before = modes.mode;
    // With CONTROL held the letters are commands (CONTROL+Z undoes), not modes.
    const bool control = control_held();
    // fresh_key_press is still called for every letter while CONTROL is held; only the switch
    // itself is skipped.
    for (int i = 0; i < EDITOR_MODE_COUNT; ++i)
        if (fresh_key_press(EDITOR_MODES[i].key, modes.key_armed[i]) && !control) modes.mode = EDITOR_MODES[i].mode;
    if (fresh_key_press(KEY_TAB, modes.tab_armed)) {
        // With SHIFT the step is one less than the count, which wraps round to one step back. From
        // Bounds (0), (0 + 4) % 5 = 4 gives Zones.
        const int step = shift_held() ? EDITOR_MODE_COUNT - 1 : 1;
        modes.mode = static_cast<EditorMode>((modes.mode + step) % EDITOR_MODE_COUNT);
    }
    const bool left = (mouse_buttons() & 1) != 0;
    const int button = mode_button_at(mouse_pos_x(), mouse_pos_y());
    // The press condition includes button >= 0, which guards the EDITOR_MODES index below.
    if (fresh_press(left && button >= 0, modes.click_armed)) modes.mode = EDITOR_MODES[button].mode;
    return modes.mode != before;
}

void draw_modes_bar(BITMAP* bmp, EditorMode current) {
    if (!bmp) return;
    for (int i = 0; i < EDITOR_MODE_COUNT; ++i) {
        const int x0 = MODES_BAR.x + i * MODES_BAR.button_w;
        const int x1 = x0 + MODES_BAR.button_w - 1;
        const bool here = EDITOR_MODES[i].mode == current;
        rectfill(bmp, x0, MODES_BAR.y, x1, MODES_BAR.y + MODES_BAR.h - 1, colour_of(here ? BAR_CURRENT : BAR_BACK));
        rect(bmp, x0, MODES_BAR.y, x1, MODES_BAR.y + MODES_BAR.h - 1, colour_of(BAR_EDGE));
        if (small_font) {
            const int tw = text_length(small_font, EDITOR_MODES[i].label);
            // The label is centred in its button: a 30-pixel label starts (42 - 30) / 2 = 6 pixels
            // in.
            textout_ex(bmp, small_font, EDITOR_MODES[i].label, x0 + (MODES_BAR.button_w - tw) / 2, MODES_BAR.y + 2,
                       colour_of(here ? BAR_CURRENT_TEXT : BAR_TEXT), -1);
        }
    }
}
