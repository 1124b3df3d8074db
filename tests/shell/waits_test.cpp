// The button wait's seen-released rule, driven pass by pass, and how waits
// answer at once in headless runs and tests.
#include <cstdio>
#include <string>
#include <vector>

#include "shell/stop_requests.h"
#include "tests/shell/shell_fixture.h"

namespace {

// A scripted device: for each pass, which action keys and buttons are down.
struct Pass {
    // Keys and buttons listed are down for that whole pass; anything not listed is up.
    std::vector<int> keys;
    std::vector<int> buttons;
};
// Shared with the scripted hooks below, which are plain function pointers; run() resets both
// before each wait.
std::vector<Pass> passes;
size_t pass_index = 0;
Pass keys(std::vector<int> k) { return Pass{std::move(k), {}}; }
Pass pad(std::vector<int> b) { return Pass{{}, std::move(b)}; }
// Button count the scripted pad reports; a press of a button numbered past it does not end the
// wait.
int pad_buttons = 0;

// Advances no further than the last pass, so once the script runs out current() keeps returning
// the final pass.
void next_pass() {
    if (pass_index < passes.size()) ++pass_index;
}
// After n calls of next_pass the device shows passes[n - 1]; before the first call it shows the
// idle pass with nothing down.
const Pass& current() {
    static const Pass idle;
    return pass_index >= 1 && pass_index <= passes.size() ? passes[pass_index - 1] : idle;
}
bool scripted_key(int k) {
    for (int d : current().keys)
        if (d == k) return true;
    return false;
}
bool scripted_button(int b) {
    for (int d : current().buttons)
        if (d == b) return true;
    return false;
}
int scripted_button_count() { return pad_buttons; }

// Fields in the order WaitSource takes them: key test, button count, button test, step to the next
// pass.
const WaitSource scripted = {scripted_key, scripted_button_count, scripted_button, next_pass};

class WaitTest : public ShellTest {
  protected:
    // Returns what run_button_wait returns: the pass on which a fresh press ended the wait, or 0
    // when the limit of five passes past the script ran out first.
    long run(std::vector<Pass> p, int buttons = 0) {
        passes = std::move(p);
        pass_index = 0;
        pad_buttons = buttons;
        // Past the end of the script nothing is held, so a wrong rule runs
        // into the limit instead of hanging.
        return run_button_wait(scripted, static_cast<long>(passes.size()) + 5);
    }
};

TEST_F(WaitTest, OnlyAFreshPressEndsTheWait) {
    // A key or button already down when the wait starts must be seen up before it counts, but each
    // key is tracked on its own: with space held, a new left control still ends the wait on pass
    // 2. Shift, alt and F12 never end it, while every other key tried does.
    struct Case {
        const char* what;
        std::vector<Pass> passes;
        int buttons;
        long ends_on;  // 0 = does not end
    } cases[] = {
        {"held from the start, never released", {keys({KEY_A}), keys({KEY_A}), keys({KEY_A})}, 0, 0},
        {"held, released, pressed again", {keys({KEY_A}), keys({}), keys({KEY_A})}, 0, 3},
        {"up at first, then pressed", {keys({}), keys({KEY_SPACE})}, 0, 2},
        {"held jump, fresh run", {keys({KEY_SPACE}), keys({KEY_SPACE, KEY_LCONTROL})}, 0, 2},
        {"each action key counts", {keys({}), keys({KEY_X})}, 0, 2},
        {"confirm", {keys({}), keys({KEY_A})}, 0, 2},
        // The prompts say "any key": every key a player might try answers.
        {"enter", {keys({}), keys({KEY_ENTER})}, 0, 2},
        {"keypad enter", {keys({}), keys({KEY_ENTER_PAD})}, 0, 2},
        {"an arrow", {keys({}), keys({KEY_LEFT})}, 0, 2},
        {"escape alone", {keys({}), keys({KEY_ESC})}, 0, 2},
        {"a digit", {keys({}), keys({KEY_4})}, 0, 2},
        {"a letter", {keys({}), keys({KEY_Q})}, 0, 2},
        {"held enter must be let go first", {keys({KEY_ENTER}), keys({KEY_ENTER}), keys({}), keys({KEY_ENTER})}, 0, 4},
        {"a shift key alone does not", {keys({}), keys({KEY_LSHIFT}), keys({KEY_RSHIFT})}, 0, 0},
        {"nor alt", {keys({}), keys({KEY_ALT})}, 0, 0},
        {"nor the screenshot key", {keys({}), keys({KEY_F12})}, 0, 0},
        {"button held then released and pressed", {pad({2}), pad({}), pad({2})}, 4, 3},
        {"button held throughout", {pad({0}), pad({0})}, 4, 0},
        {"fresh button press", {pad({}), pad({3})}, 4, 2},
        {"button beyond the pad's count", {pad({}), pad({3})}, 2, 0},
        {"any button of a big pad", {pad({}), pad({7})}, 8, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.passes, c.buttons), c.ends_on) << c.what;
        EXPECT_FALSE(quit_requested) << c.what;
    }
}

TEST_F(WaitTest, ShiftEscapeAtAPromptQuits) {
    // The shift goes down first and must not answer the prompt on its own.
    EXPECT_EQ(run({keys({}), keys({KEY_LSHIFT}), keys({KEY_LSHIFT, KEY_ESC})}), 3);
    // Escape joining the held shift ends the wait on pass 3 and also sets quit_requested, which is
    // cleared after each run so the next one starts clean.
    EXPECT_TRUE(quit_requested);
    quit_requested = false;
    EXPECT_EQ(run({keys({}), keys({KEY_RSHIFT}), keys({KEY_RSHIFT, KEY_ESC})}), 3);
    EXPECT_TRUE(quit_requested);
    quit_requested = false;
}

