// Test play from the editor (F5): the level plays as edited from the cell
// under the mouse, and ESC or F5 brings back the editor exactly as it was,
// even after the bear died and the level was read again.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actors/camera.h"
#include "actors/player.h"
#include "game/editor_testplay.h"
#include "game/tick.h"
#include "level/level.h"
#include "level/map.h"
#include "map/editor.h"
#include "records/game_status.h"
#include "shell/input.h"
#include "shell/script.h"
#include "tests/game/flow_fixture.h"

namespace {

class TestPlayTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        TestLevel lv;
        lv.enemies = {"1 yellow bear (250,100)"};
        load_test_level(lv);
        start_playing();
        script_active = true;
        editor = MapEditor{};
    }
    void TearDown() override {
        end_test_play();
        script_active = false;
        active_frame = ScriptFrame{};
        FlowTest::TearDown();
    }
    // One tick of the game with these keys down and the mouse at (x, y).
    void tick(std::vector<int> keys, int mx = 160, int my = 120, int buttons = 0) {
        active_frame = ScriptFrame{};
        for (int k : keys) active_frame.keys[k] = true;
        active_frame.mouse_x = mx;
        active_frame.mouse_y = my;
        active_frame.mouse_b = buttons;
        poll_input();
        run_tick();
        clear_latches();
    }
    void press(std::vector<int> keys, int mx = 160, int my = 120) {
        tick(keys, mx, my);
        tick({}, mx, my);
    }
};

struct EditorState {
    std::unique_ptr<Cell[]> cells = std::make_unique<Cell[]>(MAP_MAX_WIDTH * MAP_MAX_HEIGHT);
    size_t undo_depth = 0;
    float view_x = 0, view_y = 0, camera_x = 0, camera_y = 0;
    size_t bears = 0;
    int32_t spawn_y = 0;
    EditorMode mode = EDITOR_MODE_BOUNDARIES;
    static EditorState now() {
        EditorState s;
        std::memcpy(static_cast<void*>(s.cells.get()), static_cast<const void*>(current_map.cells.cells), CellGrid::BYTES);
        s.undo_depth = editor.history.done.size();
        s.view_x = ::view_x;
        s.view_y = ::view_y;
        s.camera_x = camera.x;
        s.camera_y = camera.y;
        s.bears = level.enemies.size();
        s.spawn_y = current_map.spawn_y;
        s.mode = editor.modes.mode;
        return s;
    }
    bool same_cells(const EditorState& o) const {
        return std::memcmp(static_cast<const void*>(cells.get()), static_cast<const void*>(o.cells.get()),
                           sizeof(Cell) * MAP_MAX_WIDTH * MAP_MAX_HEIGHT) == 0;
    }
};

TEST_F(TestPlayTest, F5PlaysTheEditedLevelAndEscReturnsToTheSameEditor) {
    press({KEY_F2});
    ASSERT_TRUE(game.edit_mode);
    // Edits: a wall of code 11 at column 12, a bear placed in Objects mode.
    editor.selected_code = 11;
    for (int y = 6; y < 12; ++y) tick({}, 12 * 16 + 4, y * 16 + 4, 1);
    tick({});
    press({KEY_G});
    tick({}, 5 * 16 + 4, 11 * 16 + 4, 1);
    tick({});
    const EditorState before = EditorState::now();
    ASSERT_EQ(before.undo_depth, 2u);
    ASSERT_EQ(before.bears, 2u);

    // F5 with the mouse over cell (8, 11): the bear stands there, the editor is off.
    press({KEY_F5}, 8 * 16 + 4, 11 * 16 + 4);
    ASSERT_TRUE(test_play_active());
    EXPECT_FALSE(game.edit_mode);
    EXPECT_NEAR(player.x, 8 * 16 + 1, 2.0f);
    EXPECT_NEAR(player.y + player.height, 12 * 16, 2.0f);
    // The level as edited: the painted wall, and both bears back at their places.
    for (int i = 0; i < 20; ++i) tick({});
    EXPECT_EQ(current_map.cells[12][8].boundary, 11);
    ASSERT_EQ(level.enemies.size(), 2u);
    EXPECT_TRUE(test_play_active());

    // ESC: the editor as it was.
    press({KEY_ESC});
    EXPECT_FALSE(test_play_active());
    EXPECT_TRUE(game.edit_mode);
    EditorState after = EditorState::now();
    EXPECT_TRUE(after.same_cells(before));
    EXPECT_EQ(after.undo_depth, before.undo_depth);
    EXPECT_EQ(after.view_x, before.view_x);
    EXPECT_EQ(after.camera_x, before.camera_x);
    EXPECT_EQ(after.bears, before.bears);
    EXPECT_EQ(after.mode, before.mode);

    // A test where the bear dies (the level is read again, the map entered
    // anew as the editor keeps it, edits and all) still comes back to the
    // edited map; F5 ends it too.
    press({KEY_F5}, 3 * 16 + 4, 11 * 16 + 4);
    ASSERT_TRUE(test_play_active());
    const uint32_t generation_in_test = map_generation;
    game.lives = 3;
    player.health = 0;
    tick({});
    EXPECT_NE(map_generation, generation_in_test) << "the restart entered the map anew";
    EXPECT_EQ(current_map.cells[12][8].boundary, 11) << "the map entered is the edited one";
    tick({});
    press({KEY_F5});
    EXPECT_FALSE(test_play_active());
    after = EditorState::now();
    EXPECT_TRUE(after.same_cells(before));
    EXPECT_EQ(after.bears, before.bears);
    EXPECT_EQ(after.undo_depth, before.undo_depth);
    // The history still belongs to this map: undo takes the bear back.
    press({KEY_LCONTROL, KEY_Z});
    EXPECT_EQ(level.enemies.size(), 1u);
    press({KEY_LCONTROL, KEY_Z});
    EXPECT_EQ(current_map.cells[12][8].boundary, 0);
}

}  // namespace
