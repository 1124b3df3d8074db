// The checker over a level held in memory, as the editor runs it after each
// change: a table of small faulty levels, each with the finding it must give
// and the cell the editor marks; and the same findings, as text, as
// --check-level prints for the level's file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level/level_check.h"
#include "level/level_making.h"
#include "level/level_writer.h"
#include "shell/platform.h"
#include "tests/common/test_support.h"

namespace {

// The checker looks for tile pictures in the game's data: the built game's.
struct BuiltGameData {
    // Saved before the constructor points executable_path at the built game, so the destructor can
    // restore it for whatever runs next; every test here that runs the checker makes one of these
    // first.
    std::string kept = executable_path;
    BuiltGameData() { executable_path = game_dir() + "/pawbrawl"; }
    ~BuiltGameData() { executable_path = kept; }
};

// A sound two-map meadow level: ground floors with a start and a flag each.
void sound_level(WholeLevel& w) {
    // new_level gives map 1 with its floor, walls, start and flag, and add_map adds map 2, so each
    // finding below names map 1, map 2 or no map (0).
    new_level(w, LevelLook::meadow, "Findings");
    add_map(w, 1);
}

// Returns the number of the first palette entry whose file is the given picture, or 0 when the
// map's tile index has no such picture.
int32_t tile(const Map& m, const char* picture) {
    for (const TileIndexEntry& e : m.tile_index)
        if (e.file == picture) return e.number;
    return 0;
}

// Only the spawn is set, as map number, kind and a position in pixels; the rest of the Enemy keeps
// its defaults.
Enemy bear_at(int map, int x, int y) {
    Enemy e;
    e.spawn = {map, ENEMY_YELLOW_BEAR, x, y};
    return e;
}

// The position is in pixels, as floats; at 16 pixels a cell, (88, 216) is cell (5, 13), the cell
// the item case expects.
PowerUp item_at(int map, int kind, float x, float y) {
    PowerUp p;
    p.map = map;
    p.kind = kind;
    p.x = x;
    p.y = y;
    return p;
}

// Builds only the door record; its map cells come from door_cells, and a record or cells lacking
// the other is itself a finding.
Door door(int number, int type, int new_map, int x, int y) {
    Door d;
    d.number = number;
    d.type = type;
    d.new_map = new_map;
    d.spawn_x = x;
    d.spawn_y = y;
    return d;
}

// Door `number`'s cells, two wide and three high, from (x, y) on map `m`.
void door_cells(Map& m, int number, int x, int y) {
    // Door 7 at (10, 10) gives columns 10 and 11 and rows 10 to 12, each with boundary 800007;
    // callers keep x + 1 and y + 2 inside the map.
    for (int dx = 0; dx < 2; ++dx)
        for (int dy = 0; dy < 3; ++dy) m.cells[x + dx][y + dy].boundary = 800000 + number;
}

}  // namespace

TEST(LevelFindings, ANewLevelHasNone) {
    BuiltGameData data;
    WholeLevel w;
    sound_level(w);
    const std::vector<LevelFinding> found = check_level(w.record, w.map_list());
    // The message is built only when the expectation fails, that is when found has an element, so
    // found[0] is read only then.
    EXPECT_TRUE(found.empty()) << finding_text(found[0], "x");
}

