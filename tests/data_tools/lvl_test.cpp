// The level compiler: a source with a look, a legend and two grids becomes a
// level file the game's readers take cell for cell; faults name the file and
// line and write nothing.
#include <memory>

#include "gameplay/enemy_types.h"
#include "level/level.h"
#include "level/map.h"
#include "tests/data_tools/tool_runner.h"

namespace {

class LvlTool : public ScratchFolder {
  protected:
    std::string tool_name() const override { return "lvl"; }
};

// A look the source pulls in through its include line, with the level-wide music, a background and
// a legend of cell characters that the maps may use.
const char* const LOOK =
    "bg color: 10,20,30\n"
    "music: castle\n"
    "background: hill_3.bmp | loop x | rate: 0.5\n"
    "legend:\n"
    "# = l1 dirt.bmp, solid\n"
    "_ = l1 grass_top.bmp, l3 tuft.bmp, solid\n"
    "@ = spawn\n"
    "y = enemy yellow bear\n"
    "k = item key\n"
    "1 = door 1\n"
    "G = goal\n";

// Map 1 is a 5 by 4 grid holding door 1 in column 1, the bear, the key and lever 3. Map 2 is 4 by
// 3, with the door's arrive cell at column 2, row 1. Each map's own legend adds L or a to the
// look's legend.
const char* const SOURCE =
    "# two maps joined by a door\n"
    "include looks/test.look\n"
    "title: Test Level\n"
    "gold time: 900\n"
    "door 1: locked | to map 2\n"
    "switch 3: on\n"
    "[map 1]\n"
    "ramp 1: 1 2 3 0\n"
    "zone 2: lock y: 0 | max x: 100\n"
    "legend:\n"
    "L = lever 3\n"
    "grid:\n"
    " 1   \n"
    " 1  k\n"
    "@1yL \n"
    "_____\n"
    "[map 2]\n"
    "legend:\n"
    "a = arrive 1\n"
    "grid:\n"
    "   G\n"
    "@ aG\n"
    "####\n";

}  // namespace

