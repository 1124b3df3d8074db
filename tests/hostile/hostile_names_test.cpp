// Names from downloaded worlds and levels that try to lead out of the game's
// folders: each is refused with a message naming the file and the entry,
// the game goes on, and the file outside is neither read nor written.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "records/game_status.h"
#include "game/level_flow.h"
#include "level/level.h"
#include "level/map.h"
#include "level/world.h"
#include "map/editor.h"
#include "map/tiles.h"
#include "shell/script.h"
#include "tests/level/level_test_support.h"

namespace {

bool wait_log_mentions(const std::string& a, const std::string& b) {
    for (const std::string& line : wait_log)
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
}

// A hostile world entry is skipped: nothing is loaded, the level in play and
// its name (which F4 writes to) stay, and the file outside is untouched.
TEST(HostileNames, WorldEntriesOutsideTheLevelFolderAreSkipped) {
    ScratchGameDir dir("hostile_world");
    std::string outside = dir.dir + "/outside";
    ASSERT_EQ(std::system(("mkdir -p '" + outside + "'").c_str()), 0);
    ASSERT_TRUE(write_file_bytes(outside + "/victim.lv2", "[params]\ntitle: victim\n"));
    const std::string entries[] = {"../outside/victim.lv2", "../../../../tmp/x.lv2", "/tmp/x.lv2",
                                   std::string("a\0b", 3), "sub/../../outside/victim.lv2"};
    for (const std::string& entry : entries) {
        SCOPED_TRACE(entry);
        wait_log.clear();
        world.levels = {WorldEntry{1, "level_1.lv2"}, WorldEntry{2, entry}};
        world.current_level_index = 1;
        game.current_level_name = "level_1.lv2";
        level.title = "in play";
        EXPECT_EQ(load_current_level(), 3);  // skipped like a missing level
        EXPECT_TRUE(wait_log_mentions("world \"levels and maps/world1.gw2\", entry 2", "refused"));
        EXPECT_EQ(game.current_level_name, "level_1.lv2");
        EXPECT_EQ(level.title, "in play");
    }
    EXPECT_EQ(read_file_bytes(outside + "/victim.lv2"), "[params]\ntitle: victim\n");
}

// F4 never writes outside the level folder, whatever named the level.
TEST(HostileNames, SavingUnderAHostileLevelNameWritesNothing) {
    ScratchGameDir dir("hostile_save");
    ASSERT_EQ(std::system(("mkdir -p '" + dir.dir + "/outside'").c_str()), 0);
    const std::string victim = dir.dir + "/outside/victim.lv2";
    ASSERT_TRUE(write_file_bytes(victim, "precious\n"));
    if (!draw_buffer) draw_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    clear_level(level);
    level.map_count = 1;
    game.current_level_name = "../outside/victim.lv2";
    editor = MapEditor{};
    script_active = true;
    active_frame = ScriptFrame{};
    active_frame.keys[KEY_F4] = true;
    update_editor();
    // A level the checker finds problems in: the editor asks first, and Y saves.
    active_frame = ScriptFrame{};
    update_editor();
    active_frame.keys[KEY_Y] = true;
    update_editor();
    script_active = false;
    active_frame = ScriptFrame{};
    EXPECT_EQ(read_file_bytes(victim), "precious\n");
    EXPECT_TRUE(wait_log_mentions("\"../outside/victim.lv2\" not saved", "leads outside"));
}

// Tile, block, switch and background names that climb out are refused; the
// pictures are missing (the missing-tile picture stands in for tiles) and a
// refused switch picture does not end the game.
TEST(HostileNames, ImageNamesOutsideTheirFoldersAreNotOpened) {
    ScratchGameDir dir("hostile_images");
    ASSERT_TRUE(
        write_file_bytes(dir.dir + "/outside_tile.bmp", read_file_bytes(game_dir() + "/images/tiles/dirt.bmp")));
    game.current_level_name = "hostile.lv2";
    level.current_map = 1;
    dir.put_level("hostile.lv2",
                  "[////////////////]\n[map 1]\n[tile_index]\n"
                  "1 \"../../../outside_tile.bmp\"\n"
                  "2 \"/etc/passwd\"\n"
                  "destructable: \"../../outside_tile.bmp\"\n"
                  "switch: \"../../outside_tile.bmp\"\n"
                  "[background 1]\nimg: \"../../../outside_tile.bmp\"\n");
    ASSERT_EQ(read_map(current_map, "levels and maps/hostile.lv2", 1), 0);
    rebuild_tile_set();  // as entering the map does
    EXPECT_FALSE(quit_requested);
    ASSERT_EQ(tile_set.tiles.size(), 2u);
    for (const TileImage& t : tile_set.tiles) EXPECT_FALSE(t.owned);
    EXPECT_EQ(tile_set.destructible, nullptr);
    EXPECT_EQ(tile_set.switches[0].lever_on, nullptr);
    ASSERT_EQ(current_map.backgrounds.size(), 1u);
    EXPECT_EQ(current_map.backgrounds[0].image, nullptr);
    EXPECT_TRUE(wait_log_mentions("map 1, tile 1 \"../../../outside_tile.bmp\" refused", "leads outside"));
    EXPECT_TRUE(wait_log_mentions("map 1, tile 2 \"/etc/passwd\" refused", "absolute"));
    EXPECT_TRUE(wait_log_mentions("destructable picture", "refused"));
    EXPECT_TRUE(wait_log_mentions("switch picture", "refused"));
    EXPECT_TRUE(wait_log_mentions("background 1 \"../../../outside_tile.bmp\" refused", "leads outside"));
    // The names are kept as the file gave them, so a save writes them back unchanged.
    EXPECT_EQ(current_map.tile_index[0].file, "../../../outside_tile.bmp");
    clear_map(current_map);
    free_tile_set();
}

}  // namespace
