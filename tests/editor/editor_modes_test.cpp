// The editor's modes bar, Tiles mode and undo/redo, driven through the same
// key and mouse seam the game reads, with the saved level file checked.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "actors/camera.h"
#include "level/level.h"
#include "level/map.h"
#include "map/editor.h"
#include "map/tiles.h"
#include "records/game_status.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/waits.h"
#include "tests/common/test_support.h"
#include "tests/editor/editor_fixture.h"

namespace {

class EditorModesTest : public EditorFixture {
  protected:
    void SetUp() override {
        start_editor(20, 15);
        saved_tiles = tile_set.tiles;
        // A tile index of 40 pictures (numbered 101 to 140), so the palette scrolls.
        tile_set.tiles.clear();
        for (int i = 0; i < 40; ++i) tile_set.tiles.push_back(TileImage{nullptr, 101 + i, false});
    }
    void TearDown() override {
        tile_set.tiles = saved_tiles;
        EditorFixture::TearDown();
    }
    // A click (button down one tick, then up) at a screen point.
    void click(int mx, int my, int buttons = 1, const std::vector<int>& keys = {}) {
        tick(keys, mx, my, buttons);
        tick(keys, mx, my, 0);
    }
    std::vector<TileImage> saved_tiles;
};

TEST_F(EditorModesTest, ModesSwitchByKeyTabAndClick) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int click_x;  // -1: no click
        EditorMode start;
        EditorMode want;
    };
    const Case cases[] = {
        {"T", {KEY_T}, -1, EDITOR_MODE_BOUNDARIES, EDITOR_MODE_TILES},
        {"G", {KEY_G}, -1, EDITOR_MODE_BOUNDARIES, EDITOR_MODE_OBJECTS},
        {"R", {KEY_R}, -1, EDITOR_MODE_TILES, EDITOR_MODE_RAMPS},
        {"Z", {KEY_Z}, -1, EDITOR_MODE_TILES, EDITOR_MODE_ZONES},
        {"B", {KEY_B}, -1, EDITOR_MODE_ZONES, EDITOR_MODE_BOUNDARIES},
        {"CTRL+Z undoes, stays", {KEY_LCONTROL, KEY_Z}, -1, EDITOR_MODE_TILES, EDITOR_MODE_TILES},
        {"TAB", {KEY_TAB}, -1, EDITOR_MODE_ZONES, EDITOR_MODE_BOUNDARIES},
        {"SHIFT+TAB", {KEY_LSHIFT, KEY_TAB}, -1, EDITOR_MODE_BOUNDARIES, EDITOR_MODE_ZONES},
        {"click Tiles", {}, MODES_BAR.button_w + 3, EDITOR_MODE_BOUNDARIES, EDITOR_MODE_TILES},
        {"click Zones", {}, MODES_BAR.button_w * 4 + 20, EDITOR_MODE_TILES, EDITOR_MODE_ZONES},
        {"click right of the bar", {}, MODES_BAR.button_w * 5 + 2, EDITOR_MODE_RAMPS, EDITOR_MODE_RAMPS},
    };
    for (const Case& c : cases) {
        editor = MapEditor{};
        editor.modes.mode = c.start;
        if (c.click_x >= 0) {
            click(c.click_x, 4);
        } else {
            active_frame = ScriptFrame{};
            for (int k : c.keys) active_frame.keys[k] = true;
            update_editor();
            update_editor();  // held: acts once
        }
        EXPECT_EQ(editor.modes.mode, c.want) << c.what;
    }
}

TEST_F(EditorModesTest, AClickOnTheBarNeverPaintsTheMapUnderIt) {
    editor.selected_code = 11;
    tick({}, 10, 3, 1);
    tick({}, 50, 8, 1);
    EXPECT_EQ(current_map.cells[0][0].boundary, 0);
    EXPECT_EQ(current_map.cells[3][0].boundary, 0);
    EXPECT_EQ(editor.modes.mode, EDITOR_MODE_BOUNDARIES);  // the click went to the bar
    tick({}, 10, 13, 1);  // just under the bar: the map
    EXPECT_EQ(current_map.cells[0][0].boundary, 11);
}

