// The camera through the real update, with camera zones met by the player.
#include "tests/playfield/playfield_fixture.h"

namespace {

constexpr int MAP_W = 100;  // 1600 pixels
constexpr int MAP_H = 60;   // 960 pixels

// The bear standing still at (x, y) on a big map, the camera settled on it.
void settled_on_big_map(float x, float y) {
    // 16 pixels per cell. The floor row is the cell row just below the player's feet, so ticks of
    // play keep him standing; 45 camera updates are more than the 40-tick blend, so the view has
    // settled when this returns.
    start_blank_map(MAP_W, MAP_H);
    player.x = x;
    player.y = y;
    player.on_ground = true;
    // A floor under the feet, so ticks of play leave the bear where he is.
    fill_row(0, MAP_W - 1, static_cast<int>(y + player.height + 1) / 16, 11);
    for (int i = 0; i < 45; ++i) update_camera();
}

// Builds a zone with -1 for every value that is not set, as the cases below use it.
CameraZone zone(int number, float lock_x, float lock_y, float min_x, float min_y, float max_x, float max_y) {
    CameraZone z;
    z.number = number;
    z.lock_x = lock_x;
    z.lock_y = lock_y;
    z.min_x = min_x;
    z.min_y = min_y;
    z.max_x = max_x;
    z.max_y = max_y;
    return z;
}

}  // namespace

// A new camera has no lock or limits, both blends at 1, a blend start at 0, and block -1, meaning
// no zone chosen.
TEST(Camera, BuiltBlendingInFromTheTopLeftCorner) {
    const Camera c = make_camera();
    EXPECT_EQ(c.lock_x, -1.0f);
    EXPECT_EQ(c.max_y, -1.0f);
    EXPECT_EQ(c.blend_x, 1.0f);
    EXPECT_EQ(c.blend_y, 1.0f);
    EXPECT_EQ(c.from_x, 0.0f);
    EXPECT_EQ(c.block, -1);
    EXPECT_FALSE(c.x_free_beomming_restrained);
}

