// Doors: entering with up, the four-corner rule, keys and the key orbit,
// doors that refuse with a message, door markers and door drawing.
#include <algorithm>

#include "game/level_flow.h"
#include "records/game_status.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "tests/gameplay/gameplay_world.h"

namespace {

// The cell code that marks door 1 on the map.
constexpr int32_t DOOR1 = DOOR_BASE + 1;

// Fixture where door 1 covers cells 5 to 6 by 5 to 7 and the player stands inside it. Up is
// pressed and armed, so try_door sees a fresh press.
class DoorTest : public GameplayTest {
  protected:
    void SetUp() override {
        GameplayTest::SetUp();
        // Door 1 covers cells 5..6 x 5..7 (pixels 80..111 x 80..127).
        for (int x = 5; x <= 6; ++x) fill_column(x, 5, 7, DOOR1);
        put_player(85, 85);
        latches.up = 1;
        game.up_armed = true;
    }
};

// Adds door 1 of the given type with its spawn point at (300,40). It then rebuilds and places the
// markers so they carry the type. Landing at x = 300 is how the tests tell that the player went
// through.
Door& door_one(int32_t type) {
    Door& d = place_door(1, type);
    d.spawn_x = 300;
    d.spawn_y = 40;
    build_door_markers();
    place_door_markers();
    return level.doors.back();
}

// With gold keys, the first press only unlocks the door. It uses one key, starts a key orbit
// centred at the player plus (7,18), plays the key sound, updates the marker's type and consumes
// the press. Only a second, fresh press takes the player to the spawn point, and clock_ticks is
// left as it was.
TEST_F(DoorTest, LockedDoorWithTwoKeysUnlocksThenLetsThePlayerThroughKeepingOneKey) {
    door_one(DOOR_LOCKED);
    player.gold_keys = 2;
    try_door(DOOR1);
    EXPECT_EQ(level.doors[0].type, DOOR_UNLOCKED);
    EXPECT_EQ(player.gold_keys, 1);
    EXPECT_FLOAT_EQ(player.x, 85);  // unlocking does not pass through
    ASSERT_EQ(key_orbits.size(), 1u);
    EXPECT_EQ(key_orbits[0].kind, POWERUP_KEY);
    EXPECT_FLOAT_EQ(key_orbits[0].cx, 85 + 7);
    EXPECT_FLOAT_EQ(key_orbits[0].cy, 85 + 18);
    EXPECT_EQ(last_sample(), pickup_key_sample);
    EXPECT_EQ(door_markers[0].type, DOOR_UNLOCKED);
    EXPECT_FALSE(game.up_armed);

    // Still holding up: nothing more happens.
    try_door(DOOR1);
    EXPECT_FLOAT_EQ(player.x, 85);

    // Released and pressed again: through the door, the clock put back.
    game.up_armed = true;
    clock_ticks = 777;
    try_door(DOOR1);
    EXPECT_FLOAT_EQ(player.x, 300);
    EXPECT_FLOAT_EQ(player.y, 40);
    EXPECT_EQ(player.gold_keys, 1);
    EXPECT_EQ(clock_ticks.load(), 777);
    EXPECT_FALSE(game.clock_paused);
}

// Each refusing door shows its message in white and plays the locked sound. It keeps its type,
// moves no one and starts no orbit.
TEST_F(DoorTest, DoorsThatRefuseSayWhyAndKeepTheKeyCountAtZero) {
    struct Case {
        int32_t type;
        const char* message;
    };
    const Case cases[] = {
        {DOOR_LOCKED, "You need a gold key to get in this door"},
        {DOOR_LOCKED_SILVER, "You need a silver key to get in this door"},
        {DOOR_EXIT_ONLY, "This door is exit only.  Try comming from the other side."},
        {DOOR_LOCKED_SECRET, "This is a secret door.  I wonder how you can get in?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The doors are cleared and up is re-armed so each case has door 1 as the only door and a
        // fresh press.
        level.doors.clear();
        game.up_armed = true;
        game.message_text.clear();
        door_one(c.type);
        try_door(DOOR1);
        EXPECT_EQ(game.message_text, c.message);
        EXPECT_EQ(game.message_colour, pack_rgb(255, 255, 255));
        EXPECT_EQ(last_sample(), door_locked_sample);
        EXPECT_EQ(level.doors[0].type, c.type);
        EXPECT_EQ(player.gold_keys, 0);
        EXPECT_EQ(player.silver_keys, 0);
        EXPECT_FLOAT_EQ(player.x, 85);
        EXPECT_TRUE(key_orbits.empty());
    }
}

// A silver door uses only a silver key, leaves the three gold keys alone and starts a silver-key
// orbit.
TEST_F(DoorTest, SilverKeyOpensASilverDoorWithASilverOrbit) {
    door_one(DOOR_LOCKED_SILVER);
    player.silver_keys = 1;
    player.gold_keys = 3;
    try_door(DOOR1);
    EXPECT_EQ(level.doors[0].type, DOOR_UNLOCKED_SILVER);
    EXPECT_EQ(player.silver_keys, 0);
    EXPECT_EQ(player.gold_keys, 3);
    ASSERT_EQ(key_orbits.size(), 1u);
    EXPECT_EQ(key_orbits[0].kind, POWERUP_SILVER_KEY);
}

// Entry needs up pressed while armed, and the whole player box inside door cells of that number.
// Any code from 1 to 999 consumes the press even when entry fails, as in the cases with no such
// door or the box one pixel out. Codes 0 and 1000 leave the press armed.
TEST_F(DoorTest, UpMustBePressedInsideWithTheWholeBoxInTheDoor) {
    door_one(DOOR_NORMAL);
    struct Case {
        const char* what;
        float x, y;
        bool up, armed;
        int32_t code;
        bool passes, disarms;
    };
    // x = 79 is one pixel left of the door's first column at 80. y = 128 - 37 is the case named
    // one pixel out at the bottom, where the door's last row is 127.
    const Case cases[] = {
        {"inside", 85, 85, true, true, DOOR1, true, true},
        {"one pixel out on the left", 79, 85, true, true, DOOR1, false, true},
        {"one pixel out at the bottom", 85, 128 - 37, true, true, DOOR1, false, true},
        {"up held since outside", 85, 85, true, false, DOOR1, false, false},
        {"up not held", 85, 85, false, true, DOOR1, false, false},
        {"door number without a door", 85, 85, true, true, DOOR_BASE + 2, false, true},
        {"door 0 cannot be entered", 85, 85, true, true, DOOR_BASE, false, false},
        {"doors above 999 cannot be entered", 85, 85, true, true, DOOR_BASE + 1000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_player(c.x, c.y);
        latches.up = c.up;
        game.up_armed = c.armed;
        // For other codes the door area is repainted with that code, then set back to door 1 after
        // the case.
        if (c.code != DOOR1)
            for (int x = 5; x <= 6; ++x) fill_column(x, 5, 7, c.code);
        try_door(c.code);
        EXPECT_EQ(player.x == 300, c.passes);
        EXPECT_EQ(!game.up_armed && c.armed, c.disarms);
        for (int x = 5; x <= 6; ++x) fill_column(x, 5, 7, DOOR1);
    }
}

// One marker is made for each door in list order, whatever codes the map holds. Door 2's cells at
// (20,3) and (10,4) give the marker (20,3), so the row above is found first. Code 77 has no door
// and gets no marker. Door 3 has no cell, so its marker stays unplaced at x = -1.
TEST_F(DoorTest, MarkersTakeTheFirstCellOfTheirNumberOnTheMapTheyAreFoundOn) {
    place_door(1, DOOR_NORMAL);
    place_door(2, DOOR_LOCKED);
    place_door(3, DOOR_EXIT_ONLY);  // no cell anywhere
    set_cell(20, 3, DOOR_BASE + 2);
    set_cell(10, 4, DOOR_BASE + 2);
    set_cell(30, 8, DOOR_BASE + 77);  // no door with that number
    build_door_markers();
    place_door_markers();
    ASSERT_EQ(door_markers.size(), 3u);
    EXPECT_EQ(door_markers[0].x, 5);
    EXPECT_EQ(door_markers[0].y, 5);
    EXPECT_EQ(door_markers[1].x, 20);
    EXPECT_EQ(door_markers[1].y, 3);
    EXPECT_EQ(door_markers[1].type, DOOR_LOCKED);
    EXPECT_EQ(door_markers[1].map, 1);
    EXPECT_FALSE(door_markers[2].placed);
    EXPECT_EQ(door_markers[2].x, -1);
    // On map 2 door 2 appears again: its marker stays on map 1.
    clear_map(current_map);
    set_cell(2, 2, DOOR_BASE + 2);
    set_cell(3, 3, DOOR_BASE + 3);
    level.current_map = 2;
    place_door_markers();
    EXPECT_EQ(door_markers[1].map, 1);
    EXPECT_EQ(door_markers[1].x, 20);
    EXPECT_EQ(door_markers[2].map, 2);
    EXPECT_EQ(door_markers[2].x, 3);
}

// A door is drawn only while its map is the current one, at its pixel x minus view_x. A type with
// no image is reported once, not once per draw.
TEST_F(DoorTest, DoorsAreDrawnOnTheirOwnMapAndABadTypeIsReportedOnce) {
    BITMAP* saved_buffer = draw_buffer;
    draw_buffer = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
    clear_to_color(draw_buffer, 0);
    BITMAP* saved_image = door_images[DOOR_NORMAL];
    door_images[DOOR_NORMAL] = create_bitmap_ex(16, 32, 48);
    // The door image is solid blue so a drawn pixel can be told from the cleared black buffer.
    clear_to_color(door_images[DOOR_NORMAL], makecol_depth(16, 0, 0, 255));
    door_one(DOOR_NORMAL);
    view_x = 10;
    draw_doors();
    EXPECT_EQ(getpixel(draw_buffer, 80 - 10, 80), makecol_depth(16, 0, 0, 255));
    level.current_map = 2;
    clear_to_color(draw_buffer, 0);
    draw_doors();
    EXPECT_EQ(getpixel(draw_buffer, 80 - 10, 80), 0);
    level.current_map = 1;

    wait_log.clear();
    // Type 42 has no door image. Refreshing the markers passes the bad type on before the two
    // draws.
    level.doors[0].type = 42;
    refresh_door_markers();
    draw_doors();
    draw_doors();
    EXPECT_EQ(std::count(wait_log.begin(), wait_log.end(), "bad door images"), 1);

    // The real door image and draw buffer are put back so later tests see the fixture's state.
    destroy_bitmap(door_images[DOOR_NORMAL]);
    door_images[DOOR_NORMAL] = saved_image;
    destroy_bitmap(draw_buffer);
    draw_buffer = saved_buffer;
}

}  // namespace
