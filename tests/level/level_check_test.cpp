// The level checker: a table of small broken levels, each with the one
// problem it must report, and a sound level that reports none.
#include "level/level_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace {

// The checker looks for tile pictures in the game's data: the built game's.
struct BuiltGameData {
    // A member initializer runs before the constructor body, so the old path is kept before it is
    // replaced.
    std::string kept = executable_path;
    BuiltGameData() { executable_path = std::string(PAWBRAWL_GAME_DIR) + "/pawbrawl"; }
    // Restores the path on scope exit, also when an ASSERT returns early from a test.
    ~BuiltGameData() { executable_path = kept; }
};

// A level text: the level-wide lines, then one map per grid. Grid characters:
// '#' solid, '=' top-only, '^' deadly, 'G' goal, '1'..'9' door cells,
// 'L' lever of switch 1, 'S' switch block of switch 2, 'T' trigger 1,
// 's' a spike picture on an empty cell; anything else is empty.
std::string level_text(const std::string& head, const std::vector<std::vector<std::string>>& grids) {
    // Boundary codes for the grid characters; door digits are handled separately below.
    const std::map<char, int> codes = {{'#', 11},     {'=', 1},      {'^', 18},    {'G', 100},
                                       {'L', 200001}, {'S', 300002}, {'T', 400001}};
    // head goes after the level-wide params and the map count, so cases add their door, enemy and
    // power-up sections there.
    std::string t = "[params]\ntitle: Test\nnumber of maps: " + std::to_string(grids.size()) + "\n" + head + "\n";
    for (size_t n = 0; n < grids.size(); ++n) {
        const std::vector<std::string>& rows = grids[n];
        // The width comes from the first row, so every row of a grid must be as long.
        const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        // Each map follows two separator lines and a blank line, and maps are numbered from 1.
        t += "[////////////////]\n[////////////////]\n\n[map " + std::to_string(n + 1) + "]\n[params]\n";
        t += "height: " + std::to_string(h) + "\nwidth: " + std::to_string(w) + "\nspawn x: 17\nspawn y: 26\n";
        // Tile 1 is spikes.bmp, the one tile picture each map lists; the tile-picture test
        // replaces this line.
        t += "[tile_index]\n1 \"spikes.bmp\"\n\n";
        std::string layer1 = "[layer1]\n", boundary = "[boundrys]\n";
        for (const std::string& row : rows) {
            for (char c : row) {
                // Both 's' and '^' show the spike picture, but only '^' also gets the deadly code,
                // which is what makes 's' harmless.
                layer1 += (c == 's' || c == '^') ? "1 " : "0 ";
                int code = 0;
                // A door digit becomes 800000 plus the digit, so '1' gives 800001.
                if (c >= '1' && c <= '9')
                    code = 800000 + (c - '0');
                else if (codes.count(c))
                    code = codes.at(c);
                // For example, the row "#.1" gives the layer1 line "0 0 0 " and the boundary line
                // "11 0 800001 ".
                boundary += std::to_string(code) + " ";
            }
            layer1 += "\n";
            boundary += "\n";
        }
        t += layer1 + "\n" + boundary + "\n";
    }
    return t;
}

// A sound one-map level: start on the left, a door pair, the goal on the right.
const std::vector<std::string> SOUND_MAP = {
    "............", "............", ".....11...G.", ".....11...G.", ".....11...G.", "############",
};
// One normal door record for the door 1 cells. With new map 0 it arrives on the same map, as the
// wall case reports "on map 1".
const char* const SOUND_DOORS = "[door 1]\ntype: normal\nnew map: 0\nspawn x: 145\nspawn y: 42\n";

}  // namespace

// A sound level yields no problem lines at all.
TEST(LevelCheck, ASoundLevelHasNoProblems) {
    BuiltGameData data;
    EXPECT_TRUE(check_level_text(level_text(SOUND_DOORS, {SOUND_MAP}), "ok.lv2").empty());
}

