// Start-up on machines that are short of something: no full-screen mode, no
// second video page, no 72 Hz, no sound, no joystick, no input at all, no
// datafile.
#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "tests/common/test_support.h"
#include "tests/shell/shell_fixture.h"

namespace {

// A pretend machine.
struct Machine {
    // Each field is read or recorded by one fake hook below; SetUp and most case loops start from
    // Machine{}, so the defaults describe a machine with full screen, windows, two video pages, 72
    // Hz, sound, a joystick, keyboard, mouse and a 16-bit desktop the size of the game picture.
    bool full_screen = true;
    bool windowed = true;
    int pages = 2;
    int rate = 72;
    bool sound = true;
    int sound_answer = 0;  // what a driver that starts answers (SOUND_NULL_DRIVER: the silent one)
    bool joystick_driver = true;
    int joysticks = 1;
    bool keyboard = true;
    bool mouse = true;
    int desktop_w = SCREEN_WIDTH, desktop_h = SCREEN_HEIGHT, desktop_depth = 16;
    bool deep_screens = true;    // 24/32-bit screens can be set
    int widest_window = 100000;  // windows wider than this are refused
    // Every card passed to fake_set_mode in call order, text mode included; widths_asked gets the
    // width of every call except text mode.
    std::vector<int> modes_asked;
    std::vector<int> widths_asked;
    // Pages handed out so far by fake_create_page, compared against pages to refuse further ones.
    int pages_made = 0;
};
// One global because the hooks are plain function pointers with no context; loops over cases
// reassign it each time so one case's records do not carry into the next.
Machine machine;

// The checks run in a fixed order: text mode always succeeds, then any colour depth other than 16
// fails on a machine without deep screens whatever the card, then full screen and windowed follow
// their flags. With widest_window 1000, for example, a 4x window (1280 wide) is refused and a 3x
// one (960) opens. Cards other than the two autodetect ones succeed.
int fake_set_mode(int card, int w, int) {
    machine.modes_asked.push_back(card);
    if (card == GFX_TEXT) return 0;
    machine.widths_asked.push_back(w);
    if (get_color_depth() != 16 && !machine.deep_screens) return -1;
    if (card == GFX_AUTODETECT_FULLSCREEN) return machine.full_screen ? 0 : -1;
    if (card == GFX_AUTODETECT_WINDOWED) return machine.windowed && w <= machine.widest_window ? 0 : -1;
    return 0;
}
int fake_desktop_size(int* w, int* h) {
    *w = machine.desktop_w;
    *h = machine.desktop_h;
    return 0;
}
int fake_desktop_depth() { return machine.desktop_depth; }
// With pages 1 the first call returns a bitmap and the second nullptr; with pages 0 even the first
// call fails, so both ways of running short of video pages can be tried.
BITMAP* fake_create_page(int w, int h) {
    if (machine.pages_made >= machine.pages) return nullptr;
    ++machine.pages_made;
    return create_bitmap(w, h);  // memory stands in for video memory
}
int fake_refresh_rate(int) { return machine.rate; }
// A driver that starts reports sound_answer, so setting it to SOUND_NULL_DRIVER imitates the
// silent driver starting on a machine with no card, while -1 imitates no driver at all.
int fake_install_sound() { return machine.sound ? machine.sound_answer : -1; }
int fake_install_joystick() { return machine.joystick_driver ? 0 : -1; }
int fake_joystick_count() { return machine.joysticks; }
int fake_install_keyboard() { return machine.keyboard ? 0 : -1; }
// Success here is 2 rather than 0; the tests only check that mouse_present follows machine.mouse.
int fake_install_mouse() { return machine.mouse ? 2 : -1; }

// Pixels of `colour` in rows [top, top + 8) of the frame buffer: a status line.
int pixels_in_band(int top, int colour) {
    int found = 0;
    for (int y = top; y < top + 8; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) found += getpixel(draw_buffer, x, y) == colour;
    return found;
}

class StartupTest : public ShellTest {
  protected:
    // ShellTest::SetUp must run first because its reset() installs real_startup_hooks(); the fakes
    // replace them afterwards. The braced list fills the hook struct in its declaration order, so
    // reordering it would wire a fake into the wrong slot.
    void SetUp() override {
        ShellTest::SetUp();
        machine = Machine{};
        startup_hooks = {fake_set_mode,         fake_create_page,    fake_refresh_rate,     fake_install_sound,
                         fake_install_joystick, fake_joystick_count, fake_install_keyboard, fake_install_mouse,
                         fake_desktop_size,     fake_desktop_depth};
    }
    // Matches whole log entries exactly, so a text such as ": Datafile not found" must equal an
    // entry, not just appear inside one.
    bool logged(const std::string& text) { return std::find(wait_log.begin(), wait_log.end(), text) != wait_log.end(); }
};

// With two pages draw_buffer is page_b and starts cleared to black; at 72 Hz check_refresh_rate
// leaves page flipping and the buffer as they were.
TEST_F(StartupTest, FullScreenAndTwoPagesGivePageFlipping) {
    display_request.mode = DisplayMode::Fullscreen;  // on a 320 x 240 desktop
    ASSERT_TRUE(set_up_graphics());
    EXPECT_TRUE(page_flipping);
    EXPECT_EQ(draw_buffer, page_b);
    EXPECT_NE(page_a, nullptr);
    EXPECT_EQ(machine.modes_asked, std::vector<int>{GFX_AUTODETECT_FULLSCREEN});
    EXPECT_EQ(getpixel(draw_buffer, 0, 0), makecol(0, 0, 0));
    check_refresh_rate();  // 72 Hz: page flipping stays
    EXPECT_TRUE(page_flipping);
    EXPECT_EQ(draw_buffer, page_b);
}

// The orange status line is drawn before show_startup_prompt, so finding no orange pixel anywhere
// afterwards shows the card covers the whole frame, with the gold heading in the band from row 14
// and the white prompt in the band 20 rows from the bottom.
TEST_F(StartupTest, TheStartUpScreenIsTheControlsCardEndingInPressAnyKey) {
    ASSERT_TRUE(set_up_graphics());
    const int white = makecol(255, 255, 255);
    const int gold = makecol(255, 229, 0);
    // A start-up line in orange must not be left under the card.
    status_line(message_font, 10, SCREEN_HEIGHT - 86, makecol(223, 64, 0), "no joystick was found");
    show_startup_prompt();
    EXPECT_GT(pixels_in_band(SCREEN_HEIGHT - 20, white), 20) << "press any key";
    EXPECT_GT(pixels_in_band(14, gold), 20) << "the heading";
    int orange = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) orange += getpixel(draw_buffer, x, y) == makecol(223, 64, 0);
    EXPECT_EQ(orange, 0);
}

