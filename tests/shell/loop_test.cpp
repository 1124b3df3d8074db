// The main loop: pending timer periods collapse into one tick, the tick sees
// the latches polled before it and they are cleared after it, scripted keys
// line up with ticks, and frames are presented from the off-screen buffer.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "shell/frame_pacing.h"
#include "shell/stop_requests.h"
#include "tests/common/test_support.h"
#include "tests/shell/shell_fixture.h"

namespace {

// A snapshot of what one tick saw: the tick counter, a full copy of the latches, whether key_down
// reported RIGHT, and the clock value.
struct TickSeen {
    int32_t tick;
    InputLatches latches;
    bool right_down;
    int32_t clock;
};
// Globals because recording_tick and counting_frame are installed as plain functions; SetUp
// empties them before each test.
std::vector<TickSeen> ticks_seen;
int frames_drawn = 0;

// The latches are copied at the moment of the tick, so later clearing does not change what was
// recorded.
void recording_tick() { ticks_seen.push_back({main_loop_ticks, latches, key_down(KEY_RIGHT), clock_ticks.load()}); }
void counting_frame() {
    ++frames_drawn;
    // The yellow pixel at (5, 5) shows which buffer reached the visible surface or a saved shot.
    putpixel(draw_buffer, 5, 5, makecol(255, 255, 0));
}

class LoopTest : public ShellTest {
  protected:
    // Each test gets the recording tick and counting frame, no page flipping, and a fresh draw
    // buffer of screen size.
    void SetUp() override {
        ShellTest::SetUp();
        ticks_seen.clear();
        frames_drawn = 0;
        tick_function = recording_tick;
        frame_function = counting_frame;
        page_flipping = false;
        draw_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    }
};

// Any pending count, even 100000, yields exactly one tick and resets the counter to 0: periods
// that are missed are dropped, never run later to catch up.
TEST_F(LoopTest, PendingPeriodsCollapseIntoOneTick) {
    struct Case {
        int32_t pending;
        bool ticks;
    } cases[] = {{0, false}, {1, true}, {7, true}, {100000, true}};
    for (const Case& c : cases) {
        logic_ticks = c.pending;
        EXPECT_EQ(take_pending_tick(), c.ticks) << c.pending;
        EXPECT_EQ(logic_ticks.load(), 0) << c.pending;
    }
}

// Five pending periods make one tick; the second pass then finds none pending, so it returns false
// and neither ticks nor draws.
TEST_F(LoopTest, APassRunsAtMostOneTickAndOnlyATickPresents) {
    logic_ticks = 5;
    EXPECT_TRUE(main_loop_pass());
    EXPECT_FALSE(main_loop_pass());  // faster than the timer: rests, draws nothing
    EXPECT_EQ(ticks_seen.size(), 1u);
    EXPECT_EQ(frames_drawn, 1);
    EXPECT_EQ(main_loop_ticks, 1);
    BITMAP* shown = visible_surface();
    // The frame's yellow pixel reached the visible surface, and elsewhere the sky colour shows
    // through.
    EXPECT_EQ(getpixel(shown, 5, 5), makecol(255, 255, 0));
    EXPECT_EQ(getpixel(shown, 100, 100), makecol(212, 242, 250));  // sky colour under the frame
}

// The frame count is written as a raw 16-bit pixel, so the window's pixel tells which tick's frame
// was sent to it.
void numbered_frame() {
    ++frames_drawn;
    _putpixel16(draw_buffer, 5, 5, frames_drawn);
}

// In a window every tick's frame is composed, and as many a second are sent
// as the display refreshes: at 60 Hz, three of every five ticks.
TEST_F(LoopTest, AWindowIsSentTheFramesItsDisplayShowsAndEveryFrameIsComposed) {
    // A 16-bit bitmap stands in for the screen; the real screen is saved and put back at the end.
    BITMAP* window = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
    BITMAP* saved_screen = screen;
    screen = window;
    display.open = true;
    display.scale = 1;
    set_display_rate(frame_pacing, 60);
    frame_function = numbered_frame;
    int sent = 0;
    for (int tick = 1; tick <= 10; ++tick) {
        logic_ticks = 1;
        ASSERT_TRUE(main_loop_pass());
        EXPECT_EQ(_getpixel16(draw_buffer, 5, 5), tick) << "the frame of every tick is composed";
        // A tick counts as sent only if the window shows that tick's own number right after the
        // pass; at three of every five, ten ticks give six.
        if (_getpixel16(window, 5, 5) == tick) ++sent;
    }
    EXPECT_EQ(frames_drawn, 10);
    EXPECT_EQ(sent, 6);
    EXPECT_EQ(_getpixel16(window, 5, 5), 10) << "the last tick's frame was its turn";
    // The display is closed before the real screen is restored.
    close_display();
    screen = saved_screen;
    destroy_bitmap(window);
}

// With a stop requested from outside, run_main_loop does one pass (one frame drawn), sets
// quit_requested and returns. The request is cleared afterwards so that it cannot stop the next
// test.
TEST_F(LoopTest, AStopFromOutsideEndsTheLoopAfterThePass) {
    quit_requested = false;
    logic_ticks = 1;
    request_stop_from_outside();
    run_main_loop();  // returns instead of running for ever
    clear_stop_request();
    EXPECT_TRUE(quit_requested);
    EXPECT_EQ(frames_drawn, 1);
    quit_requested = false;
}

TEST_F(LoopTest, AnIdlePassWakesForTheTickAndPollsBeforeIt) {
    keyboard_present = true;
    // The timer brings a tick while the pass rests; a tap recorded during
    // the rest reaches that tick.
    std::thread timer([] {
        usleep(3000);
        record_key_event(KEY_SPACE);
        record_key_event(KEY_SPACE | 0x80);
        // logic_ticks is atomic and this thread shares it with the test's thread, so the tick is
        // added with fetch_add.
        logic_ticks.fetch_add(1);
    });
    // The first pass finds no tick yet and returns false without drawing; joining the thread makes
    // sure the tick and the tap are both in place before the second pass.
    EXPECT_FALSE(main_loop_pass());
    timer.join();
    EXPECT_EQ(frames_drawn, 0);
    EXPECT_TRUE(main_loop_pass());
    ASSERT_EQ(ticks_seen.size(), 1u);
    EXPECT_EQ(ticks_seen[0].latches.jump, 1);
    EXPECT_EQ(frames_drawn, 1);
}

// The jump latch from a poll before the pass reaches the tick, even though space is no longer held
// when the pass polls.
TEST_F(LoopTest, TheTickSeesWhatWasPolledBeforeItAndLatchesClearAfter) {
    hold({KEY_SPACE});
    poll_input();
    hold({});
    logic_ticks = 1;
    main_loop_pass();
    ASSERT_EQ(ticks_seen.size(), 1u);
    EXPECT_EQ(ticks_seen[0].latches.jump, 1);
    // Cleared after the tick; the pass's own poll saw nothing held.
    EXPECT_EQ(latches.jump, 0);
}

// Headless passes need no pending periods: each pass runs one tick, and the clock equals the tick
// number.
TEST_F(LoopTest, HeadlessRunsOneTickPerPassAndTheClockFollowsTicks) {
    headless_mode = true;
    clock_ticks = 0;
    for (int i = 0; i < 3; ++i) main_loop_pass();
    ASSERT_EQ(ticks_seen.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ticks_seen[i].tick, i + 1);
        EXPECT_EQ(ticks_seen[i].clock, i + 1);
    }
}