TEST_F(LvlTool, SourceBecomesTheLevelTheReadersTake) {
    write("looks/test.look", LOOK);
    write("t.lv2.lvl", SOURCE);
    const ToolRun r = run("t.lv2.lvl", "t.lv2");
    ASSERT_EQ(r.status, 0) << r.errors;
    // The compiled level is text, and both the level reader and the map reader are fed the same
    // string.
    const std::string text = read_file_bytes(file("t.lv2"));

    auto lv = std::make_unique<Level>();
    read_level_text(*lv, text);
    EXPECT_EQ(lv->title, "Test Level");
    EXPECT_EQ(lv->music, "castle");  // the look's music, whatever its backgrounds
    EXPECT_EQ(lv->gold_time, 900);
    EXPECT_EQ(lv->map_count, 2);
    ASSERT_EQ(lv->doors.size(), 1u);
    EXPECT_EQ(lv->doors[0].type, DOOR_LOCKED);
    EXPECT_EQ(lv->doors[0].new_map, 2);
    // Traced: the 'a' sits at column 2, row 1 of map 2, so x = 33 and y = 31 - 37 = -6, where 31
    // is the bottom pixel of row 1.
    EXPECT_EQ(lv->doors[0].spawn_x, 16 * 2 + 1);  // the "arrive 1" cell, feet on its floor
    EXPECT_EQ(lv->doors[0].spawn_y, 16 * 2 - 1 - 37);
    ASSERT_EQ(lv->switches.size(), 1u);
    EXPECT_EQ(lv->switches[0].number, 3);
    EXPECT_TRUE(lv->switches[0].on);
    ASSERT_EQ(lv->enemies.size(), 1u);
    EXPECT_EQ(lv->enemies[0].spawn.kind, ENEMY_YELLOW_BEAR);
    EXPECT_EQ(lv->enemies[0].spawn.x, 16 * 2 + 1);
    // The 'y' is at column 2, row 2, whose bottom pixel is 47, so spawn.y is 19.
    EXPECT_EQ(lv->enemies[0].spawn.y + 28, 16 * 3 - 1);  // standing on the floor under its cell
    ASSERT_EQ(lv->power_ups.size(), 1u);
    EXPECT_EQ(lv->power_ups[0].kind, POWERUP_KEY);
    // The key is placed at the centre of its cell, column 4, row 1, which is (72, 24).
    EXPECT_EQ(lv->power_ups[0].x, 16 * 4 + 8);
    EXPECT_EQ(lv->power_ups[0].y, 16 * 1 + 8);

    auto m = std::make_unique<Map>();
    ASSERT_TRUE(read_map_text(*m, text, 1, "t.lv2"));
    EXPECT_EQ(m->width, 5);
    EXPECT_EQ(m->height, 4);
    EXPECT_EQ(m->spawn_x, 1);
    EXPECT_EQ(m->spawn_y, 16 * 3 - 1 - 37);
    // cells is indexed [column][row]. These four are door 1 at rows 0 and 2, lever 3 at column 3,
    // and the '_' floor at column 0, row 3.
    EXPECT_EQ(m->cells[1][0].boundary, 800001);
    EXPECT_EQ(m->cells[1][2].boundary, 800001);
    EXPECT_EQ(m->cells[3][2].boundary, 200003);
    EXPECT_EQ(m->cells[0][3].boundary, 11);
    // One tile number per picture, the same number in every cell that shows it.
    ASSERT_EQ(m->tile_index.size(), 2u);
    // Only pictures that the grid shows are indexed. Map 1 has no '#', so dirt.bmp is absent,
    // grass_top.bmp comes first and tuft.bmp second.
    EXPECT_EQ(m->tile_index[0].file, "grass_top.bmp");
    EXPECT_EQ(m->cells[4][3].layer1, m->tile_index[0].number);
    EXPECT_EQ(m->cells[4][3].layer3, m->tile_index[1].number);
    // Column 4, row 2 is a space, which leaves layer 1 empty as 0.
    EXPECT_EQ(m->cells[4][2].layer1, 0);
    ASSERT_EQ(m->ramps.size(), 1u);
    EXPECT_EQ(m->ramps[0].bottom_x, 1);
    EXPECT_EQ(m->ramps[0].top_y, 0);
    ASSERT_EQ(m->camera_zones.size(), 1u);
    EXPECT_EQ(m->camera_zones[0].lock_y, 0.0f);
    EXPECT_EQ(m->camera_zones[0].max_x, 100.0f);
    ASSERT_EQ(m->backgrounds.size(), 1u);
    EXPECT_EQ(m->backgrounds[0].rate, 0.5f);

    auto m2 = std::make_unique<Map>();
    ASSERT_TRUE(read_map_text(*m2, text, 2, "t.lv2"));
    EXPECT_EQ(m2->width, 4);
    // This is the 'G' at column 3, row 0 of map 2.
    EXPECT_EQ(m2->cells[3][0].boundary, 100);
    EXPECT_EQ(m2->cells[0][2].layer1, 1);  // its own tile index: dirt is its first picture
}

TEST_F(LvlTool, FaultsNameTheFileAndLineAndWriteNothing) {
    struct Case {
        const char* name;
        std::string source;
        std::string expected;
    };
    const Case cases[] = {
        {"character not in the legend", "[map 1]\ngrid:\n@Z\n", "t.lv2.lvl:5: column 1: 'Z' is not in the legend"},
        {"unknown legend word", "legend:\nZ = l1 a.bmp, bouncy\n[map 1]\ngrid:\n@\n",
         "t.lv2.lvl:2: unknown legend word \"bouncy\""},
        {"door without an arrival", "door 1: normal\n[map 1]\nlegend:\n1 = door 1\n@ = spawn\ngrid:\n@1\n",
         "t.lv2.lvl:1: door 1 has no \"arrive 1\" cell"},
        {"map without a spawn", "[map 1]\ngrid:\n..\n", "t.lv2.lvl:3: map 1 has no spawn cell"},
        {"missing look", "include nowhere.look\n", "nowhere.look:0: cannot open the file"},
        {"music the game lacks", "music: jazz\n[map 1]\ngrid:\n@\n",
         "t.lv2.lvl:3: music \"jazz\" is not one of meadow, cave, castle"},
        {"music of one map", "[map 1]\nmusic: cave\ngrid:\n@\n",
         "t.lv2.lvl:4: the music is the level's: give \"music: \" before the first map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = c.source;
        if (source.find("@ = spawn") == std::string::npos && source.find("legend:") == std::string::npos)
            source = "legend:\n@ = spawn\n" + source;
        write("t.lv2.lvl", source);
        const ToolRun r = run("t.lv2.lvl", "t.lv2");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.errors.find(c.expected), std::string::npos) << r.errors;
        EXPECT_FALSE(std::filesystem::exists(file("t.lv2")));
    }
}