// Dropping from full screen to a window is not an error: no message is logged, only
// windowed_fallback is set.
TEST_F(StartupTest, NoFullScreenModeOpensAWindow) {
    display_request.mode = DisplayMode::Fullscreen;
    machine.full_screen = false;
    ASSERT_TRUE(set_up_graphics());
    EXPECT_TRUE(windowed_fallback);
    EXPECT_EQ(machine.modes_asked, (std::vector<int>{GFX_AUTODETECT_FULLSCREEN, GFX_AUTODETECT_WINDOWED}));
    EXPECT_TRUE(wait_log.empty());
}

// rfind from position 0 is a prefix test: the single logged message must begin with "Error setting
// video mode".
TEST_F(StartupTest, NoModeAtAllIsReportedAndFails) {
    display_request.mode = DisplayMode::Fullscreen;
    machine.full_screen = false;
    machine.windowed = false;
    EXPECT_FALSE(set_up_graphics());
    // Full screen, a desktop-sized window, a 1x window, then text mode.
    EXPECT_EQ(machine.modes_asked, (std::vector<int>{GFX_AUTODETECT_FULLSCREEN, GFX_AUTODETECT_WINDOWED,
                                                     GFX_AUTODETECT_WINDOWED, GFX_TEXT}));
    ASSERT_EQ(wait_log.size(), 1u);
    EXPECT_EQ(wait_log[0].rfind("Error setting video mode", 0), 0u) << wait_log[0];
}

// The expected scales leave room on the desktop: 1366x768 gets 2 even though a 3x picture
// (960x720) is smaller than the desktop, and 300x200, too small even for 1x, still gets 1.
TEST_F(StartupTest, WindowScaleFitsTheDesktop) {
    struct Case {
        int w, h, scale;
    } cases[] = {{1920, 1080, 4}, {1366, 768, 2}, {640, 480, 1}, {2560, 1440, 5}, {3840, 2160, 8}, {300, 200, 1}};
    for (const Case& c : cases) EXPECT_EQ(default_window_scale(c.w, c.h), c.scale) << c.w << "x" << c.h;

    // A requested scale the desktop allows is kept with an empty notice; one too big becomes the
    // default fit (4 on 1920x1080) and the notice names the scale asked for.
    std::string notice;
    EXPECT_EQ(window_scale_for(3, 1920, 1080, &notice), 3);
    EXPECT_TRUE(notice.empty());
    EXPECT_EQ(window_scale_for(7, 1920, 1080, &notice), 4);
    EXPECT_NE(notice.find("scale 7"), std::string::npos) << notice;
}

