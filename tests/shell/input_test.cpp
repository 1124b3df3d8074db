// Input latches: which keys and joystick inputs set which latch, that
// latches only clear after a tick, Shift+ESC, and the screenshot key.
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/screenshots.h"
#include "support/png_file.h"
#include "tests/common/test_support.h"
#include "tests/shell/shell_fixture.h"

namespace {

using InputTest = ShellTest;

struct LatchCase {
    const char* what;
    std::vector<int> keys;
    uint8_t InputLatches::*latch;
};

std::vector<uint8_t InputLatches::*> all_latches() {
    return {&InputLatches::pause, &InputLatches::run,  &InputLatches::confirm, &InputLatches::jump,
            &InputLatches::up,    &InputLatches::down, &InputLatches::left,    &InputLatches::right};
}

// For each key the latches are cleared, the key is held, input is polled, and then all eight
// latches are compared, so a key that set its own latch plus any other would fail.
TEST_F(InputTest, EachKeySetsExactlyItsLatch) {
    const LatchCase cases[] = {
        {"A", {KEY_A}, &InputLatches::confirm},       {"ENTER", {KEY_ENTER}, &InputLatches::confirm},
        {"4", {KEY_4}, &InputLatches::confirm},       {"SPACE", {KEY_SPACE}, &InputLatches::jump},
        {"2", {KEY_2}, &InputLatches::jump},          {"X", {KEY_X}, &InputLatches::pause},
        {"3", {KEY_3}, &InputLatches::pause},         {"LCONTROL", {KEY_LCONTROL}, &InputLatches::run},
        {"1", {KEY_1}, &InputLatches::run},           {"UP", {KEY_UP}, &InputLatches::up},
        {"DOWN", {KEY_DOWN}, &InputLatches::down},    {"LEFT", {KEY_LEFT}, &InputLatches::left},
        {"RIGHT", {KEY_RIGHT}, &InputLatches::right},
    };
    for (const LatchCase& c : cases) {
        // Latches stay set until cleared (see the next tests), so without this each case would
        // still carry the latch of the case before it.
        clear_latches();
        hold(c.keys);
        poll_input();
        for (auto latch : all_latches()) {
            // The latch named by the case must read exactly 1 and every other one 0; a case whose
            // latch is nullptr matches none of the pointers and so expects all zeros.
            EXPECT_EQ(latches.*latch, latch == c.latch ? 1 : 0) << c.what;
        }
    }
}

// These are held all at once and none may set a latch: the keypad digits, right control and keypad
// enter are not the top-row digits, left control and main enter that the table above maps.
TEST_F(InputTest, KeypadDigitsAndOtherKeysSetNothing) {
    hold({KEY_1_PAD, KEY_2_PAD, KEY_3_PAD, KEY_4_PAD, KEY_RCONTROL, KEY_ENTER_PAD, KEY_Z, KEY_ESC});
    poll_input();
    for (auto latch : all_latches()) EXPECT_EQ(latches.*latch, 0);
    EXPECT_FALSE(quit_requested);  // ESC alone does nothing
}

// Space is held for one poll and released for the next two; jump still reads 1 because polls only
// ever set latches, and only clear_latches resets them.
TEST_F(InputTest, APressBetweenTicksStaysLatchedUntilCleared) {
    hold({KEY_SPACE});
    poll_input();
    hold({});
    poll_input();
    poll_input();
    EXPECT_EQ(latches.jump, 1);
    clear_latches();
    EXPECT_EQ(latches.jump, 0);
}

// Real keys held in Allegro's key[] for one test.
struct HeldRealKeys {
    // The key codes this guard set in Allegro's global key[] array, kept so the destructor can
    // release the same ones.
    std::vector<int> keys;
    explicit HeldRealKeys(std::vector<int> k) : keys(std::move(k)) {
        for (int x : keys) key[x] = 1;
    }
    // Releasing in the destructor means leaving the scope lets the keys go, so a held key never
    // leaks into later steps or tests.
    ~HeldRealKeys() {
        for (int x : keys) key[x] = 0;
    }
};

// A key pressed and released before any poll must still show as down, through every poll up to the
// end of the tick, and then be gone.
TEST_F(InputTest, ATapBetweenPollsCountsForExactlyOneTick) {
    // Recorded key events are only meant to count when a keyboard is present; the last test shows
    // that without one nothing is set.
    keyboard_present = true;
    const int taps[] = {KEY_SPACE, KEY_X, KEY_ENTER, KEY_F2, KEY_RIGHT};
    for (int k : taps) {
        record_key_event(k);
        record_key_event(k | 0x80);  // let go before anyone looked
        clear_latches();
        poll_input();
        // The key is already released, yet key_down reports it because the poll took in the
        // recorded press.
        EXPECT_TRUE(key_down(k)) << k;
        poll_input();  // later polls before the tick keep it
        EXPECT_TRUE(key_down(k)) << k;
        // The tick ran: the tap is used up.
        clear_latches();
        // Clearing the latches and forgetting the taps together stand for the end of a tick; after
        // both, the next poll must find neither the key nor any latch.
        forget_taps();
        poll_input();
        EXPECT_FALSE(key_down(k)) << k;
        // F2 sets no latch at all, and the other taps must leave nothing behind once the tick has
        // used them up.
        for (auto latch : all_latches()) EXPECT_EQ(latches.*latch, 0) << k;
    }
    // A press recorded with no release yet is taken in by the next poll and sets the jump latch.
    record_key_event(KEY_SPACE);
    poll_input();
    EXPECT_EQ(latches.jump, 1);
}

TEST_F(InputTest, AQuickClickBetweenPollsCountsForExactlyOneTick) {
    mouse_present = true;
    // One click: the down and up flags of a button, and the bit mouse_buttons reports for it (1
    // left, 2 right, 4 middle).
    struct Click {
        int down, up, button;
    };
    const Click clicks[] = {
        {MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_LEFT_UP, 1},
        {MOUSE_FLAG_RIGHT_DOWN, MOUSE_FLAG_RIGHT_UP, 2},
        {MOUSE_FLAG_MIDDLE_DOWN, MOUSE_FLAG_MIDDLE_UP, 4},
    };
    for (const Click& c : clicks) {
        // The move flag is combined with the press to show that movement in the same event does
        // not hide the click.
        record_mouse_event(c.down | MOUSE_FLAG_MOVE);
        record_mouse_event(c.up);  // let go before anyone looked
        // Recording alone changes nothing; the click only reaches mouse_buttons through
        // poll_input.
        EXPECT_EQ(mouse_buttons(), 0) << "seen before a poll took it in: " << c.button;
        poll_input();
        EXPECT_EQ(mouse_buttons(), c.button);
        poll_input();  // later polls before the tick keep it
        EXPECT_EQ(mouse_buttons(), c.button);
        // The click then survives no further than forget_taps, even though the next poll runs as
        // usual.
        forget_taps();  // the tick ran: the click is used up
        poll_input();
        EXPECT_EQ(mouse_buttons(), 0) << c.button;
    }
    // Two clicks of one button before a poll are one click; two buttons both count.
    record_mouse_event(MOUSE_FLAG_LEFT_DOWN);
    record_mouse_event(MOUSE_FLAG_LEFT_UP);
    record_mouse_event(MOUSE_FLAG_LEFT_DOWN | MOUSE_FLAG_RIGHT_DOWN);
    poll_input();
    // 3 is the left bit 1 plus the right bit 2: the left button pressed twice before one poll
    // still counts once, while right adds its own bit.
    EXPECT_EQ(mouse_buttons(), 3);
    forget_taps();
    // Moving, wheeling and letting go press nothing.
    record_mouse_event(MOUSE_FLAG_MOVE | MOUSE_FLAG_MOVE_Z | MOUSE_FLAG_LEFT_UP | MOUSE_FLAG_RIGHT_UP);
    poll_input();
    // Only down flags press a button; move, wheel and up flags together give 0.
    EXPECT_EQ(mouse_buttons(), 0);
    // A wait that swallows the input swallows clicks too.
    record_mouse_event(MOUSE_FLAG_LEFT_DOWN);
    // The press is dropped before any poll takes it in, so the poll that follows finds nothing.
    forget_pending_taps();
    poll_input();
    EXPECT_EQ(mouse_buttons(), 0);
    // The script is the mouse when one runs: real clicks stay out of it.
    record_mouse_event(MOUSE_FLAG_LEFT_DOWN);
    hold({});
    poll_input();
    // A real click was recorded, yet after hold({}) the read comes from the script, whose frame
    // holds no button.
    EXPECT_EQ(mouse_buttons(), 0);
}

TEST_F(InputTest, QuickChordsActOnceAndTheWindowKeysStayOutOfTheGame) {
    keyboard_present = true;
    {
        // Shift is held in key[] only while ESC is pressed and released, and is let go before the
        // poll; the quit still follows, so the chord counts as it was when recorded, not as it is
        // at the poll.
        HeldRealKeys shift({KEY_LSHIFT});
        record_key_event(KEY_ESC);
        record_key_event(KEY_ESC | 0x80);
    }
    // Recording alone requests nothing; only the poll acts on the chord.
    EXPECT_FALSE(quit_requested);
    poll_input();
    EXPECT_TRUE(quit_requested) << "Shift+ESC let go before the poll";
    // Reset so the ESC-alone check below can only fail through its own press.
    quit_requested = false;

    record_key_event(KEY_ESC);  // ESC alone
    poll_input();
    EXPECT_FALSE(quit_requested);

    {
        // ENTER is both recorded and still held at the poll while ALT is down; the confirm latch
        // stays 0, and the chord instead leaves one display toggle to take.
        HeldRealKeys alt({KEY_ALT});
        record_key_event(KEY_ENTER);
        record_key_event(KEY_ENTER | 0x80);
        key[KEY_ENTER] = 1;  // still held at the poll
        poll_input();
        key[KEY_ENTER] = 0;
        EXPECT_EQ(latches.confirm, 0) << "ALT+ENTER is not a confirm";
    }
    // take_display_toggle hands out a pending toggle once: the first call takes it and the second
    // finds none.
    EXPECT_TRUE(take_display_toggle());
    EXPECT_FALSE(take_display_toggle()) << "once per press";
    // A recorded F11 press leaves a new toggle.
    record_key_event(KEY_F11);
    EXPECT_TRUE(take_display_toggle());
    {
        // F11 held in key[] with no recorded event still toggles, but only once for as long as it
        // stays held.
        HeldRealKeys f11({KEY_F11});  // held F11 without a recorded press
        EXPECT_TRUE(take_display_toggle());
        EXPECT_FALSE(take_display_toggle()) << "holding toggles once";
    }
    // After the guard releases F11 and nothing new was pressed, no toggle is left.
    EXPECT_FALSE(take_display_toggle());
}

// With no keyboard and no script, polling sets no latch.
TEST_F(InputTest, NoKeyboardAndNoScriptSetsNothing) {
    keyboard_present = false;
    poll_input();
    for (auto latch : all_latches()) EXPECT_EQ(latches.*latch, 0);
    // key_down also answers false for 0, for a negative code and for KEY_MAX, the end of Allegro's
    // key range.
    EXPECT_FALSE(key_down(KEY_A));
    EXPECT_FALSE(key_down(0));
    EXPECT_FALSE(key_down(-4));
    EXPECT_FALSE(key_down(KEY_MAX));
}

// The state the fake reader hands out; each case rebuilds it from scratch.
JoystickView joystick_state;
// Installed as read_joystick so that poll_input reads joystick_state, returned by value, instead
// of a real device.
JoystickView fake_joystick() { return joystick_state; }

// Defaults checked here: buttons 0..3 are run, pause, jump and confirm; axis 0 is left/right and
// axis 1 is up/down. Button 3 on a pad that reports two buttons sets nothing.
TEST_F(InputTest, JoystickButtonsAndStickSetTheirLatches) {
    struct Case {
        const char* what;
        int buttons;
        int pressed_button;  // -1 none
        int axis;            // -1 none
        int side;
        uint8_t InputLatches::*latch;  // nullptr: nothing
    } cases[] = {
        {"button 0", 4, 0, -1, 0, &InputLatches::run},           {"button 1", 4, 1, -1, 0, &InputLatches::pause},
        {"button 2", 4, 2, -1, 0, &InputLatches::jump},          {"button 3", 4, 3, -1, 0, &InputLatches::confirm},
        {"button 3 of a two-button pad", 2, 3, -1, 0, nullptr},  {"axis 0 negative", 2, -1, 0, -1, &InputLatches::left},
        {"axis 0 positive", 2, -1, 0, +1, &InputLatches::right}, {"axis 1 negative", 2, -1, 1, -1, &InputLatches::up},
        {"axis 1 positive", 2, -1, 1, +1, &InputLatches::down},
    };
    joystick_present = true;
    read_joystick = fake_joystick;
    for (const Case& c : cases) {
        clear_latches();
        // Starting each case from a default JoystickView means no button or axis from an earlier
        // case is still pressed.
        joystick_state = JoystickView{};
        joystick_state.buttons = c.buttons;
        if (c.pressed_button >= 0) joystick_state.button[c.pressed_button] = true;
        // The side chooses between the axis_neg and axis_pos arrays, and the axis index marks one
        // entry in the chosen array.
        if (c.axis >= 0) (c.side < 0 ? joystick_state.axis_neg : joystick_state.axis_pos)[c.axis] = true;
        poll_input();
        for (auto latch : all_latches()) EXPECT_EQ(latches.*latch, latch == c.latch ? 1 : 0) << c.what;
    }
}

// The settings tables are indexed by action: keys[1] and joy_buttons[1] are jump, keys[6] is left
// and joy_buttons[3] is run; -1 leaves an action with no button.
TEST_F(InputTest, ThePlayersChosenKeysAndButtonsReplaceTheDefaults) {
    settings.keys[1] = KEY_Z;      // jump
    settings.keys[6] = KEY_SPACE;  // left: the old jump key
    settings.joy_buttons[1] = 9;   // jump
    settings.joy_buttons[3] = -1;  // run: no button
    struct Case {
        const char* what;
        std::vector<int> keys;
        int button;                    // -1 none
        uint8_t InputLatches::*latch;  // nullptr: nothing
    } cases[] = {
        {"the new jump key", {KEY_Z}, -1, &InputLatches::jump},
        {"the old jump key now moves left", {KEY_SPACE}, -1, &InputLatches::left},
        {"the digit extra still jumps", {KEY_2}, -1, &InputLatches::jump},
        {"the old left key does nothing", {KEY_LEFT}, -1, nullptr},
        {"the new jump button", {}, 9, &InputLatches::jump},
        {"the old jump button does nothing", {}, 2, nullptr},
        {"run has no button now", {}, 0, nullptr},
    };
    joystick_present = true;
    read_joystick = fake_joystick;
    for (const Case& c : cases) {
        clear_latches();
        hold(c.keys);
        joystick_state = JoystickView{};
        // Ten buttons, so that button 9 is within the count the pad reports and can be read.
        joystick_state.buttons = 10;
        if (c.button >= 0) joystick_state.button[c.button] = true;
        poll_input();
        for (auto latch : all_latches()) EXPECT_EQ(latches.*latch, latch == c.latch ? 1 : 0) << c.what;
    }
    // action_key returns the key chosen in settings, not the default one.
    EXPECT_EQ(action_key(1), KEY_Z) << "the button wait listens to the chosen jump key";
}

// Either shift together with ESC quits; ESC alone, shift alone or left control with ESC does not.
TEST_F(InputTest, ShiftEscapeQuitsAndNeitherAloneDoes) {
    struct Case {
        std::vector<int> keys;
        bool quits;
    } cases[] = {
        {{KEY_LSHIFT, KEY_ESC}, true}, {{KEY_RSHIFT, KEY_ESC}, true},    {{KEY_ESC}, false},
        {{KEY_LSHIFT}, false},         {{KEY_LCONTROL, KEY_ESC}, false},
    };
    for (const Case& c : cases) {
        // A quit request stays set once made, so each case starts with it false.
        quit_requested = false;
        hold(c.keys);
        poll_input();
        EXPECT_EQ(quit_requested, c.quits) << c.keys.size() << " keys";
    }
}

// While a script is active, the mouse position and buttons are read from active_frame; once it
// stops, buttons read 0 because no mouse is installed.
TEST_F(InputTest, MouseComesFromTheScript) {
    script_active = true;
    active_frame = ScriptFrame{};
    active_frame.mouse_x = 33;
    active_frame.mouse_y = 44;
    active_frame.mouse_b = 2;
    EXPECT_EQ(mouse_pos_x(), 33);
    EXPECT_EQ(mouse_pos_y(), 44);
    EXPECT_EQ(mouse_buttons(), 2);
    script_active = false;
    EXPECT_EQ(mouse_buttons(), 0);  // no mouse installed
}

TEST_F(InputTest, EachF12PressSavesANewNumberedScreenshotInThePlayersFolder) {
    const std::string dir = make_temp_dir("shot");
    // The old value is kept as a string because getenv may return null; it is put back at the end
    // only if it was set.
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string old_data = old ? old : "";
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    const std::string folder = dir + "/pawbrawl/screenshots";
    EXPECT_EQ(screenshot_folder(), folder);
    // Cleared so that the first F12 of this test counts as a new press.
    screenshot_key_held = false;
    BITMAP* surface = visible_surface();
    ASSERT_NE(surface, nullptr);
    // The PNG's pixel at (100, 100), as the 16-bit screen's colour.
    auto colour_of = [](const std::string& path) {
        RgbPicture p;
        std::string error;
        if (!read_png(path, p, &error)) return -1;
        EXPECT_EQ(p.width, SCREEN_WIDTH) << "headless: scale 1";
        EXPECT_EQ(p.height, SCREEN_HEIGHT);
        const size_t at = (100u * SCREEN_WIDTH + 100u) * 3u;
        return makecol(p.rgb[at], p.rgb[at + 1], p.rgb[at + 2]);
    };

    clear_to_color(surface, makecol(255, 0, 0));
    hold({});
    poll_input();
    struct stat st {};
    // A poll without F12 must not even create the folder; it only appears when a shot is saved.
    EXPECT_NE(stat(folder.c_str(), &st), 0) << "no F12, no folder";

    hold({KEY_F12});
    poll_input();
    clear_to_color(surface, makecol(0, 0, 255));
    poll_input();  // still held: nothing new
    // The surface turned blue between the two polls, yet shot 0001 is red and there is no 0002:
    // the shot was taken at the first poll, and holding F12 takes no more.
    EXPECT_EQ(colour_of(folder + "/pawbrawl-0001.png"), makecol(255, 0, 0));
    EXPECT_NE(stat((folder + "/pawbrawl-0002.png").c_str(), &st), 0);
    EXPECT_NE(game.message_text.find("pawbrawl-0001.png"), std::string::npos) << game.message_text;

    // An earlier picture with the next number (another run's) is kept.
    ASSERT_TRUE(write_file_bytes(folder + "/pawbrawl-0002.png", "not mine"));
    // Releasing F12 and pressing it again re-arms it; number 0002 is taken by an existing file, so
    // the shot is numbered 0003 and the old file is left as it was.
    hold({});
    poll_input();
    hold({KEY_F12});
    poll_input();
    EXPECT_EQ(read_file_bytes(folder + "/pawbrawl-0002.png"), "not mine");
    EXPECT_EQ(colour_of(folder + "/pawbrawl-0003.png"), makecol(0, 0, 255));
    EXPECT_EQ(colour_of(folder + "/pawbrawl-0001.png"), makecol(255, 0, 0));
    EXPECT_EQ(game.message_text, "screenshot: pawbrawl-0003.png") << "the file's name, not its whole path";

    // A folder that cannot be made: a message, no crash.
    setenv("XDG_DATA_HOME", "/proc/no/such/place", 1);
    // A folder that cannot be made gives an empty result and a message starting "no screenshot".
    EXPECT_EQ(save_screenshot(), "");
    EXPECT_NE(game.message_text.find("no screenshot"), std::string::npos) << game.message_text;
    // No home folder at all: nothing is written anywhere, and the reason is given.
    const char* home = std::getenv("HOME");
    const std::string kept_home = home ? home : "";
    // With neither HOME nor XDG_DATA_HOME set there is no folder at all, and the message names
    // HOME as the reason.
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(screenshot_folder(), "");
    EXPECT_EQ(save_screenshot(), "");
    EXPECT_EQ(game.message_text, "no screenshot: HOME is not set");
    if (home) setenv("HOME", kept_home.c_str(), 1);
    if (old) setenv("XDG_DATA_HOME", old_data.c_str(), 1);
    // Reset so that the F12 state of this test does not reach later tests.
    screenshot_key_held = false;
}

}  // namespace

// The one edge detector: holding an input acts once, a release re-arms it, and
// an input already held when the detector is disarmed waits for a release.
TEST(FreshPressTest, HoldingActsOnceAndAReleaseReArms) {
    // held lists the input's state at each tick and fires the expected result; armed is passed by
    // reference and updated by fresh_press from one tick to the next.
    struct Case {
        const char* name;
        bool armed;
        std::vector<bool> held;
        std::vector<bool> fires;
    } cases[] = {
        {"a held press fires once", true, {true, true, true}, {true, false, false}},
        {"release and press again fires again", true, {true, false, true}, {true, false, true}},
        {"disarmed and held waits for a release", false, {true, true, false, true}, {false, false, false, true}},
        {"never pressed never fires", true, {false, false}, {false, false}},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so each case's ticks start from its own armed state; in the
        // disarmed case it takes a tick released before a press can fire.
        bool armed = c.armed;
        for (size_t i = 0; i < c.held.size(); ++i)
            EXPECT_EQ(fresh_press(c.held[i], armed), c.fires[i]) << c.name << ", tick " << i;
    }
}