TEST_F(EditorModesTest, TilesPaintTheChosenLayerAndPickFromTheMap) {
    press({KEY_T});
    ASSERT_EQ(editor.modes.mode, EDITOR_MODE_TILES);
    // The first picture is chosen; left paints layer 1 with it.
    click(px(2), py(3));
    EXPECT_EQ(current_map.cells[2][3].layer1, 101);
    // Keypad plus steps the choice; L steps to layer 2.
    press({KEY_PLUS_PAD});
    press({KEY_PLUS_PAD});
    press({KEY_L});
    click(px(2), py(3));
    EXPECT_EQ(current_map.cells[2][3].layer2, 103);
    EXPECT_EQ(current_map.cells[2][3].layer1, 101);
    EXPECT_EQ(current_map.cells[2][3].boundary, 0);
    // The right button erases only the layer being painted.
    click(px(2), py(3), 2);
    EXPECT_EQ(current_map.cells[2][3].layer2, 0);
    EXPECT_EQ(current_map.cells[2][3].layer1, 101);

    // A click on the palette chooses its picture; it does not paint the cell under it.
    const int slot = 4;
    click(PALETTE_ROW.arrow_w + slot * PALETTE_ROW.slot_w + 3, PALETTE_Y + 5);
    EXPECT_EQ(selected_tile(editor.palette), 101 + slot);
    const int palette_cell_y = (PALETTE_Y + 5) / 16;
    EXPECT_EQ(current_map.cells[(PALETTE_ROW.arrow_w + slot * PALETTE_ROW.slot_w + 3) / 16][palette_cell_y].layer2, 0);
    // The right arrow scrolls a page; a click then chooses from the next page.
    click(SCREEN_WIDTH - 3, PALETTE_Y + 5);
    EXPECT_EQ(editor.palette.scroll, PALETTE_SLOTS);
    click(PALETTE_ROW.arrow_w + 1, PALETTE_Y + 5);
    EXPECT_EQ(selected_tile(editor.palette), 101 + PALETTE_SLOTS);
    // PAGE DOWN goes no further than the last page.
    for (int i = 0; i < 4; ++i) press({KEY_PGDN});
    EXPECT_EQ(editor.palette.scroll, 40 - PALETTE_SLOTS);

    // CONTROL + right button picks the tile under the mouse: from the layer
    // being painted, else from the topmost layer holding one there.
    current_map.cells[7][4].layer3 = 120;
    click(px(7), py(4), 2, {KEY_LCONTROL});
    EXPECT_EQ(selected_tile(editor.palette), 120);
    EXPECT_EQ(editor.palette.layer, 3);
    EXPECT_EQ(current_map.cells[7][4].layer3, 120);  // picking erases nothing
    // A number the index lacks is said, and the choice stays.
    current_map.cells[8][4].layer3 = 999;
    click(px(8), py(4), 2, {KEY_LCONTROL});
    EXPECT_EQ(selected_tile(editor.palette), 120);
    EXPECT_NE(editor.status.find("not in this map's tile index"), std::string::npos) << editor.status;
}

TEST_F(EditorModesTest, AnEmptyTileIndexPaintsNothingAndSaysSo) {
    tile_set.tiles.clear();
    press({KEY_T});
    click(px(3), py(3));
    EXPECT_EQ(current_map.cells[3][3].layer1, 0);
    EXPECT_NE(editor.status.find("tile index is empty"), std::string::npos) << editor.status;
    EXPECT_TRUE(editor.history.done.empty());
}

// A drag is one step; undo takes back the whole stroke, redo puts it back,
// and a new change after an undo ends the redo.
TEST_F(EditorModesTest, UndoAndRedoWorkByStrokesAcrossModes) {
    editor.selected_code = 11;
    for (int x = 0; x < 5; ++x) tick({}, px(x), py(2), 1);
    tick({});
    press({KEY_T});
    for (int y = 3; y < 6; ++y) tick({}, px(1), py(y), 1);
    tick({});
    ASSERT_EQ(editor.history.done.size(), 2u);

    press({KEY_LCONTROL, KEY_Z});
    for (int y = 3; y < 6; ++y) EXPECT_EQ(current_map.cells[1][y].layer1, 0) << y;
    EXPECT_EQ(current_map.cells[4][2].boundary, 11);
    press({KEY_LCONTROL, KEY_Z});
    for (int x = 0; x < 5; ++x) EXPECT_EQ(current_map.cells[x][2].boundary, 0) << x;
    press({KEY_LCONTROL, KEY_Z});
    EXPECT_EQ(editor.status, "Nothing to undo");

    press({KEY_LCONTROL, KEY_Y});
    for (int x = 0; x < 5; ++x) EXPECT_EQ(current_map.cells[x][2].boundary, 11) << x;
    EXPECT_EQ(editor.status, "Redone: paint codes");
    // A new stroke: the tile stroke can no longer be redone.
    click(px(9), py(9));
    press({KEY_LCONTROL, KEY_Y});
    EXPECT_EQ(editor.status, "Nothing to redo");
    EXPECT_EQ(current_map.cells[1][3].layer1, 0);
    EXPECT_EQ(current_map.cells[9][9].layer1, 101);
}