// Full screen takes the largest whole scale whose picture fits and centres it: on 1366x768 scale 3
// gives 960x720, so x = (1366 - 960) / 2 = 203 and y = (768 - 720) / 2 = 24. No room is held back
// here, so 1280x960 gets 4 at 0,0.
TEST_F(StartupTest, FullScreenPictureIsCentredAtTheLargestScale) {
    struct Case {
        int w, h, scale, x, y;
    } cases[] = {{1920, 1080, 4, 320, 60},
                 {1366, 768, 3, 203, 24},
                 {1280, 960, 4, 0, 0},
                 {320, 240, 1, 0, 0},
                 {800, 600, 2, 80, 60}};
    for (const Case& c : cases) {
        Placement p = centre_picture(c.w, c.h);
        EXPECT_EQ(p.scale, c.scale) << c.w;
        EXPECT_EQ(p.x, c.x) << c.w;
        EXPECT_EQ(p.y, c.y) << c.w;
    }
}

// Every case opens something on a 1920x1080, 32-bit desktop; only what the fake machine refuses
// varies. Widths follow the scale: 1280 is 4x, 960 is 3x, and full screen takes the desktop's
// 1920.
TEST_F(StartupTest, EveryDisplayFallbackStillStartsTheGame) {
    struct Case {
        const char* what;
        DisplayMode wanted;
        int scale_wanted;
        bool deep_screens, full_screen;
        int widest_window;
        // What opened.
        DisplayMode mode;
        int width, depth;
        const char* notice;  // part of the start-up line; "" = none
    } cases[] = {
        {"a 4x window at 32 bit", DisplayMode::Windowed, 0, true, true, 100000, DisplayMode::Windowed, 1280, 32, ""},
        {"no 32-bit screen", DisplayMode::Windowed, 0, false, true, 100000, DisplayMode::Windowed, 1280, 16, "16 bit"},
        {"no 4x window", DisplayMode::Windowed, 0, true, true, 1000, DisplayMode::Windowed, 960, 32, "scale"},
        {"scale asked too big", DisplayMode::Windowed, 6, true, true, 100000, DisplayMode::Windowed, 1280, 32,
         "scale 6"},
        {"full screen", DisplayMode::Fullscreen, 0, true, true, 100000, DisplayMode::Fullscreen, 1920, 32, ""},
        {"full screen refused", DisplayMode::Fullscreen, 0, true, false, 1500, DisplayMode::Windowed, 1280, 32,
         "full screen refused"},
    };
    for (const Case& c : cases) {
        machine = Machine{};
        machine.desktop_w = 1920;
        machine.desktop_h = 1080;
        machine.desktop_depth = 32;
        // With full_screen false and widest_window 1500 the fallback 4x window (1280) still fits,
        // while widest_window 1000 refuses 1280 and lets 960 through.
        machine.deep_screens = c.deep_screens;
        machine.full_screen = c.full_screen;
        machine.widest_window = c.widest_window;
        DisplayRequest request;
        request.mode = c.wanted;
        request.scale = c.scale_wanted;
        std::string notice;
        ASSERT_TRUE(open_display(request, &notice)) << c.what;
        EXPECT_EQ(display.mode, c.mode) << c.what;
        EXPECT_EQ(display.width, c.width) << c.what;
        EXPECT_EQ(display.depth, c.depth) << c.what;
        // display.depth records the screen's depth while get_color_depth() must read 16
        // afterwards, so the two differ in every 32-bit case.
        EXPECT_EQ(get_color_depth(), 16) << c.what << ": the game keeps drawing in 16 bit";
        if (*c.notice)
            EXPECT_NE(notice.find(c.notice), std::string::npos) << c.what << ": " << notice;
        else
            EXPECT_TRUE(notice.empty()) << c.what << ": " << notice;
    }
}

