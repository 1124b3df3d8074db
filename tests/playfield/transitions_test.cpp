// Entering maps and going through doors, with a level file on disk.
#include "game/transitions.h"

#include "gameplay/doors.h"
#include "gameplay/items.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "tests/playfield/playfield_fixture.h"

namespace {

// The params promise three maps, but only map 1 and map 2 blocks are written. Door 1 names map 0
// and stays on map 1. Door 2 goes to map 2. Door 3 names map 4, past the count. Door 4 names map
// 3, inside the count but with no block. Door 5 names -2. On door 1, camera start x -1 is the case
// where the camera keeps its x.
const char* DOOR_LEVEL =
    "//.lv2 test level\n"
    "[params]\n"
    "title: Doors\n"
    "number of maps: 3\n"
    "\n"
    "[door 1]\n"
    "new map: 0\n"
    "spawn x: 200\n"
    "spawn y: 64\n"
    "camera start x: -1\n"
    "camera start y: 40\n"
    "camera lock x: 100\n"
    "\n"
    "[door 2]\n"
    "new map: 2\n"
    "spawn x: 30\n"
    "spawn y: 40\n"
    "camera start x: 10\n"
    "camera start y: 20\n"
    "camera max x: 50\n"
    "\n"
    "[door 3]\n"
    "new map: 4\n"
    "\n"
    "[door 4]\n"
    "new map: 3\n"
    "spawn x: 33\n"
    "spawn y: 44\n"
    "\n"
    "[door 5]\n"
    "new map: -2\n"
    "\n"
    "[door 6]\n"
    "new map: 3\n"
    "spawn x: 1\n"
    "\n"
    "[////////////////]\n"
    "[////////////////]\n"
    "\n"
    "[map 1]\n"
    "[params]\n"
    "width: 30\n"
    "height: 20\n"
    "spawn x: 48\n"
    "spawn y: 60\n"
    "camera start x: 5\n"
    "camera start y: 6\n"
    "camera lock y: 77\n"
    "[////////////////]\n"
    "[////////////////]\n"
    "\n"
    "[map 2]\n"
    "[params]\n"
    "width: 25\n"
    "height: 18\n"
    "spawn x: 70\n"
    "spawn y: 80\n";

// The path is relative to the temporary game folder. The same path is read, entered, and removed
// in the failure cases.
const std::string LEVEL_PATH = "levels and maps/doors.lv2";

// The door level read and its first map entered, as a level start does.
struct DoorLevel {
    // Members are built before the constructor body runs, so the folder exists when the level file
    // is written into it. It is destroyed after the destructor body runs.
    TempGameFolder folder;
    DoorLevel() {
        folder.put_file(LEVEL_PATH, DOOR_LEVEL);
        start_blank_map(20, 15);
        game.current_level_name = "doors.lv2";
        EXPECT_EQ(read_level(level, LEVEL_PATH), 0);
        // After entry the fixture is on map 1 (width 30), which the failure cases check is still
        // in play.
        EXPECT_EQ(enter_map(level.current_map, LEVEL_PATH), 0);
        build_door_markers();
        place_door_markers();
        quit_requested = false;  // no switch pictures in the folder
        // Cleared so that each test sees only the messages its own steps add.
        wait_log.clear();
    }
    // Frees the tile set that map entry built and resets the globals the fixture changed, so later
    // tests start from the title screen level name.
    ~DoorLevel() {
        free_tile_set();
        quit_requested = false;
        game.current_level_name = "title_screen_level.lv2";
    }
};

}  // namespace

TEST(EnterMap, PlacesThePlayerAndGivesTheCameraTheMapSettings) {
    DoorLevel door_level;
    // Setting every limit beforehand lets the test see that entering a map clears them to -1. Only
    // lock y 77 comes from map 1.
    set_limits(5, 5, 5, 5, 5, 5);
    player.vx = 3;
    player.ramp = 2;
    // One item in each list makes the emptying visible.
    bullets.push_back(Bullet{});
    pickup_popups.push_back(PickupPopup{});
    kill_record.chains = {3};
    ASSERT_EQ(enter_map(1, LEVEL_PATH), 0);
    EXPECT_EQ(current_map.width, 30);
    EXPECT_EQ(player.x, 48.0f);
    EXPECT_EQ(player.y, 60.0f);
    EXPECT_EQ(player.vx, 0.0f);
    EXPECT_EQ(player.ramp, -1);
    EXPECT_EQ(camera.x, 5.0f);
    EXPECT_EQ(camera.y, 6.0f);
    // The old limits are gone; the map's own are stored as they are.
    EXPECT_EQ(camera.lock_x, -1.0f);
    EXPECT_EQ(camera.min_x, -1.0f);
    EXPECT_EQ(camera.max_y, -1.0f);
    EXPECT_EQ(camera.lock_y, 77.0f);
    EXPECT_TRUE(bullets.empty());
    EXPECT_TRUE(pickup_popups.empty());
    EXPECT_TRUE(kill_record.chains.empty());
}

