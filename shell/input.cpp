// Input latches and device reads. Every key and mouse read of the game comes
// through here, so a script can stand in for the keyboard and mouse.
#include "shell/input.h"

#include <allegro.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/display.h"
#include "shell/platform.h"
#include "shell/screenshots.h"
#include "shell/script.h"
#include "shell/settings.h"

InputLatches latches;
void (*latch_feed)(InputLatches&) = nullptr;

namespace {

constexpr int KEY_RELEASED_BIT = 0x80;
constexpr int SCANCODE_MASK = 0x7f;

// Written by the keyboard thread, taken by the main thread's polls.
std::atomic<uint8_t> pending_taps[KEY_MAX];
std::atomic<bool> pending_quit_chord{false};
std::atomic<bool> pending_display_toggle{false};
// Mouse buttons (mouse_b bits) pressed since the last poll, written by the
// mouse's thread.
std::atomic<int> pending_clicks{0};
// Taken in by a poll; seen as held until the next tick has run.
uint8_t taken_taps[KEY_MAX];
int taken_clicks = 0;
// Held-key edge of the toggle keys, so holding them toggles once.
bool toggle_keys_were_down = false;
// Presses that closed a screen, unseen until let go (hold_over_key).
bool keys_held_over[KEY_MAX];
bool buttons_held_over[JOYSTICK_VIEW_BUTTONS];

bool valid_key(int k) { return k > 0 && k < KEY_MAX; }
bool valid_button(int b) { return b >= 0 && b < JOYSTICK_VIEW_BUTTONS; }

// A held-over input reads as up; the first look that finds it let go ends
// the hold-over, so its next press counts.
bool unless_held_over(bool down, bool& held_over) {
    if (!held_over) return down;
    if (down) return false;
    held_over = false;
    return false;
}

bool real_key_held(int k) { return key[k] != 0; }
bool real_shift_held() {
    return real_key_held(KEY_LSHIFT) || real_key_held(KEY_RSHIFT) || (key_shifts & KB_SHIFT_FLAG);
}
bool real_alt_held() { return real_key_held(KEY_ALT) || real_key_held(KEY_ALTGR) || (key_shifts & KB_ALT_FLAG); }

bool real_keyboard() { return keyboard_present && !headless_mode && !script_active; }

}  // namespace

void record_key_event(int scancode) {
    if (scancode & KEY_RELEASED_BIT) return;
    int k = scancode & SCANCODE_MASK;
    if (k <= 0 || k >= KEY_MAX) return;
    // ALT+ENTER and F11 belong to the window, never to the game: the ENTER of
    // ALT+ENTER must not confirm a menu entry.
    if (k == KEY_F11 || ((k == KEY_ENTER || k == KEY_ENTER_PAD) && real_alt_held())) {
        pending_display_toggle.store(true);
        return;
    }
    if (k == KEY_ESC && real_shift_held()) pending_quit_chord.store(true);
    pending_taps[k].store(1);
}

void install_key_recorder() { keyboard_lowlevel_callback = record_key_event; }

namespace {

// Which mouse event flag presses which mouse_b button.
struct ClickFlag {
    int flag;
    int button;
};
constexpr ClickFlag CLICK_FLAGS[] = {
    {MOUSE_FLAG_LEFT_DOWN, 1},
    {MOUSE_FLAG_RIGHT_DOWN, 2},
    {MOUSE_FLAG_MIDDLE_DOWN, 4},
};

}  // namespace

void record_mouse_event(int flags) {
    int pressed = 0;
    for (const ClickFlag& c : CLICK_FLAGS)
        if (flags & c.flag) pressed |= c.button;
    if (pressed) pending_clicks.fetch_or(pressed);
}

void install_mouse_recorder() { mouse_callback = record_mouse_event; }

void forget_taps() {
    std::memset(taken_taps, 0, sizeof taken_taps);
    taken_clicks = 0;
}

void forget_pending_taps() {
    for (auto& t : pending_taps) t.store(0);
    pending_quit_chord.store(false);
    pending_clicks.store(0);
}

void forget_held_over() {
    std::memset(keys_held_over, 0, sizeof keys_held_over);
    std::memset(buttons_held_over, 0, sizeof buttons_held_over);
}

void hold_over_key(int allegro_key) {
    if (valid_key(allegro_key)) keys_held_over[allegro_key] = true;
}
void hold_over_button(int button) {
    if (valid_button(button)) buttons_held_over[button] = true;
}
bool key_held_over(int allegro_key) { return valid_key(allegro_key) && keys_held_over[allegro_key]; }
bool button_held_over(int button) { return valid_button(button) && buttons_held_over[button]; }

bool take_pending_tap(int allegro_key) {
    if (allegro_key <= 0 || allegro_key >= KEY_MAX) return false;
    return pending_taps[allegro_key].exchange(0) != 0;
}

bool take_display_toggle() {
    bool wanted = pending_display_toggle.exchange(false);
    if (real_keyboard()) {
        // Held keys without a recorded press (a keyboard without the callback).
        bool down = real_key_held(KEY_F11) || (real_alt_held() && real_key_held(KEY_ENTER));
        if (down && !toggle_keys_were_down) wanted = true;
        toggle_keys_were_down = down;
    }
    return wanted;
}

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