TEST(Camera, FollowsThePlayerCentreAndStopsAtMapEdges) {
    struct Case {
        const char* name;
        float px, py;
        float view_x, view_y;
    };
    // The view puts the player's centre (x + 7, y + 18 here) at the middle of a 320 by 240 screen:
    // x 800 gives 647. Near (30, 20) that would be negative and is clamped to 0; near (1590, 950)
    // it would be 1437, clamped to 1600 - 320 = 1280.
    const Case cases[] = {
        {"middle of the map", 800, 500, 800 + 7 - 160, 500 + 18 - 120},
        {"near the top-left corner", 30, 20, 0, 0},
        {"near the bottom-right corner", 1590, 950, 1600 - 320, 960 - 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settled_on_big_map(c.px, c.py);
        EXPECT_FLOAT_EQ(view_x, c.view_x);
        EXPECT_FLOAT_EQ(view_y, c.view_y);
    }
}

TEST(Camera, MapsSmallerThanTheScreenAreCentred) {
    struct Case {
        int w, h;
        float view_x, view_y;
    };
    // A map narrower than the screen is centred: 10 cells are 160 pixels, so the view x is 80 -
    // 160 = -80. An axis wider than the screen follows the player instead, and -1 marks that axis
    // as not checked.
    const Case cases[] = {{10, 8, 80 - 160, 64 - 120}, {15, 40, 120 - 160, -1}, {40, 5, -1, 40 - 120}};
    for (const Case& c : cases) {
        start_blank_map(c.w, c.h);
        player.x = 60;
        player.y = 30;
        for (int i = 0; i < 50; ++i) update_camera();
        const float x = view_x;
        player.x = 100;  // the player moves: a centred axis does not
        for (int i = 0; i < 50; ++i) update_camera();
        if (c.view_x != -1) {
            EXPECT_FLOAT_EQ(view_x, c.view_x);
            EXPECT_FLOAT_EQ(x, c.view_x);
        }
        if (c.view_y != -1) {
            EXPECT_FLOAT_EQ(view_y, c.view_y);
        }
    }
}

TEST(Camera, AZoneLockBlendsInOver40TicksAndBackOutAfterReset) {
    settled_on_big_map(800, 500);
    const float free_x = 800 + 7 - 160;
    current_map.camera_zones = {zone(1, 200, -1, -1, -1, -1, -1)};
    // The zone cell is put under the player's centre, so the next tick of play meets it; code
    // CAMERA_ZONE_BASE + 1 picks zone number 1.
    const int cx = player_centre_x() / 16, cy = player_centre_y() / 16;
    set_code(cx, cy, CAMERA_ZONE_BASE + 1);
    for (int tick = 1; tick <= 40; ++tick) {
        play_tick(Held{});
        if (tick == 1) {
            // The blend moves a fortieth of the way per tick: 647 + (200 - 647) * 0.025 = 635.825
            // after tick 1, still 211.175 after tick 39, and 200 after tick 40.
            EXPECT_NEAR(view_x, free_x + (200 - free_x) * 0.025f, 1e-3);
        }
        if (tick == 39) {
            EXPECT_GT(view_x, 201.0f);
        }
    }
    EXPECT_NEAR(view_x, 200.0f, 1e-3);
    // block is the index of the chosen zone in camera_zones, here 0.
    EXPECT_EQ(camera.block, 0);
    for (int tick = 0; tick < 20; ++tick) play_tick(Held{});
    EXPECT_NEAR(view_x, 200.0f, 1e-3);  // standing on the zone cell restarts nothing

    // The reset code blends back to the free view over another 40 ticks and clears the zone and
    // the lock.
    set_code(cx, cy, CODE_CAMERA_RESET);
    for (int tick = 1; tick <= 40; ++tick) {
        play_tick(Held{});
        if (tick == 39) {
            EXPECT_LT(view_x, free_x - 1.0f);
        }
    }
    EXPECT_NEAR(view_x, free_x, 1e-3);
    EXPECT_EQ(camera.block, -1);
    EXPECT_EQ(camera.lock_x, -1.0f);
}

TEST(Camera, ZoneRules) {
    struct Case {
        const char* name;
        std::vector<CameraZone> zones;
        int code;
        float view_x;  // after the blend
        int block;
    };
    const float free_x = 800 + 7 - 160;
    // Code 100002 picks zones numbered 2 and 100009 picks none; when two zones share a number, the
    // later one wins, so block is its index, 2. With a minimum only, 647 is already right of 500,
    // so the view stays free.
    const Case cases[] = {
        {"min above max: the greatest value wins", {zone(2, -1, -1, 500, -1, 400, -1)}, 100002, 400, 0},
        {"min only, player further right: follows", {zone(2, -1, -1, 500, -1, -1, -1)}, 100002, free_x, 0},
        {"max only", {zone(2, -1, -1, -1, -1, 300, -1)}, 100002, 300, 0},
        {"lock overrides the limits", {zone(2, 250, -1, 500, -1, 400, -1)}, 100002, 250, 0},
        {"two zones with one number: the later one",
         {zone(2, 100, -1, -1, -1, -1, -1), zone(3, 50, -1, -1, -1, -1, -1), zone(2, 300, -1, -1, -1, -1, -1)},
         100002,
         300,
         2},
        {"no zone with that number: nothing", {zone(2, 100, -1, -1, -1, -1, -1)}, 100009, free_x, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settled_on_big_map(800, 500);
        current_map.camera_zones = c.zones;
        enter_camera_code(c.code);
        for (int i = 0; i < 40; ++i) update_camera();
        EXPECT_NEAR(view_x, c.view_x, 1e-3);
        EXPECT_EQ(camera.block, c.block);
    }
}

TEST(Camera, SetLimitsIgnoresAnUnchangedSet) {
    settled_on_big_map(800, 500);
    // The arguments run in the order zone() takes: lock x, lock y, min x, min y, max x, max y;
    // true means the set differs from the one in force.
    EXPECT_TRUE(set_limits(-1, 100, -1, -1, -1, -1));
    EXPECT_EQ(camera.blend_x, 0.0f);  // only y changed
    EXPECT_EQ(camera.blend_y, 1.0f);
    EXPECT_TRUE(camera.y_free_beomming_restrained);
    for (int i = 0; i < 10; ++i) update_camera();
    const float blend = camera.blend_y;
    // Passing the same set again returns false and leaves the running blend where it was.
    EXPECT_FALSE(set_limits(-1, 100, -1, -1, -1, -1));
    EXPECT_EQ(camera.blend_y, blend);
}

TEST(Camera, FreeBecomingRestrainedCatchesUpWithThePlayer) {
    settled_on_big_map(800, 500);
    const float free_x = 800 + 7 - 160;
    // A blend that started far away (the camera was somewhere else when the
    // restriction came) is pulled in to the player's own free view.
    camera.x = 0;
    set_limits(-1, -1, 300, -1, -1, -1);
    EXPECT_TRUE(camera.x_free_beomming_restrained);
    update_camera();
    EXPECT_FLOAT_EQ(view_x, free_x);

    // Restrained to restrained: no catching up, a real blend.
    settled_on_big_map(800, 500);
    set_limits(-1, -1, -1, -1, 700, -1);
    for (int i = 0; i < 45; ++i) update_camera();
    // Between two limited states there is no catching up: the blend starts at 0 and one tick moves
    // a fortieth of the way to 600, that is 15.
    camera.x = 0;
    set_limits(-1, -1, -1, -1, 600, -1);
    EXPECT_FALSE(camera.x_free_beomming_restrained);
    update_camera();
    EXPECT_NEAR(view_x, 600 * 0.025f, 1e-3);  // from 0 toward the new greatest value
}