// Script "3 RIGHT\n4\n" holds RIGHT from tick 3 and lets it go at tick 4. Setting the script tick
// to 1 and polling first lets tick 1 see the script's state; a tick limit of 5 ends the loop by
// setting quit_requested.
TEST_F(LoopTest, ScriptLinesMeetTheirTickInLatchesAndDirectReads) {
    headless_mode = true;
    std::string error;
    ASSERT_TRUE(parse_script("3 RIGHT\n4\n", active_script, error));
    script_active = true;
    set_script_tick(1);
    poll_input();
    run_control.tick_limit = 5;
    while (!quit_requested) main_loop_pass();
    ASSERT_EQ(ticks_seen.size(), 5u);
    for (const TickSeen& t : ticks_seen) {
        bool in_force = t.tick == 3;
        EXPECT_EQ(t.right_down, in_force) << "tick " << t.tick;
        EXPECT_EQ(t.latches.right, in_force ? 1 : 0) << "tick " << t.tick;
    }
}

// The shot for tick 2 holds that tick's frame; the one for tick 9 lies past the limit of 3 and is
// never written.
TEST_F(LoopTest, ShotsKeepTheFrameOfTheirTick) {
    headless_mode = true;
    std::string dir = make_temp_dir("frames");
    run_control.shots = {{2, dir + "/two.bmp"}, {9, dir + "/never.bmp"}};
    run_control.tick_limit = 3;
    while (!quit_requested) main_loop_pass();
    EXPECT_EQ(main_loop_ticks, 3);
    BITMAP* two = load_bitmap((dir + "/two.bmp").c_str(), nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->w, SCREEN_WIDTH);
    EXPECT_EQ(getpixel(two, 5, 5), makecol(255, 255, 0));
    destroy_bitmap(two);
    EXPECT_TRUE(read_file_bytes(dir + "/never.bmp").empty());
    remove((dir + "/two.bmp").c_str());
    rmdir(dir.c_str());
}

// SetUp's buffer is destroyed because the pages replace it. Each present_frame moves draw_buffer
// to the other page, and frames_drawn reaching 3 shows that each present also ran the frame
// function.
TEST_F(LoopTest, PageFlippingAlternatesThePages) {
    destroy_bitmap(draw_buffer);
    page_flipping = true;
    page_a = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    page_b = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    draw_buffer = page_b;
    present_frame();
    EXPECT_EQ(draw_buffer, page_a);
    present_frame();
    EXPECT_EQ(draw_buffer, page_b);
    present_frame();
    EXPECT_EQ(draw_buffer, page_a);
    EXPECT_EQ(frames_drawn, 3);
}

