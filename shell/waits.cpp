// The one place that blocks on the player. Headless runs and tests answer
// every wait at once; a live wait needs a display and a keyboard or joystick.
#include "shell/waits.h"

#include <allegro.h>

#include <cstdio>

#include "shell/input.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/stop_requests.h"

std::vector<std::string> wait_log;
const WaitSource* test_wait_source = nullptr;
long test_wait_pass_limit = 100000;
void (*button_wait_starting)() = nullptr;
long last_wait_passes = 0;
WaitAnswer last_wait_answer;

namespace {

// Keys that answer no prompt: the modifiers, which make chords with another
// key (Shift+ESC, Alt+Tab), and the picture keys, which take a screenshot of
// what is shown rather than move on from it.
constexpr int KEYS_THAT_DO_NOT_ANSWER[] = {KEY_LSHIFT, KEY_RSHIFT, KEY_ALT, KEY_ALTGR,
                                           KEY_LWIN,   KEY_RWIN,   KEY_F12, KEY_PRTSCR};

// Between two looks at the devices a wait sleeps this long: a person cannot
// tell, and the processor is free. A tap shorter than that is still seen
// through the recorded presses.
constexpr int WAIT_POLL_REST_MS = 5;

bool real_key_is_down(int k) { return keyboard_present && (key[k] != 0 || take_pending_tap(k)); }

int real_button_count() {
    if (!joystick_present || num_joysticks < 1) return 0;
    return joy[0].num_buttons;
}

bool real_button_is_down(int b) { return joy[0].button[b].b != 0; }

void real_poll() {
    rest(WAIT_POLL_REST_MS);
    if (keyboard_present && keyboard_needs_poll()) poll_keyboard();
    if (joystick_present) poll_joystick();
}

const WaitSource real_source = {real_key_is_down, real_button_count, real_button_is_down, real_poll};

// Lines of a message joined for one-line output ("a\nb\n" -> "a | b").
std::string one_line(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        if (!part.empty()) {
            if (!out.empty()) out += " | ";
            out += part;
        }
        start = end + 1;
    }
    return out;
}

// A wait blocks only with a real display and a device to answer it, and
// never in a scripted run (the script cannot answer a wait it cannot see).
bool wait_is_live() {
    if (test_wait_source) return true;
    if (headless_mode || script_active || !real_system_running()) return false;
    return keyboard_present || joystick_present;
}

void record(const std::string& text, bool always_print) {
    std::string line = one_line(text);
    wait_log.push_back(line);
    if (headless_mode && (always_print || !line.empty())) {
        printf("message: %s\n", line.c_str());
        fflush(stdout);
    }
}

}  // namespace

bool answers_a_prompt(int k) {
    for (int silent : KEYS_THAT_DO_NOT_ANSWER)
        if (k == silent) return false;
    return true;
}

long run_button_wait(const WaitSource& source, long max_passes, WaitAnswer* answer) {
    if (answer) *answer = WaitAnswer{};
    bool key_seen_up[KEY_MAX] = {};
    bool button_seen_up[MAX_JOYSTICK_BUTTONS] = {};
    for (long pass = 1; max_passes <= 0 || pass <= max_passes; ++pass) {
        if (stop_requested_from_outside()) return 0;
        if (source.poll) source.poll();
        const bool shift = source.key_is_down(KEY_LSHIFT) || source.key_is_down(KEY_RSHIFT);
        for (int k = 1; k < KEY_MAX; ++k) {
            if (!answers_a_prompt(k)) continue;
            if (!source.key_is_down(k)) {
                key_seen_up[k] = true;
            } else if (key_seen_up[k]) {
                // Shift+ESC quits from a prompt as it does from play.
                if (k == KEY_ESC && shift) quit_requested = true;
                if (answer) answer->key = k;
                return pass;
            }
        }
        int buttons = source.button_count ? source.button_count() : 0;
        for (int b = 0; b < MAX_JOYSTICK_BUTTONS && b < buttons; ++b) {
            if (!source.button_is_down(b)) {
                button_seen_up[b] = true;
            } else if (button_seen_up[b]) {
                if (answer) answer->button = b;
                return pass;
            }
        }
    }
    return 0;
}

namespace {

// Keys tapped while the prompt was up belong to the prompt: an F12 or a
// jump pressed during the wait must not act once play resumes. The press
// that answered it is still down: it is held over until let go, so the
// screen that follows does not take it as a press of its own.
void answered_by(const WaitAnswer& answer) {
    last_wait_answer = answer;
    forget_pending_taps();
    hold_over_key(answer.key);
    hold_over_button(answer.button);
}

}  // namespace

void wait_for_button(const std::string& text) {
    if (button_wait_starting) button_wait_starting();
    record(text, false);
    last_wait_passes = 0;
    last_wait_answer = WaitAnswer{};
    if (!wait_is_live()) return;
    WaitAnswer answer;
    if (test_wait_source) {
        last_wait_passes = run_button_wait(*test_wait_source, test_wait_pass_limit, &answer);
    } else {
        show_visible_surface();
        last_wait_passes = run_button_wait(real_source, 0, &answer);
    }
    answered_by(answer);
}

void wait_for_key(const std::string& text) {
    record(text, true);
    last_wait_passes = 0;
    last_wait_answer = WaitAnswer{};
    if (!wait_is_live()) return;
    WaitAnswer answer;
    if (test_wait_source) {
        last_wait_passes = run_button_wait(*test_wait_source, test_wait_pass_limit, &answer);
        answered_by(answer);
        return;
    }
    show_visible_surface();
    if (keyboard_present) {
        clear_keybuf();
        while (!keypressed() && !stop_requested_from_outside()) real_poll();
        clear_keybuf();
        forget_pending_taps();
        // readkey does not tell which key it was: every key still down
        // closed the box as far as the next screen is concerned.
        for (int k = 1; k < KEY_MAX; ++k)
            if (key[k]) hold_over_key(k);
        return;
    }
    last_wait_passes = run_button_wait(real_source, 0, &answer);
    answered_by(answer);
}

void show_alert(const std::string& text) {
    record(text, true);
    // Before Allegro is up (no display at all) the terminal is all there is.
    if (!system_driver && !headless_mode) fprintf(stderr, "%s\n", text.c_str());
    if (headless_mode || !real_system_running() || test_wait_source) return;
    allegro_message("%s", text.c_str());
}