TEST_F(WaitTest, AStopFromOutsideEndsAWaitNobodyAnswers) {
    // The window's close button or SIGTERM while the results prompt waits:
    // nothing is pressed, and the wait must not outlast the request.
    passes = {keys({}), keys({}), keys({})};
    pass_index = 0;
    request_stop_from_outside();
    EXPECT_EQ(run_button_wait(scripted, 0), 0);  // no pass limit: only the request ends it
    // The stop request outlives the wait, so it is cleared here; without that the next run would
    // not wait for the fresh press on pass 2.
    clear_stop_request();
    EXPECT_EQ(run({keys({}), keys({KEY_A})}), 2);
}

TEST_F(WaitTest, ButtonWaitClearsTheMenuRearmFlags) {
    game.menu_confirm_armed = game.menu_jump_armed = game.menu_up_armed = game.menu_down_armed = true;
    game.pause_armed = true;
    passes = {keys({KEY_A}), keys({}), keys({KEY_A})};
    pass_index = 0;
    pad_buttons = 0;
    // wait_for_button takes its device and pass limit from these test globals and ends on pass 3,
    // once A is released and pressed again. It clears the four menu rearm flags but leaves
    // pause_armed set.
    test_wait_source = &scripted;
    test_wait_pass_limit = 10;
    wait_for_button("press a button");
    EXPECT_EQ(last_wait_passes, 3);
    EXPECT_FALSE(game.menu_confirm_armed);
    EXPECT_FALSE(game.menu_jump_armed);
    EXPECT_FALSE(game.menu_up_armed);
    EXPECT_FALSE(game.menu_down_armed);
    EXPECT_TRUE(game.pause_armed);
    ASSERT_EQ(wait_log.size(), 1u);
    EXPECT_EQ(wait_log[0], "press a button");
}

TEST_F(WaitTest, WithoutADisplayEveryWaitAnswersAtOnceAndIsLogged) {
    // With no test source and no headless mode each wait returns without polling and
    // last_wait_passes stays 0. The log joins lines with " | " and drops the final newline, keeps
    // an empty message as an empty entry, and stores message_box text after printf-style
    // formatting.
    wait_for_key("first line\nsecond line\n");
    wait_for_button("");
    show_alert("images/missing.gif");
    message_box("level %d not found", 3);
    ASSERT_EQ(wait_log.size(), 4u);
    EXPECT_EQ(wait_log[0], "first line | second line");
    EXPECT_EQ(wait_log[1], "");
    EXPECT_EQ(wait_log[2], "images/missing.gif");
    EXPECT_EQ(wait_log[3], "level 3 not found");
    EXPECT_EQ(last_wait_passes, 0);
}

TEST_F(WaitTest, HeadlessPrintsEachMessageOnStandardOutput) {
    // Headless runs print each message after "message: " with lines joined the same way, and an
    // empty message prints nothing.
    headless_mode = true;
    testing::internal::CaptureStdout();
    wait_for_key("Error setting video mode\nno driver\n");
    wait_for_button("");  // nothing to tell
    wait_for_button("press a button");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "message: Error setting video mode | no driver\nmessage: press a button\n");
}

}  // namespace

namespace {

TEST_F(ShellTest, MessageBoxFramesItsTextOnTheVisibleSurface) {
    BITMAP* surface = visible_surface();
    ASSERT_NE(surface, nullptr);
    clear_to_color(surface, makecol(0, 0, 0));
    const char* text = "unable to load level";
    // Measured with the font the box is expected to use, Allegro's default font when message_font
    // is null.
    int len = text_length(message_font ? message_font : font, text);
    message_box("%s", text);
    int box = makecol(64, 16, 0);
    // The box spans SCREEN_WIDTH / 2 - (len + 40) / 2 to SCREEN_WIDTH / 2 + (len + 20) / 2 and
    // rows 100 to SCREEN_HEIGHT - 100; each outside probe lies one pixel past an edge. For a
    // 100-pixel text on a 320-wide screen that is columns 90 to 220.
    int left = SCREEN_WIDTH / 2 - (len + 40) / 2;
    int right = SCREEN_WIDTH / 2 + (len + 20) / 2;
    struct Probe {
        int x, y;
        bool inside;
    } probes[] = {
        {left, 100, true},     {right, SCREEN_HEIGHT - 100, true},    {left - 1, 110, false}, {right + 1, 110, false},
        {left + 2, 99, false}, {left + 2, SCREEN_HEIGHT - 99, false},
    };
    for (const Probe& p : probes) EXPECT_EQ(getpixel(surface, p.x, p.y) == box, p.inside) << p.x << "," << p.y;
    // The text is in its colour somewhere inside the box.
    int text_colour = makecol(255, 160, 128), found = 0;
    for (int y = 100; y <= SCREEN_HEIGHT - 100; ++y)
        for (int x = left; x <= right; ++x) found += getpixel(surface, x, y) == text_colour;
    EXPECT_GT(found, 0);
    ASSERT_EQ(wait_log.size(), 1u);
    EXPECT_EQ(wait_log[0], text);
}

}  // namespace