TEST_F(EditorModesTest, HistoryKeepsTheLatestStepsAndForgetsAnotherMaps) {
    // Each click is a step; more are made than the history keeps.
    const int strokes = static_cast<int>(EDITOR_HISTORY_STEPS) + 40;
    for (int i = 0; i < strokes; ++i) {
        editor.selected_code = 1 + i % 13;  // a revisited cell gets another code
        click(px(i % 20), py(1 + (i / 20) % 12));
    }
    EXPECT_EQ(editor.history.done.size(), EDITOR_HISTORY_STEPS);
    int undone = 0;
    std::string what;
    while (undo_step(editor.history, what)) ++undone;
    EXPECT_EQ(undone, static_cast<int>(EDITOR_HISTORY_STEPS));
    EXPECT_GE(undone, 200);
    // The first 40 strokes are beyond the history: what they left stays.
    int still = 0;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 15; ++y) still += current_map.cells[x][y].boundary != 0;
    EXPECT_EQ(still, 40);

    // Entering a map (the map cleared) forgets the steps: they were made on another.
    editor = MapEditor{};
    click(px(3), py(3));
    clear_map(current_map);
    tick({});
    EXPECT_TRUE(editor.history.done.empty());
}

// The saved file after each action of a table; undoing each restores the
// file before it byte for byte, and redoing them all gives the last one.
TEST_F(EditorModesTest, UndoRestoresTheSavedFileByteForByte) {
    const std::string dir = make_temp_dir("editor_undo");
    ASSERT_EQ(mkdir((dir + "/levels and maps").c_str(), 0755), 0);
    const std::string saved_exe = executable_path;
    executable_path = dir + "/pawbrawl";
    clear_level(level);
    level.title = "Undo";
    level.map_count = 1;
    level.current_map = 1;
    game.current_level_name = "undo.lv2";
    current_map.tile_index.clear();
    for (const TileImage& t : tile_set.tiles) current_map.tile_index.push_back(TileIndexEntry{t.number, "x.bmp"});
    const std::string file = dir + "/levels and maps/undo.lv2";
    auto save = [&] {
        save_with_f4();
        return read_file_bytes(file);
    };

    struct Action {
        const char* what;
        std::vector<int> keys;  // pressed and released first
        int cx, cy, buttons;    // then a click on this cell
    };
    const Action actions[] = {
        {"paint code 1", {KEY_PLUS_PAD}, 2, 2, 1},
        {"paint it again beside", {}, 3, 2, 1},
        {"erase the first", {}, 2, 2, 2},
        {"paint code 17", {KEY_MINUS_PAD, KEY_MINUS_PAD}, 5, 6, 1},
        {"tile on layer 1", {KEY_T}, 5, 6, 1},
        {"tile on layer 3", {KEY_L, KEY_L}, 5, 6, 1},
        {"another tile", {KEY_PLUS_PAD}, 6, 6, 1},
        {"erase layer 3", {}, 5, 6, 2},
    };
    std::vector<std::string> files = {save()};
    for (const Action& a : actions) {
        for (int k : a.keys) press({k});
        click(px(a.cx), py(a.cy), a.buttons);
        files.push_back(save());
        EXPECT_NE(files.back(), files[files.size() - 2]) << a.what;
    }
    const size_t steps = std::size(actions);
    ASSERT_EQ(editor.history.done.size(), steps);
    for (size_t i = 1; i <= steps; ++i) {
        press({KEY_LCONTROL, KEY_Z});
        EXPECT_EQ(save(), files[steps - i]) << "after undo " << i << " (" << actions[steps - i].what << ")";
    }
    for (size_t i = 1; i <= steps; ++i) {
        press({KEY_LCONTROL, KEY_Y});
        EXPECT_EQ(save(), files[i]) << "after redo " << i;
    }
    executable_path = saved_exe;
}

TEST_F(EditorModesTest, EveryModeDrawsWithAndWithoutFontsAndHelp) {
    for (int m = 0; m < EDITOR_MODE_COUNT; ++m) {
        editor.modes.mode = static_cast<EditorMode>(m);
        editor.help_shown = m % 2 == 0;
        clear_to_color(draw_buffer, 0);
        draw_editor();
        // The current mode's button is filled with the bar's own colour.
        const int bx = MODES_BAR.x + m * MODES_BAR.button_w + 2;
        EXPECT_EQ(getpixel(draw_buffer, bx, MODES_BAR.y + MODES_BAR.h - 2), makecol(48, 64, 160)) << m;
    }
    editor.help_shown = false;
    press({KEY_H});
    EXPECT_TRUE(editor.help_shown);
    press({KEY_H});
    EXPECT_FALSE(editor.help_shown);
}

}  // namespace