// Both one page and none end in double buffering with no pages kept and a full-width memory bitmap
// as draw_buffer; page_memory_short is set, nothing is logged, and check_refresh_rate then writes
// the explanation into the band 72 rows from the bottom.
TEST_F(StartupTest, OnlyOneVideoPageFallsBackToDoubleBuffering) {
    for (int pages : {1, 0}) {
        machine = Machine{};
        machine.pages = pages;
        page_flipping = true;
        ASSERT_TRUE(set_up_graphics()) << pages;
        EXPECT_FALSE(page_flipping) << pages;
        EXPECT_TRUE(page_memory_short) << pages;
        EXPECT_EQ(page_a, nullptr);
        EXPECT_EQ(page_b, nullptr);
        ASSERT_NE(draw_buffer, nullptr);
        EXPECT_FALSE(is_video_bitmap(draw_buffer));
        EXPECT_EQ(draw_buffer->w, SCREEN_WIDTH);
        EXPECT_TRUE(wait_log.empty()) << "not a failure";
        check_refresh_rate();  // says so on the start-up screen, stays in double buffering
        EXPECT_FALSE(page_flipping);
        EXPECT_GT(pixels_in_band(SCREEN_HEIGHT - 72, makecol(223, 64, 0)), 0) << pages;
        // The test frees the memory buffer itself and clears the pointer so the next pass and
        // TearDown do not free it again.
        destroy_bitmap(draw_buffer);
        draw_buffer = nullptr;
    }
}

TEST_F(StartupTest, RefreshRateOtherThan72SwitchesToDoubleBuffering) {
    // Rate 0 is tried along with 60 and 75: any answer other than 72 ends page flipping, and the
    // pages are replaced by one memory buffer.
    for (int rate : {0, 60, 75}) {
        machine = Machine{};
        machine.rate = rate;
        page_flipping = true;
        ASSERT_TRUE(set_up_graphics());
        ASSERT_TRUE(page_flipping);
        check_refresh_rate();
        EXPECT_FALSE(page_flipping) << rate;
        EXPECT_EQ(page_a, nullptr);
        EXPECT_EQ(page_b, nullptr);
        ASSERT_NE(draw_buffer, nullptr);
        EXPECT_FALSE(is_video_bitmap(draw_buffer));
        // Three lines tell the player why and what to do.
        EXPECT_GT(pixels_in_band(SCREEN_HEIGHT - 72, makecol(223, 64, 0)), 0) << rate;
        EXPECT_GT(pixels_in_band(SCREEN_HEIGHT - 58, makecol(223, 128, 23)), 0) << rate;
        EXPECT_GT(pixels_in_band(SCREEN_HEIGHT - 44, makecol(223, 128, 23)), 0) << rate;
        destroy_bitmap(draw_buffer);
        draw_buffer = nullptr;
    }
}

// set_up_input and set_up_sound may write status lines, so a buffer is made first; TearDown frees
// it because it is neither page. With keyboard and mouse still found, losing sound and joystick
// logs nothing.
TEST_F(StartupTest, MissingSoundAndJoystickAreSurvived) {
    machine.sound = false;
    machine.joystick_driver = false;
    draw_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    EXPECT_TRUE(set_up_input());
    set_up_sound();
    EXPECT_FALSE(joystick_present);
    EXPECT_FALSE(sound_present);
    EXPECT_TRUE(keyboard_present);
    EXPECT_TRUE(mouse_present);
    EXPECT_TRUE(wait_log.empty());
}

TEST_F(StartupTest, NoSoundIsSaidOnceOnTheStartUpScreen) {
    // Allegro's silent driver starts on a machine without a sound card and
    // calls that success: the game must still know there is no sound.
    struct Case {
        const char* what;
        bool driver_starts;
        int answer;
        bool sound;
        const char* notice;
    };
    const Case cases[] = {
        {"a sound card", true, 0, true, ""},
        {"only the silent driver", true, SOUND_NULL_DRIVER, false, "no sound: no sound device was found"},
        {"no driver at all", false, 0, false, "no sound"},
    };
    // machine is not reset between cases; only the two sound fields change, and each case gets a
    // fresh black buffer so the band 30 rows from the bottom shows only that case's line.
    for (const Case& c : cases) {
        machine.sound = c.driver_starts;
        machine.sound_answer = c.answer;
        draw_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
        clear_to_color(draw_buffer, 0);
        set_up_sound();
        EXPECT_EQ(sound_present, c.sound) << c.what;
        // rfind from position 0 checks that sound_notice begins with the expected text.
        EXPECT_EQ(sound_notice.rfind(c.notice, 0), 0u) << c.what << ": " << sound_notice;
        const int lit = pixels_in_band(SCREEN_HEIGHT - 30, makecol(223, 64, 0));
        if (c.sound)
            EXPECT_EQ(lit, 0) << c.what;
        else
            EXPECT_GT(lit, 20) << c.what << ": the start-up screen says nothing";
        EXPECT_TRUE(wait_log.empty()) << c.what << ": no box to dismiss";
        destroy_bitmap(draw_buffer);
        draw_buffer = nullptr;
    }
}