TEST(LevelCheck, EachBrokenLevelReportsItsProblem) {
    BuiltGameData data;
    struct Case {
        const char* name;
        std::string head;
        std::vector<std::vector<std::string>> grids;
        std::string expected;  // the one problem line
    };
    // Removing every 'G' leaves the map with no cell of code 100.
    std::vector<std::string> no_goal = SOUND_MAP;
    for (std::string& row : no_goal)
        for (char& c : row)
            if (c == 'G') c = '.';
    std::vector<std::string> spikes_harmless = SOUND_MAP;
    // Grids are indexed [row][column], while reports give (column, row): row 4, column 8 is
    // reported as (8, 4).
    spikes_harmless[4][8] = 's';
    std::vector<std::string> with_lever = SOUND_MAP;
    with_lever[4][2] = 'L';
    std::vector<std::string> with_block = SOUND_MAP;
    with_block[4][3] = 'S';
    std::vector<std::string> with_trigger = SOUND_MAP;
    with_trigger[4][3] = 'T';
    std::vector<std::string> stray_door = SOUND_MAP;
    // A '7' in the top-left corner gives cells of door 7, which has no [door 7] record.
    stray_door[0][0] = '7';
    // Door problems are reported at the door's top-left cell, (5, 2) in SOUND_MAP. In the silver
    // case, the plain key in the head does not count as a silver key. The second-map trigger case
    // passes two grids, so its level has two maps.
    const Case cases[] = {
        {"no goal", SOUND_DOORS, {no_goal}, "x.lv2: level: the level has no goal (no cell with code 100)"},
        {"door to a missing map",
         "[door 1]\ntype: normal\nnew map: 3\nspawn x: 20\nspawn y: 20\n",
         {SOUND_MAP},
         "x.lv2: map 1 (5, 2): door 1 leads to map 3, which does not exist"},
        {"door record without cells",
         std::string(SOUND_DOORS) + "[door 2]\ntype: normal\n",
         {SOUND_MAP},
         "x.lv2: level: door 2 has no cells in any map"},
        {"door cells without a record",
         SOUND_DOORS,
         {stray_door},
         "x.lv2: map 1 (0, 0): cells of door 7, which has no record"},
        {"door leading into a wall",
         "[door 1]\ntype: normal\nnew map: 0\nspawn x: 40\nspawn y: 70\n",
         {SOUND_MAP},
         "x.lv2: map 1 (5, 2): door 1 leads to (40, 70) on map 1, inside a wall"},
        {"gold-locked door without a key",
         "[door 1]\ntype: locked\nnew map: 0\nspawn x: 145\nspawn y: 42\n",
         {SOUND_MAP},
         "x.lv2: map 1 (5, 2): gold-locked door 1: 1 gold-locked doors but 0 gold keys in the level"},
        {"silver-locked door without a key",
         "[door 1]\ntype: locked silver\nnew map: 0\nspawn x: 145\nspawn y: 42\n[power_ups]\n1 key (40,40)\n",
         {SOUND_MAP},
         "x.lv2: map 1 (5, 2): silver-locked door 1: 1 silver-locked doors but 0 silver keys in the level"},
        {"bear inside a wall",
         std::string(SOUND_DOORS) + "[enemies]\n1 yellow bear (40,70)\n",
         {SOUND_MAP},
         "x.lv2: map 1 (2, 5): yellow bear inside a wall"},
        {"item outside the map",
         std::string(SOUND_DOORS) + "[power_ups]\n1 heart (400,40)\n",
         {SOUND_MAP},
         "x.lv2: map 1 (25, 2): heart outside the map"},
        {"item on a missing map",
         std::string(SOUND_DOORS) + "[power_ups]\n2 heart (40,40)\n",
         {SOUND_MAP},
         "x.lv2: level: heart placed on map 2, which does not exist"},
        {"lever without a switch",
         SOUND_DOORS,
         {with_lever},
         "x.lv2: map 1 (2, 4): lever of switch 1, which has no [switch 1] record"},
        {"switch block without a switch",
         SOUND_DOORS,
         {with_block},
         "x.lv2: map 1 (3, 4): switch block of switch 2, which has no [switch 2] record"},
        {"trigger that opens nothing",
         SOUND_DOORS,
         {with_trigger},
         "x.lv2: map 1 (3, 4): trigger 1 has no secret door that triggers open"},
        {"trigger on a second map",
         SOUND_DOORS + std::string("[door 4]\ntype: locked secret\nsolution: trigger all\n"),
         {SOUND_MAP, with_trigger},
         "x.lv2: map 2 (3, 4): trigger 1 is not on map 1, where triggers are made"},
        {"spikes that cannot hurt",
         SOUND_DOORS,
         {spikes_harmless},
         "x.lv2: map 1 (8, 4): spikes the bear can stand in unharmed (the cell is not deadly, code 18)"},
        // What play leaves out without a word: a misspelt bear or item, a
        // tile picture that is not there.
        {"misspelt bear",
         std::string(SOUND_DOORS) + "[enemies]\n1 yelow bear (40,20)\n",
         {SOUND_MAP},
         "x.lv2: map 1 (2, 1): unknown bear \"yelow bear\" (left out of play)"},
        {"misspelt item",
         std::string(SOUND_DOORS) + "[power_ups]\n1 hart (48,16)\n",
         {SOUND_MAP},
         "x.lv2: map 1 (3, 1): unknown item \"hart\" (left out of play)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the file name x.lv2, which begins each expected line.
        const std::vector<std::string> problems = check_level_text(level_text(c.head, c.grids), "x.lv2");
        ASSERT_FALSE(problems.empty());
        bool found = false;
        // The checker may report more than one problem; a case passes if any line equals the
        // expected one.
        for (const std::string& p : problems) found = found || p == c.expected;
        // On failure the first line is shown, marked when more lines followed.
        EXPECT_TRUE(found) << "got: " << problems[0] << (problems.size() > 1 ? " (and more)" : "");
    }
}

TEST(LevelCheck, TilePicturesThatAreNotThereAreReported) {
    BuiltGameData data;
    struct Case {
        const char* tile_line;
        const char* expected;  // "" for none
    };
    const Case cases[] = {
        {"1 \"spikes.bmp\"", ""},
        {"1 \"grass_tpo.bmp\"", "x.lv2: level: map 1: tile 1 picture \"grass_tpo.bmp\" is not found in images/tiles/"},
        {"1 \"../../dat/data_001.dat\"", "x.lv2: level: map 1: tile 1 picture \"../../dat/data_001.dat\" refused: "},
    };
    for (const Case& c : cases) {
        std::string text = level_text(SOUND_DOORS, {SOUND_MAP});
        // 14 is the length of 1 "spikes.bmp" with its quotes, so exactly that tile line is
        // replaced.
        text.replace(text.find("1 \"spikes.bmp\""), 14, c.tile_line);
        const std::vector<std::string> problems = check_level_text(text, "x.lv2");
        // An empty expected string means the level must report no problems.
        if (c.expected[0] == '\0') {
            EXPECT_TRUE(problems.empty()) << c.tile_line << ": " << (problems.empty() ? "" : problems[0]);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.tile_line;
        // Only the start is compared, because in the refused case the reason after "refused: " is
        // not fixed here.
        EXPECT_EQ(problems[0].rfind(c.expected, 0), 0u) << problems[0];
    }
}

// A file that cannot be read is expected to give exit status 2.
TEST(LevelCheck, TheCommandReportsAndFailsOnAProblem) { EXPECT_EQ(check_level_file("/nonexistent/level.lv2"), 2); }
