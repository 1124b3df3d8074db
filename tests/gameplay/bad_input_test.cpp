// Broken levels: numbers that point nowhere, bears in walls or far outside
// the map, items on maps that do not exist, absurd map sizes. Play goes on.
#include <algorithm>

#include "game/frame.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "tests/gameplay/gameplay_world.h"

namespace {

// Reuses the gameplay world fixture unchanged. The tests only feed it broken data.
class BadInputTest : public GameplayTest {};

// The door points at map 7 while only 2 maps exist. The player must stay put on map 1, the clock
// must be neither reset nor paused, and a message must be logged.
TEST_F(BadInputTest, DoorToAMapThatIsNotThereLeavesThePlayerWhereHeIs) {
    level.map_count = 2;
    Door& d = place_door(1, DOOR_NORMAL);
    d.new_map = 7;
    // Door 1's code fills columns 5 to 6, rows 5 to 7, with the player at (85,85) inside that
    // area.
    for (int x = 5; x <= 6; ++x) fill_column(x, 5, 7, DOOR_BASE + 1);
    build_door_markers();
    place_door_markers();
    put_player(85, 85);
    latches.up = 1;
    game.up_armed = true;
    // A known clock value shows whether the failed door touched the clock.
    clock_ticks = 50;
    wait_log.clear();
    try_door(DOOR_BASE + 1);
    EXPECT_FLOAT_EQ(player.x, 85);
    EXPECT_EQ(level.current_map, 1);
    EXPECT_EQ(clock_ticks.load(), 50);
    EXPECT_FALSE(game.clock_paused);
    EXPECT_NE(std::find(wait_log.begin(), wait_log.end(), "this door points to a map that is not there"),
              wait_log.end());
}

// The floor cell at (8,10) is replaced by a lever for switch 55, which does not exist. Sixty ticks
// of a bear on that floor must create no switch. Trigger numbers 99 and -1 must leave no history.
// check_solutions is called only to show it copes with this state.
TEST_F(BadInputTest, LeversAndTriggersWithoutTheirSwitchOrNumberDoNothing) {
    fill_row(10, 0, 39);
    set_cell(8, 10, LEVER_BASE + 55);  // no switch 55 in the level
    Enemy& bear = place_bear(ENEMY_RED_BEAR, 160, 160 - 25);
    bear.body.on_ground = true;
    for (int i = 0; i < 60; ++i) update_enemies();
    EXPECT_TRUE(level.switches.empty());
    activate_trigger(99);
    activate_trigger(-1);
    EXPECT_TRUE(trigger_set.history.empty());
    check_solutions();
}

// Bears start inside rock, far off every edge and at the extremes of int. After 600 ticks of
// movement and fall checks, every bear still alive must lie inside the map, and enemies_alive must
// match the live count. The calls after that only need to return.
TEST_F(BadInputTest, BearsInWallsOrFarOutsideTheMapNeverCrashOrHang) {
    for (int y = 0; y < 20; ++y) fill_row(y, 0, 10);  // a solid block of rock
    fill_row(19, 0, 39);
    place_bear(ENEMY_YELLOW_BEAR, 50, 50);  // inside the rock
    place_bear(ENEMY_BLUE_BEAR, -500, -500);
    place_bear(ENEMY_RED_BEAR, 2000000000, 100);
    place_bear(ENEMY_YELLOW_BEAR, 100, 2147483647);
    place_bear(ENEMY_RED_BEAR, -2147483647, -2147483647);
    place_bear(9999, 300, 100);  // a kind outside the table keeps the defaults
    for (int i = 0; i < 600; ++i) {
        update_enemies();
        kill_fallen_enemies();
    }
    for (const Enemy& e : level.enemies) {
        if (!enemy_alive(e)) continue;
        EXPECT_GE(e.body.x, 0);
        // 16 * 40 - 1 = 639 is the last pixel column of a map 40 cells wide.
        EXPECT_LE(e.body.x + e.body.width, 16 * 40 - 1);
    }
    const int alive = static_cast<int>(
        std::count_if(level.enemies.begin(), level.enemies.end(), [](const Enemy& e) { return enemy_alive(e); }));
    EXPECT_EQ(game.enemies_alive, alive);
    put_player(100, 100);
    player.vy = 3;
    resolve_stomps();
    // A bullet placed about a billion pixels outside the map.
    bullets.push_back({-1e9f, 1e9f, 1, 1, true});
    resolve_bullet_hits();
    update_bullets();
    break_blocks();
}

// An item on map 99 and an item of unknown kind 42 must both stay uncollected while the player
// overlaps them. They give no key and no score. Kinds 42 and 0 must have no image.
TEST_F(BadInputTest, ItemsOnMapsThatDoNotExistAreIgnored) {
    PowerUp& lost = place_item(POWERUP_KEY, 100, 100, 99);
    PowerUp& odd = place_item(42, 100, 100);  // a kind no table knows
    Door& d = place_door(1, DOOR_LOCKED_SECRET, SOLUTION_COLLECT_JEWELS);
    (void)d;
    put_player(95, 80);
    collect_items();
    EXPECT_TRUE(lost.active);
    EXPECT_TRUE(odd.active);
    EXPECT_EQ(player.gold_keys, 0);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(item_image(42), nullptr);
    EXPECT_EQ(item_image(0), nullptr);
}

// A width of 100000 with a height of -5 yields no triggers at all. With height 100000, cells at
// (399,299) and (398,299) are still found, so the scan covers a grid of at least 400 by 300 cells.
TEST_F(BadInputTest, AbsurdMapSizesAreHeldToTheGrid) {
    current_map.width = 100000;
    current_map.height = -5;
    set_cell(2, 2, TRIGGER_BASE + 1);
    build_triggers();
    EXPECT_TRUE(trigger_set.triggers.empty());
    current_map.height = 100000;
    set_cell(399, 299, TRIGGER_BASE + 4);
    set_cell(398, 299, DOOR_BASE + 3);
    place_door(3, DOOR_NORMAL);
    build_triggers();
    build_door_markers();
    place_door_markers();
    ASSERT_EQ(trigger_set.triggers.size(), 2u);
    // The second trigger is the one at the far corner. The first is the one at (2,2) placed
    // earlier.
    EXPECT_EQ(trigger_set.triggers[1].x, 399);
    EXPECT_EQ(door_markers[0].x, 398);
}

}  // namespace

