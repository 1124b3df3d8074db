#pragma once
// Input latches and the one place the game reads keys and the mouse.
// Always read keys with key_down() and the mouse with mouse_*(): scripted
// runs and tests stand in for the real devices there.
#include <cstdint>

struct InputLatches {
    uint8_t pause = 0;
    uint8_t run = 0;
    uint8_t confirm = 0;
    uint8_t jump = 0;
    uint8_t up = 0;
    uint8_t down = 0;
    uint8_t left = 0;
    uint8_t right = 0;
};

extern InputLatches latches;

// Sets latches from the keyboard, joystick and script; never clears them.
void poll_input();
// When set, the last word of every poll: a replay puts its own actions in
// the latches here, over whatever the devices said.
extern void (*latch_feed)(InputLatches& latches);
// Clears all eight latches at once (after each tick).
void clear_latches();

// Presses are recorded by the keyboard's own thread as they happen, so a key
// pressed and let go between two polls still counts: the next poll takes it
// in, and key_down() then reports it as down until the next tick has run.
// What Allegro's low-level keyboard callback does with each key event
// (scan code, bit 7 set on release).
void record_key_event(int scancode);
// Hooks record_key_event into the real keyboard.
void install_key_recorder();
// Forgets the presses taken in for the tick that just ran (after each tick)
// and those not yet taken in (when a wait swallows them).
void forget_taps();
void forget_pending_taps();
// Takes a recorded press of `allegro_key` not yet taken in (the waits' own
// polling uses it so a quick tap ends a wait).
bool take_pending_tap(int allegro_key);
// The press that closed a screen (a prompt, a message box) belongs to that
// screen: the key or joystick button stays unseen by the latches and by
// key_down until it has been let go, so it can neither choose a menu entry
// nor jump on the screen that follows. Each lets itself go when released;
// forget_held_over lets them all go at once (a new run, tests).
void hold_over_key(int allegro_key);
void forget_held_over();
void hold_over_button(int button);
// Whether a key or button is held over now (tests).
bool key_held_over(int allegro_key);
bool button_held_over(int button);
// Mouse buttons are recorded the same way: what Allegro's mouse callback
// does with each mouse event (MOUSE_FLAG_*). A click pressed and let go
// between two polls counts as held for the one tick after the poll, as a
// key tap does; forget_taps and forget_pending_taps forget clicks as well.
void record_mouse_event(int flags);
// Hooks record_mouse_event into the real mouse.
void install_mouse_recorder();
// A full-screen toggle (ALT+ENTER or F11) was pressed since the last call.
bool take_display_toggle();

// Is the Allegro key (KEY_*) down right now (real keyboard or script)?
bool key_down(int allegro_key);

// The one edge detector: true in the tick an input held now finds `armed`
// set, which it clears; a released input sets `armed` again. Holding acts once.
bool fresh_press(bool held, bool& armed);
// The same for an Allegro key (KEY_*); a separate name, since the
// latches are plain integers and would pick the wrong overload.
bool fresh_key_press(int allegro_key, bool& armed);
// Either shift key held.
bool shift_held();

int mouse_pos_x();
int mouse_pos_y();
// Allegro mouse_b bits: 1 left, 2 right, 4 middle; held now or clicked
// since the last tick.
int mouse_buttons();

// One latch's sources (the defaults; the game reads the player's key and
// button from `settings`): its bound key, the extra (main keyboard digit) keys,
// and a joystick button or a side of a stick axis.
struct LatchBinding {
    uint8_t InputLatches::*latch;
    int key;            // bound key (KEY_*)
    int extra_keys[2];  // 0 = unused
    int joy_button;     // button of joystick 0, -1 = none
    int joy_axis;       // axis of stick 0, -1 = none
    int joy_side;       // -1 negative side, +1 positive side
};

constexpr int LATCH_COUNT = 8;
extern const LatchBinding latch_bindings[LATCH_COUNT];

// The four action keys whose release and press end wait_for_button: the
// player's keys of confirm, jump, pause and run (latches 0-3), not the extras.
constexpr int ACTION_KEY_COUNT = 4;
int action_key(int i);

// Joystick state as seen by the latches and the button wait. Real devices
// feed it; tests replace the reader.
constexpr int JOYSTICK_VIEW_BUTTONS = 12;
struct JoystickView {
    int buttons = 0;                          // button count of joystick 0
    bool button[JOYSTICK_VIEW_BUTTONS] = {};  // buttons 0-11 pressed
    bool axis_neg[2] = {};                    // stick 0, axes 0 and 1, digital negative side
    bool axis_pos[2] = {};
};
// Polls and reads joystick 0 (empty view when there is none).
extern JoystickView (*read_joystick)();
JoystickView read_real_joystick();