// A failed load returns 1, logs a message, and leaves the current map alone, so the cell edited to
// 11 still reads 11.
TEST(EnterMap, AMissingLevelFileLeavesTheMapInPlay) {
    DoorLevel door_level;
    current_map.cells[2][2].boundary = 11;
    EXPECT_EQ(enter_map(1, "levels and maps/nothere.lv2"), 1);
    EXPECT_TRUE(log_has("unable to load map"));
    EXPECT_EQ(current_map.cells[2][2].boundary, 11);
}

TEST(Doors, ThroughADoorOnTheSameMap) {
    DoorLevel door_level;
    current_map.cells[4][4].boundary = 17;  // not reloaded: the change stays
    blood_drops.push_back(BloodDrop{});
    splat_marks.push_back(SplatMark{});
    camera.x = 123;
    // Door 1 names map 0, and level.current_map stays 1 without a reload. The player still moves
    // to the door's spawn (200,64), and blood drops and splat marks are cleared.
    EXPECT_EQ(go_through_door(800001), 0);
    EXPECT_EQ(current_map.cells[4][4].boundary, 17);
    EXPECT_EQ(level.current_map, 1);
    EXPECT_EQ(player.x, 200.0f);
    EXPECT_EQ(player.y, 64.0f);
    EXPECT_TRUE(blood_drops.empty());
    EXPECT_TRUE(splat_marks.empty());
    // Camera x -1: it stays and blends; y is placed; the door's limits apply.
    EXPECT_EQ(camera.x, 123.0f);
    EXPECT_EQ(camera.from_x, 123.0f);
    EXPECT_EQ(camera.blend_x, 1.0f);
    EXPECT_EQ(camera.y, 40.0f);
    EXPECT_EQ(camera.lock_x, 100.0f);
    EXPECT_EQ(camera.lock_y, -1.0f);  // the map's lock y does not survive
}

TEST(Doors, ThroughADoorToAnotherMap) {
    DoorLevel door_level;
    // Door 2 loads map 2 (width 25). The door's spawn and camera settings replace the map's own.
    EXPECT_EQ(go_through_door(800002), 0);
    EXPECT_EQ(level.current_map, 2);
    EXPECT_EQ(current_map.width, 25);
    EXPECT_EQ(player.x, 30.0f);  // the door's place, not the map's spawn point
    EXPECT_EQ(player.y, 40.0f);
    EXPECT_EQ(camera.x, 10.0f);
    EXPECT_EQ(camera.y, 20.0f);
    EXPECT_EQ(camera.max_x, 50.0f);
    EXPECT_EQ(camera.lock_y, -1.0f);
}

// Each case builds a fresh DoorLevel inside the loop, so no failure's state carries into the next
// case.
TEST(Doors, FailuresLeaveEverythingWhereItWas) {
    struct Case {
        const char* name;
        int code;
        bool remove_level_file;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"no door with that number", 800099, false, {"the door leads nowhere", "the door leads nowhere"}},
        {"a map beyond the map count", 800003, false, {"this door points to a map that is not there"}},
        {"a map number below 1", 800005, false, {"the door does not point to a map"}},
        {"the level file is gone", 800002, true, {"unable to load map", "the door can not find the destination"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoorLevel door_level;
        // Removing the level file makes the reload fail after the door itself was found valid.
        if (c.remove_level_file) std::filesystem::remove(door_level.folder.dir + "/" + LEVEL_PATH);
        current_map.cells[4][4].boundary = 17;
        player.x = 77;
        player.y = 88;
        const Camera before = camera;
        EXPECT_EQ(go_through_door(c.code), 1);
        std::vector<std::string> shown;
        // Loading progress lines are dropped. The remaining lines must match the expected messages
        // in order, and a missing door number shows its message twice.
        for (const std::string& line : wait_log)
            if (line.find("loading") == std::string::npos) shown.push_back(line);
        ASSERT_EQ(shown.size(), c.messages.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_NE(shown[i].find(c.messages[i]), std::string::npos) << shown[i];
        // After a failed door, map 1, its edited cell, the player's place and the camera are all
        // as they were.
        EXPECT_EQ(level.current_map, 1);
        EXPECT_EQ(current_map.width, 30);
        EXPECT_EQ(current_map.cells[4][4].boundary, 17);
        EXPECT_EQ(player.x, 77.0f);
        EXPECT_EQ(player.y, 88.0f);
        EXPECT_EQ(camera.x, before.x);
        EXPECT_EQ(camera.lock_y, before.lock_y);
    }
}

TEST(Doors, AMapBlockMissingFromTheFileGivesAnEmptyMap) {
    DoorLevel door_level;
    // Door 4 names map 3, inside the count but with no block in the file. The load logs "map not
    // found", still returns 0, and gives a 20 by 15 map with the door's spawn.
    EXPECT_EQ(go_through_door(800004), 0);
    EXPECT_TRUE(log_has("map not found"));
    EXPECT_EQ(level.current_map, 3);
    EXPECT_EQ(current_map.width, 20);
    EXPECT_EQ(current_map.height, 15);
    EXPECT_EQ(player.x, 33.0f);
    EXPECT_EQ(player.y, 44.0f);
    // Play goes on in it.
    for (int i = 0; i < 50; ++i) play_tick(Held{});
}
