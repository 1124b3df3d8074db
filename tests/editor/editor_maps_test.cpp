// Resizing the map in view with the keys: sizes out of range are refused with
// a message, a held key is one step, what falls off is said, undo and redo
// give the map back whole; and the undo history's size for the largest map.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gameplay/enemy_types.h"
#include "level/level.h"
#include "level/map.h"
#include "map/editor.h"
#include "map/editor_maps.h"
#include "records/game_status.h"
#include "tests/editor/editor_fixture.h"

namespace {

class EditorMapsTest : public EditorFixture {
  protected:
    void SetUp() override {
        start_editor(6, 5);
        clear_level(level);
        level.enemies.clear();
        level.power_ups.clear();
        level.map_count = 1;
        level.current_map = 1;
        forget_held_maps();
    }
    // CONTROL (and SHIFT) with an arrow held for `ticks` ticks, then let go.
    void hold(int arrow, int ticks, bool shift = false) {
        std::vector<int> keys = {KEY_LCONTROL, arrow};
        if (shift) keys.push_back(KEY_LSHIFT);
        for (int i = 0; i < ticks; ++i) tick(keys);
        tick({});
    }
};

// Each case: the map's size, the arrow held and for how long, the size
// after, and what the status line says.
TEST_F(EditorMapsTest, ResizeKeysKeepTheMapWithinItsSizesAndSaySo) {
    struct Case {
        const char* what;
        int width, height;
        int arrow;
        bool shift;
        int ticks;
        int want_width, want_height;
        const char* said;
    };
    const int long_hold = MAP_KEY_REPEAT_DELAY + 40 * MAP_KEY_REPEAT_TICKS;
    const Case cases[] = {
        {"a column more at the right", 6, 5, KEY_RIGHT, false, 1, 7, 5, "is now 7 x 5"},
        {"a row fewer at the bottom", 6, 5, KEY_UP, false, 1, 6, 4, "is now 6 x 4"},
        {"a column more at the left", 6, 5, KEY_LEFT, true, 1, 7, 5, "is now 7 x 5"},
        {"held down to nothing: stops at one column", 6, 5, KEY_LEFT, false, long_hold, 1, 5, "Not resized"},
        {"held down to nothing: stops at one row", 6, 5, KEY_DOWN, true, long_hold, 6, 1, "Not resized"},
        {"held past the widest", MAP_MAX_WIDTH - 3, 5, KEY_RIGHT, false, long_hold, MAP_MAX_WIDTH, 5, "Not resized"},
        {"held past the highest", 6, MAP_MAX_HEIGHT - 2, KEY_UP, true, long_hold, 6, MAP_MAX_HEIGHT, "Not resized"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_editor(c.width, c.height);
        current_map.cells[0][0].boundary = 11;
        hold(c.arrow, c.ticks, c.shift);
        EXPECT_EQ(current_map.width, c.want_width);
        EXPECT_EQ(current_map.height, c.want_height);
        EXPECT_NE(editor.status.find(c.said), std::string::npos) << editor.status;
        // However long the hold, it is one step, and undo gives the map back.
        ASSERT_EQ(editor.history.done.size(), 1u);
        std::string what;
        ASSERT_TRUE(undo_step(editor.history, what));
        EXPECT_EQ(current_map.width, c.width);
        EXPECT_EQ(current_map.height, c.height);
        EXPECT_EQ(current_map.cells[0][0].boundary, 11);
        ASSERT_TRUE(redo_step(editor.history, what));
        EXPECT_EQ(current_map.width, c.want_width);
    }
    // Sizes far out of range are refused whole.
    start_editor(6, 5);
    for (int size : {0, -5, 10000}) {
        EXPECT_FALSE(resize_map_in_view(0, size - 6, 0, 0)) << size;
        EXPECT_EQ(current_map.width, 6);
        EXPECT_NE(editor.status.find("Not resized"), std::string::npos) << editor.status;
    }
}

TEST_F(EditorMapsTest, WhatFallsOffIsSaidAndComesBackWithUndo) {
    current_map.cells[5][2].boundary = 11;
    Level made;
    add_enemy(made, 1, ENEMY_KINDS[0].kind, 5 * 16, 2 * 16, false);
    level.enemies = made.enemies;
    current_map.ramps.push_back(Ramp{1, 4, 4, 5, 3});
    hold(KEY_LEFT, 1);  // a column fewer at the right: column 5 goes
    EXPECT_EQ(current_map.width, 5);
    EXPECT_TRUE(level.enemies.empty());
    EXPECT_TRUE(current_map.ramps.empty());
    for (const char* said : {"cells", "ramp 1", "fell outside"})
        EXPECT_NE(editor.status.find(said), std::string::npos) << said << ": " << editor.status;
    std::string what;
    ASSERT_TRUE(undo_step(editor.history, what));
    EXPECT_EQ(current_map.cells[5][2].boundary, 11);
    EXPECT_EQ(level.enemies.size(), 1u);
    EXPECT_EQ(current_map.ramps.size(), 1u);
}

// The history's bytes for a 400 x 300 map: a one-cell step costs tens of
// bytes; a resize keeps the map before and after (the cells in use, 16
// bytes each); and the history stays within its budget however many
// resizes are made.
TEST_F(EditorMapsTest, TheHistoryOfTheLargestMapStaysWithinItsBudget) {
    start_editor(MAP_MAX_WIDTH, MAP_MAX_HEIGHT - 1);
    for (int x = 0; x < MAP_MAX_WIDTH; ++x) current_map.cells[x][0].boundary = 11;
    const size_t empty = history_bytes(editor.history);
    editor.selected_code = 3;
    tick({}, px(2), py(2), 1);
    tick({});
    const size_t one_cell = history_bytes(editor.history) - empty;
    hold(KEY_DOWN, 1);  // 400 x 299 to 400 x 300
    const size_t with_resize = history_bytes(editor.history);
    const size_t resize = with_resize - empty - one_cell;
    std::printf("undo history, 400 x 300 map: one-cell step %zu bytes, resize step %zu bytes\n", one_cell, resize);
    EXPECT_LT(one_cell, 256u);
    EXPECT_GE(resize, 2u * MAP_MAX_WIDTH * (MAP_MAX_HEIGHT - 1) * sizeof(Cell));
    EXPECT_LT(resize, 2u * MAP_MAX_WIDTH * MAP_MAX_HEIGHT * sizeof(Cell) + 4096);
    // Many resizes: the oldest steps go, the history keeps to its budget.
    for (int i = 0; i < 40; ++i) {
        hold(KEY_UP, 1);
        hold(KEY_DOWN, 1);
    }
    EXPECT_LE(history_bytes(editor.history), EDITOR_HISTORY_BYTES + resize);
    EXPECT_GE(editor.history.done.size(), 10u);
}

}  // namespace