namespace {

// Every picture missing (as when the art is not installed): the whole frame,
// with every kind of world object in it, skips what it cannot show, on a real
// buffer and with no buffer at all.
TEST_F(BadInputTest, DrawingWithoutAnyPicturesSkipsQuietly) {
    // The world is filled with one of each drawable object: bears, items, doors, triggers, splat
    // marks, pop-ups, bullets, shards, an orbit, sparkles and blood.
    fill_row(10, 0, 39);
    place_bear(ENEMY_BLUE_BEAR, 100, 100).body.image = nullptr;
    place_item(POWERUP_DIAMOND, 50, 50);
    place_item(POWERUP_HEART, 80, 50);
    place_door(1, DOOR_NORMAL);
    set_cell(3, 3, DOOR_BASE + 1);
    set_cell(4, 4, TRIGGER_BASE + 1);
    build_door_markers();
    place_door_markers();
    build_triggers();
    splat_marks.push_back({10, 100, 100});
    pickup_popups.push_back({0, 0, 30, POWERUP_KEY});
    bullets.push_back({100, 100, 1, 1, true});
    shards.push_back({100, 100, 1, 1, 20, true, 2});
    start_key_orbit(100, 100, POWERUP_KEY);
    spawn_sparkles(100, 100, 0, 0, 10, 2, 5, 10, 20);
    spawn_blood(5, 100, 100);
    game.debug_mode = true;

    // The fixture leaves these images unloaded. The test first checks that this holds, so the
    // missing-picture paths really run.
    BITMAP* nulls[] = {bloody_bear_image, bullet_image, trigger_on_image, trigger_off_image};
    ASSERT_TRUE(std::all_of(std::begin(nulls), std::end(nulls), [](BITMAP* b) { return b == nullptr; }));
    // The frame is drawn once on a fresh buffer and once with no buffer. The fixture's buffer is
    // put back afterwards.
    BITMAP* saved_buffer = draw_buffer;
    for (bool with_buffer : {true, false}) {
        draw_buffer = with_buffer ? create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT) : nullptr;
        if (draw_buffer) clear_to_color(draw_buffer, 0);
        draw_frame();
        if (draw_buffer) destroy_bitmap(draw_buffer);
    }
    draw_buffer = saved_buffer;
}

}  // namespace
