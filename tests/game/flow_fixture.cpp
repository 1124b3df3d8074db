/*
 * Gives each game-flow test a fresh data folder that the game reads as its own. It lives under a
 * new temp directory, with the shipped images, sounds, music, fonts and dat linked in and XDG
 * config and data pointed inside it. Every global is reset both before and after each test.
 * `write_level` builds a one-map level file: 20 by 15 cells, ground code 11 on rows 12 to 14, any
 * listed cells overriding that. `write_world` lists levels in world1.gw2. `load_test_level` writes
 * and then loads a level, and `start_playing` skips its intro. `SetUp` must run before any of
 * these, because it creates `data_dir`.
 */
#include "tests/game/flow_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <tuple>

#include "actors/camera.h"
#include "actors/player.h"
#include "records/game_status.h"
#include "game/level_flow.h"
#include "game/lifetimes.h"
#include "records/resources.h"
#include "game/saved_games.h"
#include "records/sounds.h"
#include "gameplay/doors.h"
#include "gameplay/items.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "gameplay/triggers.h"
#include "level/level.h"
#include "level/map.h"
#include "level/world.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/settings.h"
#include "shell/waits.h"
#include "tests/common/test_support.h"

void reset_game_globals() {
    reset_run();
    // The program's own state around a run: input, timer, script, settings.
    latches = InputLatches{};
    forget_pending_taps();
    forget_held_over();
    test_wait_source = nullptr;
    // Tests replace the joystick reader with canned views, so the real reader is put back here.
    read_joystick = read_real_joystick;
    joystick_present = false;
    logic_ticks.store(0);
    quit_requested = false;
    wait_log.clear();
    script_active = false;
    active_frame = ScriptFrame{};
    // Default settings keep one test's rebinding from reaching the next.
    settings = default_settings();
}

void FlowTest::SetUp() {
    start_headless_allegro();
    // The frame buffer is made once and kept across tests; only its contents are cleared each
    // time.
    if (!draw_buffer) draw_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    clear_bitmap(draw_buffer);
    headless_mode = true;
    data_dir = make_temp_dir("flow");
    // The executable path points into the test folder so data found beside the executable comes
    // from there.
    executable_path = data_dir + "/pawbrawl";
    std::string folder = data_dir + "/levels and maps";
    mkdir(folder.c_str(), 0755);
    // The player's own folders (settings, saves, levels) are this test's too.
    setenv("XDG_CONFIG_HOME", (data_dir + "/player_config").c_str(), 1);
    setenv("XDG_DATA_HOME", (data_dir + "/player_data").c_str(), 1);
    // The game's pictures, sounds and font, so maps and the catalogue load.
    for (const char* shared : {"images", "sounds", "music", "fonts", "dat"}) {
        // A failed link is reported per folder, but setup goes on without it.
        const int linked = symlink((game_dir() + "/" + shared).c_str(), (data_dir + "/" + shared).c_str());
        EXPECT_EQ(linked, 0) << shared;
    }
    reset_game_globals();
}

// A test that went back to the title has loaded the whole catalogue: freed here.
void FlowTest::TearDown() {
    // Files loaded during the test are freed before the globals are reset.
    free_loaded_files();
    reset_game_globals();
}

void FlowTest::write_level(const TestLevel& lv) {
    // W and H must match the "width: 20" and "height: 15" written into the map's parameters below.
    constexpr int W = 20, H = 15;
    int boundary[H][W] = {};
    for (int y = 12; y < H; ++y)
        for (int x = 0; x < W; ++x) boundary[y][x] = 11;
    // Listed cells are applied after the ground, so they can also replace ground cells. They are
    // indexed as [y][x].
    for (const auto& [x, y, code] : lv.cells) boundary[y][x] = code;

    std::ostringstream out;
    // `medal_times` goes in as raw text, so it must bring its own line ends or be empty.
    out << "[params]\ntitle: " << lv.title << "\n" << lv.medal_times << "number of maps: 1\n\n";
    for (const std::string& s : lv.sections) out << s << "\n";
    out << "[enemies]\n\n";
    for (const std::string& e : lv.enemies) out << e << "\n";
    out << "\n[power_ups]\n\n";
    for (const std::string& i : lv.items) out << i << "\n";
    out << "\n[////////////////]\n[////////////////]\n\n[map 1]\n[params]\nheight: 15\nwidth: 20\n"
        << "spawn x: 48\nspawn y: 150\nbg color: 10,20,30\n";
    out << "[boundrys]\n";
    for (int y = 0; y < H; ++y) {
        // Each row is space-separated, with a newline after its last cell.
        for (int x = 0; x < W; ++x) out << boundary[y][x] << (x + 1 < W ? " " : "\n");
    }
    write_file_bytes(data_dir + "/levels and maps/" + lv.name, out.str());
}

void FlowTest::write_world(const std::vector<std::string>& names) {
    std::ostringstream out;
    out << "title: tests\n[levels]\n";
    // Levels are numbered from 1 in the order given.
    for (size_t i = 0; i < names.size(); ++i) out << i + 1 << " " << names[i] << "\n";
    write_file_bytes(data_dir + "/levels and maps/world1.gw2", out.str());
}

void FlowTest::load_test_level(const TestLevel& lv) {
    write_level(lv);
    game.current_level_name = lv.name;
    // On failure, ASSERT_EQ in a void helper leaves only the helper; the calling test continues.
    ASSERT_EQ(load_level(lv.name), 0);
}

void FlowTest::start_playing() {
    game.state = STATE_PLAYING;
    game.intro_countdown = 0;
    game.go_banner_timer = 0;
    // The clock starts at zero so level times count from the start of play.
    clock_ticks.store(0);
}