// An absolute path, a symlink, and bare names looked up in a PATH-like string (where an entry that
// does not exist is skipped) must all resolve to the realpath of the same file.
TEST_F(LoopTest, ExecutableIsFoundThroughLinksAndPath) {
    std::string dir = make_temp_dir("exe");
    std::string real_dir = dir + "/real";
    std::string link_dir = dir + "/bin";
    ASSERT_EQ(mkdir(real_dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(link_dir.c_str(), 0755), 0);
    std::string exe = real_dir + "/pawbrawl";
    // The file is made executable so that the search through the path can accept it.
    ASSERT_TRUE(write_file_bytes(exe, "#!/bin/sh\n"));
    chmod(exe.c_str(), 0755);
    ASSERT_EQ(symlink(exe.c_str(), (link_dir + "/pb").c_str()), 0);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(exe.c_str(), resolved), nullptr);

    struct Case {
        std::string argv0;
        std::string path;
    } cases[] = {
        {exe, ""},
        {link_dir + "/pb", ""},
        {"pb", "/nonexistent:" + link_dir},
        {"pawbrawl", real_dir + ":/usr/bin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(locate_executable_from_argv0(c.argv0.c_str(), c.path.c_str()), resolved) << c.argv0;
    }
    executable_path = locate_executable_from_argv0((link_dir + "/pb").c_str(), "");
    // Data paths are resolved against the folder of the resolved executable, not the folder of the
    // link.
    EXPECT_EQ(resolve_data_path("images/ops/loading.gif"),
              std::string(resolved).substr(0, std::string(resolved).rfind('/')) + "/images/ops/loading.gif");
    EXPECT_EQ(resolve_data_path_from_exe_name("images/on.gif"), resolve_data_path("images/on.gif"));
    unlink((link_dir + "/pb").c_str());
    unlink(exe.c_str());
    rmdir(link_dir.c_str());
    rmdir(real_dir.c_str());
    rmdir(dir.c_str());
}

// An executable in a bin or games folder uses the share/pawbrawl folder under the same prefix when
// there is one; otherwise data sits beside the executable. A bare name with no folder gives "".
TEST_F(LoopTest, AnInstalledGameFindsItsDataBelowItsPrefix) {
    const std::string dir = make_temp_dir("prefix");
    for (const char* folder : {"/usr", "/usr/bin", "/usr/games", "/usr/share", "/usr/share/pawbrawl", "/build",
                               "/build/game", "/opt", "/opt/bin"}) {
        ASSERT_EQ(mkdir((dir + folder).c_str(), 0755), 0) << folder;
    }
    struct Case {
        const char* executable;
        const char* data;
    } cases[] = {
        {"/usr/bin/pawbrawl", "/usr/share/pawbrawl/"},
        {"/usr/games/pawbrawl", "/usr/share/pawbrawl/"},
        {"/build/game/pawbrawl", "/build/game/"},  // the build folder: beside the executable
        {"/opt/bin/pawbrawl", "/opt/bin/"},        // a bin folder without installed data
    };
    for (const Case& c : cases) EXPECT_EQ(data_folder_for(dir + c.executable), dir + c.data) << c.executable;
    EXPECT_EQ(data_folder_for("pawbrawl"), "");

    executable_path = dir + "/usr/bin/pawbrawl";
    EXPECT_EQ(resolve_data_path("dat/data_001.dat"), dir + "/usr/share/pawbrawl/dat/data_001.dat");
    executable_path = dir + "/build/game/pawbrawl";
    EXPECT_EQ(resolve_data_path("dat/data_001.dat"), dir + "/build/game/dat/data_001.dat") << "follows the executable";
}

}  // namespace

#include "level/world.h"

namespace {

TEST_F(ShellTest, NamedLevelContinuesTheWorldFromItsPlace) {
    executable_path = game_dir() + "/pawbrawl";
    // Skipped when the level data has not been built; the world is saved and restored around the
    // test.
    if (read_file_bytes(resolve_data_path("levels and maps/level_2.lv2")).empty()) GTEST_SKIP() << "data not built";
    headless_mode = true;
    World saved = world;
    world.levels = {{1, "level_1.lv2"}, {2, "level_2.lv2"}};
    world.current_level_index = -1;
    // Success returns 0 and sets the index to the level's position in world.levels, here 1. An
    // unknown name returns nonzero and leaves the index at -1.
    EXPECT_EQ(start_named_level("level_2.lv2"), 0);
    EXPECT_EQ(world.current_level_index, 1);
    EXPECT_EQ(game.current_level_name, "level_2.lv2");

    world.current_level_index = -1;
    EXPECT_NE(start_named_level("no_such_level.lv2"), 0);
    EXPECT_EQ(world.current_level_index, -1);
    world = saved;
    shut_down();  // releases what the level loaded
}

}  // namespace