int action_key(int i) { return (i >= 0 && i < ACTION_KEY_COUNT) ? settings.keys[i] : 0; }

JoystickView read_real_joystick() {
    JoystickView view;
    if (!joystick_present || num_joysticks < 1) return view;
    poll_joystick();
    const JOYSTICK_INFO& j = joy[0];
    view.buttons = j.num_buttons;
    for (int b = 0; b < JOYSTICK_VIEW_BUTTONS && b < j.num_buttons; ++b) view.button[b] = j.button[b].b != 0;
    if (j.num_sticks > 0) {
        for (int axis = 0; axis < 2 && axis < j.stick[0].num_axis; ++axis) {
            view.axis_neg[axis] = j.stick[0].axis[axis].d1 != 0;
            view.axis_pos[axis] = j.stick[0].axis[axis].d2 != 0;
        }
    }
    return view;
}

JoystickView (*read_joystick)() = read_real_joystick;

bool fresh_press(bool held, bool& armed) {
    if (!held) {
        armed = true;
        return false;
    }
    if (!armed) return false;
    armed = false;
    return true;
}

bool fresh_key_press(int allegro_key, bool& armed) { return fresh_press(key_down(allegro_key), armed); }

namespace {

bool device_key_down(int allegro_key) {
    if (script_active) return active_frame.keys[allegro_key];
    if (!keyboard_present || headless_mode) return false;
    if (allegro_key == KEY_ENTER && real_alt_held()) return false;  // ALT+ENTER is the window's
    return key[allegro_key] != 0 || taken_taps[allegro_key] != 0;
}

}  // namespace

bool key_down(int allegro_key) {
    if (!valid_key(allegro_key)) return false;
    return unless_held_over(device_key_down(allegro_key), keys_held_over[allegro_key]);
}

bool shift_held() { return key_down(KEY_LSHIFT) || key_down(KEY_RSHIFT); }

int mouse_pos_x() {
    if (script_active) return active_frame.mouse_x;
    return (mouse_present && !headless_mode) ? display_mouse_x() : 0;
}

int mouse_pos_y() {
    if (script_active) return active_frame.mouse_y;
    return (mouse_present && !headless_mode) ? display_mouse_y() : 0;
}

int mouse_buttons() {
    if (script_active) return active_frame.mouse_b;
    return (mouse_present && !headless_mode) ? (mouse_b | taken_clicks) : 0;
}

void clear_latches() {
    static_assert(sizeof(InputLatches) == LATCH_COUNT, "the latches are one 8-byte block");
    std::memset(static_cast<void*>(&latches), 0, sizeof latches);
}

void poll_input() {
    bool keys_available = script_active || (keyboard_present && !headless_mode);
    if (keyboard_present && !headless_mode && keyboard_needs_poll()) poll_keyboard();
    if (real_keyboard()) {
        for (int k = 1; k < KEY_MAX; ++k)
            if (pending_taps[k].exchange(0)) taken_taps[k] = 1;
        if (pending_quit_chord.exchange(false)) quit_requested = true;
    }
    // A held-over key the game never asks about is let go here all the same.
    for (int k = 1; k < KEY_MAX; ++k)
        if (keys_held_over[k]) key_down(k);
    if (keys_available) {
        for (int i = 0; i < LATCH_COUNT; ++i) {
            // The player's chosen key; the digit extras always work as well.
            const LatchBinding& b = latch_bindings[i];
            bool down = key_down(settings.keys[i]);
            for (int extra : b.extra_keys) down = down || (extra != 0 && key_down(extra));
            if (down) latches.*b.latch = 1;
        }
        if (shift_held() && key_down(KEY_ESC)) quit_requested = true;
    }
    if (joystick_present || read_joystick != read_real_joystick) {
        JoystickView j = read_joystick();
        for (int b = 0; b < JOYSTICK_VIEW_BUTTONS; ++b)
            if (buttons_held_over[b] && (b >= j.buttons || !j.button[b])) buttons_held_over[b] = false;
        for (int i = 0; i < LATCH_COUNT; ++i) {
            const LatchBinding& b = latch_bindings[i];
            const int button = settings.joy_buttons[i];
            if (button >= 0 && button < j.buttons && button < JOYSTICK_VIEW_BUTTONS &&
                unless_held_over(j.button[button], buttons_held_over[button]))
                latches.*b.latch = 1;
            if (b.joy_axis >= 0) {
                bool on = b.joy_side < 0 ? j.axis_neg[b.joy_axis] : j.axis_pos[b.joy_axis];
                if (on) latches.*b.latch = 1;
            }
        }
    }
    if (mouse_present && !headless_mode) {
        // Polling once would put Allegro's mouse into polled mode for good, and
        // then a click between two polls is never seen: poll only a mouse
        // that cannot report by itself.
        if (mouse_needs_poll()) poll_mouse();
        if (!script_active) taken_clicks |= pending_clicks.exchange(0);
    }
    if (latch_feed) latch_feed(latches);
    screenshot_key(key_down(KEY_F12));
}
