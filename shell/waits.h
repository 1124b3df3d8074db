#pragma once
// The one seam for every blocking wait. Message boxes, error boxes, the
// start-up wait and the results prompt all end up here, so tests and
// headless runs answer them at once instead of hanging.
#include <string>
#include <vector>

// Waits for a key (readkey) after a box showing `text` was drawn. Headless:
// prints "message: TEXT" on standard output and returns at once.
// Two-line boxes pass their lines joined with " | ".
void wait_for_key(const std::string& text);

// Blocks until a fresh press of any key or joystick button (a key held when
// the wait starts must be released and pressed again): the prompts promise
// "any key", and ENTER, the arrows and ESC answer them like the game's own
// keys. The modifier keys alone do not, so Shift+ESC can reach the quit it
// stands for (it ends the wait and sets quit_requested), nor does the
// screenshot key F12.
// Headless: prints "message: TEXT" when text is not empty and returns at once.
void wait_for_button(const std::string& text = "");

// What a button wait does first for the game above: the menus forget the
// keys held, so the press that answers the wait does not also choose a menu
// entry. Set by link_game_to_platform (game/platform_links.h); null does
// nothing.
extern void (*button_wait_starting)();

// Every text that was waited on, in order (tests read and clear it).
extern std::vector<std::string> wait_log;

// An Allegro message box (allegro_message) for start-up failures and
// inconsistent data. Headless and in tests it is logged and printed like a wait.
void show_alert(const std::string& text);

// Where a live button wait reads its devices. The game uses the real
// keyboard and joystick; tests install their own source to drive the real
// wait logic step by step.
struct WaitSource {
    bool (*key_is_down)(int allegro_key);  // state of one key (KEY_*)
    int (*button_count)();                 // buttons of joystick 0
    bool (*button_is_down)(int button);    // one button of joystick 0
    void (*poll)();                        // once per pass, before reading
};

// Keys that answer a prompt: every key but the modifiers (shift, alt, the
// Windows keys) and F12 / Print Screen. The control keys answer: left
// control is the run key.
bool answers_a_prompt(int allegro_key);

// What answered a wait: the key (KEY_*) or the joystick button, the other
// one 0 / -1; both unset when nothing did.
struct WaitAnswer {
    int key = 0;
    int button = -1;
};

// The seen-released rule over `source`: returns the pass (1-based) on which
// a fresh press ended the wait, or 0 when `max_passes` (> 0) ran out first;
// max_passes 0 waits for as long as it takes. `answer`, when given, tells
// which key or button it was.
long run_button_wait(const WaitSource& source, long max_passes, WaitAnswer* answer = nullptr);

// Tests: when set, wait_for_button and wait_for_key run the live wait over
// this source (bounded by test_wait_pass_limit) instead of returning at once.
extern const WaitSource* test_wait_source;
extern long test_wait_pass_limit;
// Pass count of the last live wait (0 when it ran out or did not run).
extern long last_wait_passes;
// The press that answered the last live wait; it is held over (see
// hold_over_key in shell/input.h) until let go.
extern WaitAnswer last_wait_answer;