TEST_F(StartupTest, InputDevicesDecideWhetherStartUpGoesOn) {
    struct Case {
        bool keyboard, mouse;
        int joysticks;
        bool goes_on;
        const char* message;  // nullptr: none
    } cases[] = {
        {true, true, 1, true, nullptr},
        {true, false, 0, true, nullptr},
        {false, true, 0, true, "Cannot find keyboard"},
        {false, false, 1, true, "Cannot find keyboard"},
        {false, false, 0, false, "No form of input available"},
    };
    // One buffer serves every case while machine and wait_log are reset per case. A missing
    // keyboard is reported but start-up goes on while a mouse or joystick remains; only with no
    // device at all does set_up_input return false.
    draw_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    for (const Case& c : cases) {
        machine = Machine{};
        machine.keyboard = c.keyboard;
        machine.mouse = c.mouse;
        machine.joysticks = c.joysticks;
        wait_log.clear();
        EXPECT_EQ(set_up_input(), c.goes_on);
        EXPECT_EQ(keyboard_present, c.keyboard);
        EXPECT_EQ(mouse_present, c.mouse);
        EXPECT_EQ(joystick_present, c.joysticks > 0);
        if (c.message) {
            EXPECT_TRUE(logged(c.message)) << c.message;
        } else {
            EXPECT_TRUE(wait_log.empty());
        }
    }
}

TEST_F(StartupTest, MissingDatafileStopsTheGameAfterAKey) {
    // The fresh directory is empty, so the datafile looked for beside executable_path is not
    // there; the game asks to quit, keeps no datafile, and the directory can be removed because
    // nothing was written into it.
    std::string dir = make_temp_dir("nodat");
    executable_path = dir + "/pawbrawl";
    EXPECT_FALSE(load_game_datafile());
    EXPECT_TRUE(quit_requested);
    EXPECT_TRUE(logged(": Datafile not found"));
    EXPECT_EQ(game_datafile, nullptr);
    rmdir(dir.c_str());
}

// An Allegro datafile of one plain data object: it loads, but lacks the
// bitmap and fonts the game needs.
std::string one_object_datafile() {
    std::string bytes;
    // Writes each 32-bit value most significant byte first.
    auto put32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xff);
    };
    put32(0x736C682E);  // uncompressed packfile
    // After the header come the datafile id, an object count of 1, the object's type, two length
    // fields of 4 and the four data bytes.
    put32(DAT_ID('A', 'L', 'L', '.'));
    put32(1);
    put32(DAT_ID('D', 'A', 'T', 'A'));
    put32(4);
    put32(4);
    bytes += "paws";
    return bytes;
}

TEST_F(StartupTest, WrongDatafileIsToldAndStartUpGoesOn) {
    std::string dir = make_temp_dir("wrongdat");
    ASSERT_EQ(mkdir((dir + "/dat").c_str(), 0755), 0);
    ASSERT_TRUE(write_file_bytes(dir + "/dat/data_001.dat", one_object_datafile()));
    executable_path = dir + "/pawbrawl";
    // The file sits where the game looks, dat/data_001.dat beside the executable; it loads, so
    // start-up goes on with game_datafile set, but the font and bitmap taken from it stay null and
    // the mismatch is logged.
    EXPECT_TRUE(load_game_datafile());
    EXPECT_FALSE(quit_requested);
    EXPECT_TRUE(logged(": Wrong Datafile"));
    EXPECT_NE(game_datafile, nullptr);
    EXPECT_EQ(message_font, nullptr);
    EXPECT_EQ(datafile_bitmap, nullptr);
    unload_datafile(game_datafile);
    game_datafile = nullptr;
    // The file goes first, then dat, then the directory, because rmdir removes only empty
    // directories.
    remove((dir + "/dat/data_001.dat").c_str());
    rmdir((dir + "/dat").c_str());
    rmdir(dir.c_str());
}

