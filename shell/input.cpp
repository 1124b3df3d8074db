// Input latches and device reads. Every key and mouse read of the game comes
// through here, so a script can stand in for the keyboard and mouse.
#include "shell/input.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/script.h"
#include "shell/shell.h"

InputLatches latches;

const LatchBinding latch_bindings[LATCH_COUNT] = {
    {&InputLatches::confirm, KEY_A, {KEY_ENTER, KEY_4}, 3, -1, 0},
    {&InputLatches::jump, KEY_SPACE, {KEY_2, 0}, 2, -1, 0},
    {&InputLatches::pause, KEY_X, {KEY_3, 0}, 1, -1, 0},
    {&InputLatches::run, KEY_LCONTROL, {KEY_1, 0}, 0, -1, 0},
    {&InputLatches::up, KEY_UP, {0, 0}, -1, 1, -1},
    {&InputLatches::down, KEY_DOWN, {0, 0}, -1, 1, +1},
    {&InputLatches::left, KEY_LEFT, {0, 0}, -1, 0, -1},
    {&InputLatches::right, KEY_RIGHT, {0, 0}, -1, 0, +1},
};

const int action_keys[ACTION_KEY_COUNT] = {KEY_A, KEY_SPACE, KEY_X, KEY_LCONTROL};

JoystickView read_real_joystick() {
    JoystickView view;
    if (!joystick_present || num_joysticks < 1) return view;
    poll_joystick();
    const JOYSTICK_INFO& j = joy[0];
    view.buttons = j.num_buttons;
    for (int b = 0; b < 4 && b < j.num_buttons; ++b) view.button[b] = j.button[b].b != 0;
    if (j.num_sticks > 0) {
        for (int axis = 0; axis < 2 && axis < j.stick[0].num_axis; ++axis) {
            view.axis_neg[axis] = j.stick[0].axis[axis].d1 != 0;
            view.axis_pos[axis] = j.stick[0].axis[axis].d2 != 0;
        }
    }
    return view;
}

JoystickView (*read_joystick)() = read_real_joystick;

bool key_down(int allegro_key) {
    if (allegro_key <= 0 || allegro_key >= KEY_MAX) return false;
    if (script_active) return active_frame.keys[allegro_key];
    if (!keyboard_present || headless_mode) return false;
    return key[allegro_key] != 0;
}

bool shift_held() { return key_down(KEY_LSHIFT) || key_down(KEY_RSHIFT); }

int mouse_pos_x() {
    if (script_active) return active_frame.mouse_x;
    return (mouse_present && !headless_mode) ? mouse_x : 0;
}

int mouse_pos_y() {
    if (script_active) return active_frame.mouse_y;
    return (mouse_present && !headless_mode) ? mouse_y : 0;
}

int mouse_buttons() {
    if (script_active) return active_frame.mouse_b;
    return (mouse_present && !headless_mode) ? mouse_b : 0;
}

void clear_latches() {
    static_assert(sizeof(InputLatches) == LATCH_COUNT, "the latches are one 8-byte block");
    std::memset(static_cast<void*>(&latches), 0, sizeof latches);
}

void save_screenshot() {
    // In page-flipping mode the page shown last is the current draw_buffer
    // (presenting makes it so), which is exactly what the player sees.
    BITMAP* source = (page_flipping && draw_buffer && !headless_mode) ? draw_buffer : visible_surface();
    if (!source) return;
    BITMAP* picture = create_sub_bitmap(source, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!picture) return;
    PALETTE palette;
    get_palette(palette);
    // Held F12 rewrites the file on every pass, so it is written beside the
    // real name and renamed over it: a viewer never sees it half-written.
    const std::string final_path = resolve_data_path("screenshot.bmp");
    const std::string partial_path = resolve_data_path(".screenshot-partial.bmp");
    if (save_bitmap(partial_path.c_str(), picture, palette) == 0)
        std::rename(partial_path.c_str(), final_path.c_str());
    else
        std::remove(partial_path.c_str());
    destroy_bitmap(picture);
}

void poll_input() {
    bool keys_available = script_active || (keyboard_present && !headless_mode);
    if (keyboard_present && !headless_mode && keyboard_needs_poll()) poll_keyboard();
    if (keys_available) {
        for (const LatchBinding& b : latch_bindings) {
            bool down = key_down(b.key);
            for (int extra : b.extra_keys) down = down || (extra != 0 && key_down(extra));
            if (down) latches.*b.latch = 1;
        }
        if (shift_held() && key_down(KEY_ESC)) quit_requested = true;
    }
    if (joystick_present || read_joystick != read_real_joystick) {
        JoystickView j = read_joystick();
        for (const LatchBinding& b : latch_bindings) {
            if (b.joy_button >= 0 && b.joy_button < j.buttons && j.button[b.joy_button])
                latches.*b.latch = 1;
            if (b.joy_axis >= 0) {
                bool on = b.joy_side < 0 ? j.axis_neg[b.joy_axis] : j.axis_pos[b.joy_axis];
                if (on) latches.*b.latch = 1;
            }
        }
    }
    if (mouse_present && !headless_mode) poll_mouse();
    if (key_down(KEY_F12)) save_screenshot();
}
