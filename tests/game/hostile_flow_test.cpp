// The flow under hostile hands and data: the editor keys while the title
// loads, a level that kills the bear before it can move, counters at the
// limit a save holds, a save file too large to read, and a door that leads
// outside its map.
#include <allegro.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "actors/player.h"
#include "records/game_status.h"
#include "game/level_flow.h"
#include "game/saved_games.h"
#include "game/tick.h"
#include "game/transitions.h"
#include "level/level.h"
#include "level/map.h"
#include "level/world.h"
#include "map/tiles.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/waits.h"
#include "tests/common/test_support.h"
#include "tests/game/flow_fixture.h"

namespace {

// Searches each line of wait_log for the text as a substring.
bool logged(const std::string& text) {
    for (const std::string& line : wait_log)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Turns scripted input on and replaces the whole frame, so only the listed keys are down; an empty
// list releases every key.
void hold_keys(std::initializer_list<int> keys) {
    script_active = true;
    active_frame = ScriptFrame{};
    for (int k : keys) active_frame.keys[k] = true;
}

}  // namespace

TEST_F(FlowTest, TheEditorNeverActsWhileTheTitleLoadsOrShows) {
    TestLevel title;
    title.name = "title_screen_level.lv2";
    write_level(title);
    write_level(TestLevel{});
    write_world({"flat.lv2"});
    const std::string title_file = data_dir + "/levels and maps/title_screen_level.lv2";
    // The file's bytes are saved so that any write to the title level shows up as a change.
    const std::string before = read_file_bytes(title_file);

    // F2 and F4 held through the title level's load (which runs a tick in the
    // Intro state) and on at the title.
    hold_keys({KEY_F2, KEY_F4});
    exit_to_title();
    EXPECT_EQ(game.state, STATE_TITLE);
    // Five ticks pass with both keys still held at the title.
    for (int i = 0; i < 5; ++i) run_tick();
    EXPECT_FALSE(game.edit_mode);
    EXPECT_FALSE(logged("' saved.")) << "the title level was saved";
    EXPECT_EQ(read_file_bytes(title_file), before);

    // In play the same keys do open the editor.
    load_test_level();
    start_playing();
    // One tick with nothing held, so the F2 that follows is a change from released to held.
    hold_keys({});
    run_tick();
    hold_keys({KEY_F2});
    run_tick();
    EXPECT_TRUE(game.edit_mode);
}

TEST_F(FlowTest, ALevelThatKillsTheBearBeforeItMovesGoesBackToTheTitle) {
    TestLevel title;
    title.name = "title_screen_level.lv2";
    write_level(title);
    TestLevel deadly;
    deadly.name = "deadly.lv2";
    // Deadly cells fill column 3 from row 8 to 11, where the bear appears.
    for (int y = 8; y < 12; ++y) deadly.cells.emplace_back(3, y, CODE_DEADLY);  // spikes where the bear starts
    write_level(deadly);
    write_world({"deadly.lv2"});
    // The world must be read so that the flow knows the level when it falls back.
    ASSERT_EQ(read_world(WORLD_FILE), 0);
    load_test_level(deadly);

    int ticks = 0;
    // The bound of 5000 ticks makes a flow that never reaches the title fail instead of hanging.
    while (game.state != STATE_TITLE && ticks < 5000) {
        run_tick();
        ++ticks;
    }
    EXPECT_EQ(game.state, STATE_TITLE) << "still dying after " << ticks << " ticks";
    EXPECT_EQ(game.lives_lost, DEATHS_BEFORE_GIVING_UP);
    EXPECT_TRUE(logged("the level \"deadly.lv2\" cannot be played")) << "a box says why";
    EXPECT_NE(game.message_text.find("cannot be played"), std::string::npos) << "and the message line after it";
    EXPECT_FALSE(game.unplayable_level_stop) << "only a level named on the command line ends the game";
}

TEST(SavedGames, CountersAtTheLimitAreSavedAsTheReaderTakesThem) {
    World w;
    w.levels = {{1, "one.lv2"}, {2, "two.lv2"}};
    struct Case {
        const char* what;
        void (*play)();
        int32_t lives, score, jewels;
    };
    const Case cases[] = {
        {"points past the limit",
         [] {
             game.score = 999999000;
             // 999999000 + 5550 = 1000004550, past the limit, so the score must be held at
             // PROGRESS_COUNT_MAX.
             add_score(5550);
         },
         3, PROGRESS_COUNT_MAX, 0},
        {"a life past the limit",
         [] {
             game.lives = PROGRESS_COUNT_MAX;
             add_life();
         },
         PROGRESS_COUNT_MAX, 0, 0},
        {"jewels counted and on the pile past the limit",
         [] {
             game.jewels = PROGRESS_COUNT_MAX - 1;
             add_pending_jewels(500);
         },
         3, 0, PROGRESS_COUNT_MAX},
        {"a continued game of absurd counts",
         [] { restore_progress(INT32_MAX, INT32_MAX, INT32_MAX); }, PROGRESS_COUNT_MAX, PROGRESS_COUNT_MAX,
         PROGRESS_COUNT_MAX},
        {"points below nothing", [] { add_score(INT32_MIN); }, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh GameStatus, in which lives are 3, and a fresh copy of the
        // two-level world.
        game = GameStatus{};
        world = w;
        world.current_level_index = 0;
        c.play();
        Progress p = current_progress(Progress{});
        // A best time of INT32_MAX must also be written as PROGRESS_COUNT_MAX, the value the
        // reader accepts.
        record_level(p, "one.lv2", INT32_MAX, MEDAL_NONE);
        Progress back;
        std::string problem;
        ASSERT_TRUE(parse_progress(format_progress(p), w, back, problem)) << problem << "\n" << format_progress(p);
        EXPECT_EQ(back.lives, c.lives);
        EXPECT_EQ(back.score, c.score);
        EXPECT_EQ(back.jewels, c.jewels);
        EXPECT_EQ(back.levels.at(0).best_time, PROGRESS_COUNT_MAX);
    }
    // The globals are reset so that later tests do not inherit this world or these counters.
    game = GameStatus{};
    world = World{};
}

TEST_F(FlowTest, ASaveFileOverAMegabyteIsNotRead) {
    write_world({"one.lv2"});
    ASSERT_EQ(read_world(WORLD_FILE), 0);
    Progress p;
    p.world = "world1.gw2";
    p.next_level = "one.lv2";
    std::string error;
    ASSERT_TRUE(write_slot(1, p, &error)) << error;
    std::string text = format_progress(p);
    // The slot reads as Ready before it is enlarged, so only the size can cause the later refusal.
    ASSERT_EQ(read_slot(1).state, SlotState::Ready);
    // A comment makes it large, but by its text still a save.
    text += "#" + std::string(1 << 20, ' ') + "\n";
    ASSERT_TRUE(write_file_bytes(save_slot_path(1), text));
    const SlotInfo info = read_slot(1);
    EXPECT_EQ(info.state, SlotState::Damaged);
    EXPECT_EQ(info.problem, "the file is larger than 1 MB");
}

TEST_F(FlowTest, ADoorLeadingOutsideItsMapSetsTheBearInsideIt) {
    load_test_level();
    start_playing();
    struct Case {
        const char* what;
        int32_t x, y;
        float in_x, in_y;
    };
    const Case cases[] = {
        {"far right and above", 100000, -2147483647 - 1, 304.0f, -48.0f},
        {"a head above the top row", 64, -6, 64.0f, -6.0f},
        {"left and below", -50, 5000, 0.0f, 224.0f},
        {"inside", 64, 100, 64.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Door d;
        d.number = 7;
        d.spawn_x = c.x;
        d.spawn_y = c.y;
        level.doors = {d};
        // The message is cleared so that only this door's warning can match.
        game.message_text.clear();
        // DOOR_BASE + 7 names door 7, the one placed in level.doors.
        ASSERT_EQ(go_through_door(DOOR_BASE + 7), 0);
        EXPECT_FLOAT_EQ(player.x, c.in_x);
        EXPECT_FLOAT_EQ(player.y, c.in_y);
        // A door counts as outside when either coordinate had to be moved, and only then must the
        // warning appear.
        const bool outside = static_cast<float>(c.x) != c.in_x || static_cast<float>(c.y) != c.in_y;
        EXPECT_EQ(game.message_text.find("door 7 leads to (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                                         "), outside this map") != std::string::npos,
                  outside)
            << game.message_text;
    }
}