// Each case starts from a fresh sound level, adds one fault and expects exactly that finding; a
// finding tied to no map carries map 0, and one with no cell carries (-1, -1).
TEST(LevelFindings, EachFaultIsFoundOnItsCell) {
    BuiltGameData data;
    struct Case {
        const char* name;
        std::function<void(WholeLevel&)> make;
        LevelFinding expected;
    };
    // The ground-floor maps are 40 x 15: the floor is row 13, the walls
    // columns 0 and 39, the flag in column 37 (rows 11 and 12).
    const Case cases[] = {
        {"door cells without a record",
         [](WholeLevel& w) { door_cells(*w.maps[1], 7, 10, 10); },
         {2, true, 10, 10, "cells of door 7, which has no record"}},
        {"a door to a map that does not exist",
         [](WholeLevel& w) {
             // Door 3 leads to map 5 of a two-map level; the finding is marked at the door's
             // top-left cell, (20, 10).
             door_cells(*w.maps[0], 3, 20, 10);
             w.record.doors.push_back(door(3, DOOR_NORMAL, 5, 40, 150));
         },
         {1, true, 20, 10, "door 3 leads to map 5, which does not exist"}},
        {"a door into a wall",
         [](WholeLevel& w) {
             // Map 2 exists here; the arrival y of 200, against 150 in the other door cases, is
             // what the checker finds inside a wall.
             door_cells(*w.maps[0], 2, 20, 10);
             w.record.doors.push_back(door(2, DOOR_NORMAL, 2, 40, 200));
         },
         {1, true, 20, 10, "door 2 leads to (40, 200) on map 2, inside a wall"}},
        {"a locked door without a key",
         [](WholeLevel& w) {
             // No key anywhere in the level, so the count of locked doors exceeds the count of
             // gold keys and the door's cells on map 2 are marked.
             door_cells(*w.maps[1], 1, 12, 10);
             w.record.doors.push_back(door(1, DOOR_LOCKED, 0, 40, 150));
         },
         {2, true, 12, 10, "gold-locked door 1: 1 gold-locked doors but 0 gold keys in the level"}},
        {"a door record with no cells",
         [](WholeLevel& w) { w.record.doors.push_back(door(4, DOOR_NORMAL, 1, 40, 150)); },
         {0, false, -1, -1, "door 4 has no cells in any map"}},
        {"a lever without its switch",
         [](WholeLevel& w) { w.maps[0]->cells[6][12].boundary = 200002; },
         {1, true, 6, 12, "lever of switch 2, which has no [switch 2] record"}},
        {"a trigger off map 1",
         [](WholeLevel& w) { w.maps[1]->cells[9][8].boundary = 400001; },
         {2, true, 9, 8, "trigger 1 is not on map 1, where triggers are made"}},
        {"spikes that do not hurt",
         [](WholeLevel& w) { w.maps[0]->cells[15][12].layer1 = static_cast<uint16_t>(tile(*w.maps[0], "spikes.bmp")); },
         {1, true, 15, 12, "spikes the bear can stand in unharmed (the cell is not deadly, code 18)"}},
        {"the start inside the floor",
         [](WholeLevel& w) { w.maps[1]->spawn_y = 16 * 13; },
         {2, true, 2, 13, "the bear starts inside a wall"}},
        {"a ramp whose top is off the map", [](WholeLevel& w) { w.maps[0]->ramps.push_back(Ramp{4, 30, 12, 42, 9}); },
         {1, true, 30, 12, "ramp 4 runs off the map: its top cell (42, 9) is outside the 40 x 15 cells"}},
        {"a ramp wholly off the map", [](WholeLevel& w) { w.maps[1]->ramps.push_back(Ramp{2, -3, 20, -1, 18}); },
         {2, false, -1, -1, "ramp 2 runs off the map: its bottom cell (-3, 20) is outside the 40 x 15 cells"}},
        {"a bear in the wall",
         [](WholeLevel& w) { w.record.enemies.push_back(bear_at(1, 0, 100)); },
         {1, true, 0, 7, "yellow bear inside a wall"}},
        {"a bear left of the map",
         [](WholeLevel& w) { w.record.enemies.push_back(bear_at(1, -100, 100)); },
         {1, true, -5, 7, "yellow bear outside the map"}},
        {"a bear on a map that does not exist",
         [](WholeLevel& w) { w.record.enemies.push_back(bear_at(3, 100, 100)); },
         {0, false, -1, -1, "yellow bear placed on map 3, which does not exist"}},
        {"an item in the ground",
         [](WholeLevel& w) { w.record.power_ups.push_back(item_at(2, POWERUP_HEART, 88, 216)); },
         {2, true, 5, 13, "heart inside a wall"}},
        {"no goal",
         [](WholeLevel& w) {
             // The flag's code sits in column 37 of each map, so clearing that whole column on
             // both maps leaves no cell with code 100.
             for (auto& m : w.maps)
                 for (int y = 0; y < m->height; ++y) m->cells[37][y].boundary = 0;
         },
         {0, false, -1, -1, "the level has no goal (no cell with code 100)"}},
        {"a tile picture that is not there",
         [](WholeLevel& w) {
             // The entry is in map 2's palette but no cell uses it, so the finding names the map
             // without a cell.
             w.maps[1]->tile_index.push_back({99, "nowhere.bmp"});
         },
         {2, false, -1, -1, "tile 99 picture \"nowhere.bmp\" is not found in images/tiles/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WholeLevel w;
        sound_level(w);
        c.make(w);
        const std::vector<LevelFinding> found = check_level(w.record, w.map_list());
        // ASSERT ends the case before found[0] is read below; when nothing was found, the message
        // prints a default LevelFinding instead.
        ASSERT_EQ(found.size(), 1u) << finding_text(found.empty() ? LevelFinding{} : found[0], "x");
        EXPECT_EQ(found[0].map, c.expected.map);
        EXPECT_EQ(found[0].has_cell, c.expected.has_cell);
        EXPECT_EQ(found[0].cell_x, c.expected.cell_x);
        EXPECT_EQ(found[0].cell_y, c.expected.cell_y);
        EXPECT_EQ(found[0].message, c.expected.message);

        // --check-level says the same of the level's file, word for word.
        const std::vector<std::string> printed = check_level_text(whole_level_text(w), "x.lv2");
        // The level is written out as file text and checked again under the name x.lv2, and that
        // single line must equal the in-memory finding rendered with the same name.
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0], finding_text(found[0], "x.lv2"));
    }
}

TEST(LevelFindings, ManyFaultsAreAllFoundInPrintedOrder) {
    BuiltGameData data;
    WholeLevel w;
    sound_level(w);
    // 5,000 bears in the walls and a door to nowhere: every one is found.
    for (int i = 0; i < 5000; ++i) w.record.enemies.push_back(bear_at(1 + i % 2, 0, 100));
    door_cells(*w.maps[0], 3, 20, 10);
    w.record.doors.push_back(door(3, DOOR_NORMAL, 9, 40, 150));
    const std::vector<LevelFinding> found = check_level(w.record, w.map_list());
    // Identical bears are not merged: 5,000 bear findings plus the door's.
    ASSERT_EQ(found.size(), 5001u);
    // The door finding comes first, although its fault was added after the bears.
    EXPECT_EQ(found[0].message, "door 3 leads to map 9, which does not exist");
    const std::vector<std::string> printed = check_level_text(whole_level_text(w), "x.lv2");
    ASSERT_EQ(printed.size(), found.size());
    // Every 997th finding is compared, indices 0, 997, ..., 4985, six in all, and each must sit at
    // the same index in the printed list.
    for (size_t i = 0; i < found.size(); i += 997) EXPECT_EQ(printed[i], finding_text(found[i], "x.lv2"));
}
