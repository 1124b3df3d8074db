#pragma once
// Shared set-up for the game-flow tests: a frame buffer, every global back
// to its start values, and small level files in a folder of their own that
// the game reads as its data folder.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

// A level file with one 20 x 15 map: solid ground from row 12 down, the
// player's spawn at (48, 150) standing on it. `extra_cells` are lines
// "x y code" of boundary codes to set; `enemies` and `items` are lines for
// the [enemies] and [power_ups] sections.
struct TestLevel {
    std::string name = "flat.lv2";
    std::string title = "test";
    std::vector<std::string> enemies;
    std::vector<std::string> items;
    std::vector<std::string> sections;  // extra level-wide sections (doors, switches)
    std::vector<std::tuple<int, int, int>> cells;
    // Medal times in hundredths; empty = the level sets none.
    std::string medal_times;
};

class FlowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the level below "levels and maps/" of this test's data folder.
    void write_level(const TestLevel& lv);
    // Writes a world file listing the given level names.
    void write_world(const std::vector<std::string>& names);
    // Writes and loads a level; the state is Intro afterwards.
    void load_test_level(const TestLevel& lv = TestLevel{});
    // Puts the game into play on the loaded level (intro over, clock at 0).
    void start_playing();

    std::string data_dir;
};

// Every global back to its start values: a new run, and the program's
// input, script, settings and waits around it.
void reset_game_globals();