TEST_F(StartupTest, TheGamesDatafileHasEverythingItNeeds) {
    executable_path = game_dir() + "/pawbrawl";
    // Skipped when the built data file is missing or empty, since this test checks the real game
    // data.
    if (read_file_bytes(resolve_data_path("dat/data_001.dat")).empty()) GTEST_SKIP() << "data not built";
    EXPECT_TRUE(load_game_datafile());
    EXPECT_TRUE(wait_log.empty());
    EXPECT_NE(datafile_bitmap, nullptr);
    EXPECT_NE(banner_font, nullptr);
    EXPECT_NE(message_font, nullptr);
    EXPECT_NE(small_font, nullptr);
    unload_datafile(game_datafile);
    game_datafile = nullptr;
    // Pointers into the unloaded datafile are cleared so no later test sees them.
    datafile_bitmap = nullptr;
    banner_font = message_font = small_font = nullptr;
}

TEST_F(StartupTest, MissingImageNamesTheFile) {
    std::string dir = make_temp_dir("noimg");
    executable_path = dir + "/pawbrawl";
    EXPECT_EQ(load_image("images/ops/loading.gif"), nullptr);
    ASSERT_EQ(wait_log.size(), 1u);
    // The logged text is exactly the relative path asked for.
    EXPECT_EQ(wait_log[0], "images/ops/loading.gif");
    rmdir(dir.c_str());
}

}  // namespace

namespace {

TEST_F(StartupTest, ShutdownFreesTheFrameBuffersOnceInEitherMode) {
    // Page flipping, double buffering after a refresh-rate switch, and
    // double buffering from the start (sanitizers catch a second free).
    for (int variant = 0; variant < 3; ++variant) {
        // Variant 0 keeps page flipping, 1 loses it at the refresh-rate check, 2 never has it
        // because only one page can be made; each shut_down must leave every buffer and the
        // datafile pointer null.
        machine = Machine{};
        if (variant == 1) machine.rate = 60;
        if (variant == 2) machine.pages = 1;
        page_flipping = true;
        ASSERT_TRUE(set_up_graphics()) << variant;
        check_refresh_rate();
        shut_down();
        EXPECT_EQ(draw_buffer, nullptr) << variant;
        EXPECT_EQ(page_a, nullptr) << variant;
        EXPECT_EQ(page_b, nullptr) << variant;
        EXPECT_EQ(game_datafile, nullptr) << variant;
    }
}

}  // namespace

namespace {

// What a change in Options switches on a 1920 x 1080 desktop (best fit 4x).
TEST(DisplaySettings, OnlyADifferentModeOrWindowScaleSwitches) {
    struct Case {
        const char* what;
        DisplayMode now_mode;
        int now_scale;
        DisplayMode wanted_mode;
        int wanted_scale;
        bool switches;
    };
    // Settings scale 0 means best fit, 4 on this desktop: 4 to 0 does not switch but 2 to 0 does,
    // 7 resolves to the same 4, and in full screen a new scale changes nothing on screen. The
    // request carries the wanted mode and scale whether or not it switches.
    const Case cases[] = {
        {"nothing changed", DisplayMode::Windowed, 4, DisplayMode::Windowed, 0, false},
        {"the same scale, named", DisplayMode::Windowed, 4, DisplayMode::Windowed, 4, false},
        {"window to full screen", DisplayMode::Windowed, 4, DisplayMode::Fullscreen, 0, true},
        {"full screen to window", DisplayMode::Fullscreen, 4, DisplayMode::Windowed, 0, true},
        {"a smaller window", DisplayMode::Windowed, 4, DisplayMode::Windowed, 2, true},
        {"back to best fit", DisplayMode::Windowed, 2, DisplayMode::Windowed, 0, true},
        {"too big: still the largest that fits", DisplayMode::Windowed, 4, DisplayMode::Windowed, 7, false},
        {"scale in full screen is only stored", DisplayMode::Fullscreen, 4, DisplayMode::Fullscreen, 2, false},
    };
    for (const Case& c : cases) {
        DisplayState now;
        now.mode = c.now_mode;
        now.scale = c.now_scale;
        Settings wanted;
        wanted.display_mode = c.wanted_mode;
        wanted.scale = c.wanted_scale;
        DisplayRequest request;
        EXPECT_EQ(display_request_for_settings(now, wanted, 1920, 1080, &request), c.switches) << c.what;
        EXPECT_EQ(request.mode, c.wanted_mode) << c.what;
        EXPECT_EQ(request.scale, c.wanted_scale) << c.what;
    }
}

}  // namespace
