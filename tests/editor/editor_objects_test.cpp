// The editor's Objects, Ramps and Zones modes through the key and mouse
// seam: a table of actions with the saved level file checked after each,
// undone and redone byte for byte, and hostile edits that must only give a
// message.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "actors/camera.h"
#include "actors/player.h"
#include "gameplay/enemy_types.h"
#include "level/level.h"
#include "level/map.h"
#include "map/editor.h"
#include "records/game_status.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/waits.h"
#include "tests/common/test_support.h"
#include "tests/editor/editor_fixture.h"

namespace {

class EditorObjectsTest : public EditorFixture {
  protected:
    void SetUp() override {
        start_editor(30, 14);
        draw_each_tick = true;  // every frame drawn as the game draws it
        clear_level(level);
        level.enemies.clear();
        level.power_ups.clear();
        level.title = "Objects";
        level.map_count = 2;
        level.current_map = 1;
    }
    void TearDown() override {
        EditorFixture::TearDown();
        level.enemies.clear();
        level.power_ups.clear();
    }
    // A drag with the button held from one cell to another (a click when they are the same).
    void drag(int cx0, int cy0, int cx1, int cy1, int buttons = 1) {
        tick({}, px(cx0), py(cy0), buttons);
        tick({}, px(cx1), py(cy1), buttons);
        tick({}, px(cx1), py(cy1), 0);
    }
};

TEST_F(EditorObjectsTest, EachActionChangesTheSavedFileAndUndoRedoTakeItBackAndForth) {
    const std::string dir = make_temp_dir("editor_objects");
    ASSERT_EQ(mkdir((dir + "/levels and maps").c_str(), 0755), 0);
    const std::string saved_exe = executable_path;
    executable_path = dir + "/pawbrawl";
    game.current_level_name = "objects.lv2";
    const std::string file = dir + "/levels and maps/objects.lv2";
    auto save = [&] {
        save_with_f4();
        return read_file_bytes(file);
    };

    struct Action {
        const char* what;
        std::vector<std::vector<int>> presses;  // key presses first
        int cx0, cy0, cx1, cy1;                 // then a drag (a click when the cells are one)
        int buttons;
        const char* in_file;  // text the saved file must then hold
    };
    const Action actions[] = {
        {"yellow bear", {{KEY_G}}, 4, 10, 4, 10, 1, "1 yellow bear ("},
        {"red bear", {{KEY_PGUP}}, 6, 10, 6, 10, 1, "1 red bear ("},
        {"blue bear", {{KEY_PGUP}}, 8, 10, 8, 10, 1, "1 blue bear ("},
        {"a bear dragged", {}, 8, 10, 11, 9, 1, "1 blue bear (178,"},
        {"a heart", {{KEY_PLUS_PAD}}, 3, 5, 3, 5, 1, "1 heart (56,88)"},
        {"a key", {{KEY_PGUP}}, 4, 5, 4, 5, 1, "1 key (72,88)"},
        {"a diamond", {{KEY_PGDN}, {KEY_PGDN}}, 5, 5, 5, 5, 1, "1 diamond (88,88)"},
        {"a locked door to map 2", {{KEY_PLUS_PAD}, {KEY_PGUP}, {KEY_N}, {KEY_M}, {KEY_M}}, 12, 10, 12, 10, 1,
         "type: locked"},
        {"its arrival", {{KEY_PLUS_PAD}}, 2, 10, 2, 10, 1, "[door 2]"},
        {"lever 2", {{KEY_PLUS_PAD}}, 14, 10, 14, 10, 1, "[switch 2]"},
        {"switch block 2", {{KEY_PLUS_PAD}}, 15, 10, 15, 10, 1, "300002"},
        {"trigger 2", {{KEY_PLUS_PAD}}, 16, 10, 16, 10, 1, "400002"},
        {"the spawn", {{KEY_PLUS_PAD}}, 1, 10, 1, 10, 1, ""},
        {"the goal", {{KEY_PLUS_PAD}}, 28, 10, 28, 10, 1, ""},
        {"delete the red bear", {}, 6, 10, 6, 10, 2, ""},
        {"a ramp", {{KEY_R}}, 18, 10, 21, 7, 1, "[ramp 1]"},
        {"a camera zone", {{KEY_Z}}, 0, 1, 25, 13, 1, "[camera 1]"},
    };
    std::vector<std::string> files = {save()};
    for (const Action& a : actions) {
        for (const std::vector<int>& keys : a.presses) press(keys);
        drag(a.cx0, a.cy0, a.cx1, a.cy1, a.buttons);
        files.push_back(save());
        EXPECT_NE(files.back(), files[files.size() - 2]) << a.what << ": " << editor.status;
        EXPECT_NE(files.back().find(a.in_file), std::string::npos) << a.what;
    }
    ASSERT_EQ(editor.history.done.size(), std::size(actions));
    // The door leads to map 2, which the saved file holds: no marker says it does not exist.
    for (const LevelFinding& f : editor.findings)
        EXPECT_EQ(f.message.find("does not exist"), std::string::npos) << f.message;
    EXPECT_EQ(files.back().find("red bear"), std::string::npos);
    // The door record carries its type, the target map and the arrival place.
    ASSERT_EQ(level.doors.size(), 1u);
    EXPECT_EQ(level.doors[0].number, 2);
    EXPECT_EQ(level.doors[0].type, DOOR_LOCKED);
    EXPECT_EQ(level.doors[0].new_map, 0) << "the arrival was placed on the door's own map";
    // Feet on the cell's bottom row of pixels, as the level compiler stands the bear.
    EXPECT_EQ(level.doors[0].spawn_y, 11 * 16 - 1 - PLAYER_HEIGHT);
    EXPECT_EQ(current_map.spawn_y, 11 * 16 - 1 - PLAYER_HEIGHT);
    ASSERT_EQ(current_map.ramps.size(), 1u);
    EXPECT_EQ(current_map.ramps[0].bottom_x, 18);
    EXPECT_EQ(current_map.ramps[0].top_y, 7);
    ASSERT_EQ(current_map.camera_zones.size(), 1u);
    EXPECT_EQ(current_map.cells[0][1].boundary, 100001);
    EXPECT_EQ(current_map.cells[12][10].boundary, 800002) << "a cell with a code keeps it";

    const size_t steps = std::size(actions);
    for (size_t i = 1; i <= steps; ++i) {
        press({KEY_LCONTROL, KEY_Z});
        EXPECT_EQ(save(), files[steps - i]) << "after undoing " << actions[steps - i].what;
    }
    for (size_t i = 1; i <= steps; ++i) {
        press({KEY_LCONTROL, KEY_Y});
        EXPECT_EQ(save(), files[i]) << "after redoing " << actions[i - 1].what;
    }
    executable_path = saved_exe;
}

// The checker follows a door to the level's other maps as its file holds them.
TEST_F(EditorObjectsTest, ADoorToAnotherMapOfTheFileIsNoProblemOneToNoMapIs) {
    const std::string dir = make_temp_dir("editor_two_maps");
    ASSERT_EQ(mkdir((dir + "/levels and maps").c_str(), 0755), 0);
    const std::string saved_exe = executable_path;
    executable_path = dir + "/pawbrawl";
    game.current_level_name = "two.lv2";
    // Saved with map 2 in play, then map 1: the file holds both.
    level.current_map = 2;
    save_with_f4();
    level.current_map = 1;
    save_with_f4();
    clear_map(current_map);  // map 1 entered again
    current_map.width = 30;
    current_map.height = 14;

    auto door_problems = [] {
        std::string found;
        for (const LevelFinding& f : editor.findings)
            if (f.message.find("does not exist") != std::string::npos) found += f.message + "; ";
        return found;
    };
    press({KEY_G});
    press({KEY_PLUS_PAD});
    press({KEY_PLUS_PAD});  // doors
    press({KEY_M});
    press({KEY_M});         // to map 2
    drag(5, 5, 5, 5);
    tick({});
    EXPECT_EQ(door_problems(), "");
    for (int i = 0; i < 3; ++i) press({KEY_M});  // to map 5
    drag(5, 5, 5, 5);
    tick({});
    EXPECT_NE(door_problems().find("map 5"), std::string::npos) << door_problems();
    executable_path = saved_exe;
}

TEST_F(EditorObjectsTest, HostileEditsGiveAMessageAndNeverBreak) {
    press({KEY_G});
    // A door to a map the level does not have is placed, and said.
    press({KEY_PLUS_PAD});
    press({KEY_PLUS_PAD});
    for (int i = 0; i < 5; ++i) press({KEY_M});
    drag(5, 5, 5, 5);
    EXPECT_NE(editor.status.find("leads to map 5, which this level does not have"), std::string::npos) << editor.status;
    // The checker marks the door's cell, and says why with the mouse over it.
    tick({}, px(5), py(5));
    bool marked = false;
    for (const LevelFinding& f : editor.findings)
        marked |= f.cell_x == 5 && f.cell_y == 5 && f.message.find("5") != std::string::npos;
    EXPECT_TRUE(marked);
    editor.status.clear();
    editor.status_ticks = 0;
    // An arrival for a door there is not.
    press({KEY_PLUS_PAD});
    press({KEY_N});
    drag(6, 5, 6, 5);
    EXPECT_NE(editor.status.find("no door 2 yet"), std::string::npos) << editor.status;

    // Five thousand bears: the level's limit is kept and said; the map still draws.
    Level made;
    for (int i = 0; i < 4999; ++i) add_enemy(made, 1, ENEMY_YELLOW_BEAR, (i % 28) * 16, (i / 28 % 12) * 16, false);
    level.enemies = made.enemies;
    editor.objects.kind = OBJECT_BEAR;
    drag(28, 5, 28, 5);  // right of the crowd
    EXPECT_EQ(level.enemies.size(), LEVEL_LIMITS.enemies);
    drag(29, 5, 29, 5);
    EXPECT_EQ(level.enemies.size(), LEVEL_LIMITS.enemies);
    EXPECT_NE(editor.status.find("at most 5000 bears"), std::string::npos) << editor.status;
    // Deleting one from the crowd and undoing it.
    drag(1, 1, 1, 1, 2);
    EXPECT_EQ(level.enemies.size(), LEVEL_LIMITS.enemies - 1);
    press({KEY_LCONTROL, KEY_Z});
    EXPECT_EQ(level.enemies.size(), LEVEL_LIMITS.enemies);

    // Ramps off the map, or not rising: refused with a message.
    press({KEY_R});
    struct RampCase {
        int x0, y0, x1, y1;
        const char* said;
    };
    const RampCase ramps[] = {
        {28, 10, 32, 8, "inside the map"},
        {2, 2, 4, 20, "inside the map"},
        {5, 5, 8, 9, "bottom cell up"},
        {5, 5, 5, 2, "bottom cell up"},
    };
    for (const RampCase& r : ramps) {
        drag(r.x0, r.y0, r.x1, r.y1);
        EXPECT_NE(editor.status.find(r.said), std::string::npos) << r.x0 << "," << r.y0 << " " << editor.status;
    }
    EXPECT_TRUE(current_map.ramps.empty());
    // A zone dragged from outside the map is cut to it.
    press({KEY_Z});
    view_x = 320;  // the view beyond the map's right edge (30 cells = 480 pixels)
    drag(12, 1, 14, 3);
    EXPECT_NE(editor.status.find("inside the map"), std::string::npos) << editor.status;
    EXPECT_TRUE(current_map.camera_zones.empty());
    view_x = 0;
    for (int m = 0; m < EDITOR_MODE_COUNT; ++m) {
        editor.modes.mode = static_cast<EditorMode>(m);
        draw_editor();
    }
}

TEST_F(EditorObjectsTest, TheRightButtonDeletesAZoneOrARampWhole) {
    press({KEY_Z});
    drag(2, 2, 6, 5);
    drag(8, 2, 9, 3);
    ASSERT_EQ(current_map.camera_zones.size(), 2u);
    EXPECT_EQ(current_map.cells[9][3].boundary, 100002);
    drag(4, 4, 4, 4, 2);
    ASSERT_EQ(current_map.camera_zones.size(), 1u);
    EXPECT_EQ(current_map.camera_zones[0].number, 2);
    for (int x = 2; x <= 6; ++x) EXPECT_EQ(current_map.cells[x][2].boundary, 0) << x;
    // The next zone takes the free number.
    drag(2, 8, 3, 9);
    EXPECT_EQ(current_map.cells[2][8].boundary, 100001);

    press({KEY_R});
    drag(3, 12, 7, 10);
    ASSERT_EQ(current_map.ramps.size(), 1u);
    drag(7, 10, 7, 10, 2);  // the top end
    EXPECT_TRUE(current_map.ramps.empty());
    press({KEY_LCONTROL, KEY_Z});
    EXPECT_EQ(current_map.ramps.size(), 1u);
}

}  // namespace
