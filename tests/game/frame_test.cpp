// Frame composition: parallax backgrounds without gaps, the background
// switch, the message line and the layering per state.
#include "game/frame.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include "actors/camera.h"
#include "records/game_status.h"
#include "game/level_flow.h"
#include "records/resources.h"
#include "hud/hud.h"
#include "level/level.h"
#include "level/map.h"
#include "shell/platform.h"
#include "tests/game/flow_fixture.h"

namespace {

constexpr int IMAGE = 0xABCD;  // a 16-bit pixel value no test clears to

BITMAP* striped(int w, int h) {
    BITMAP* b = create_bitmap(w, h);
    clear_to_color(b, IMAGE);
    return b;
}

int covered_columns(int y) {
    int n = 0;
    for (int x = 0; x < SCREEN_WIDTH; ++x) n += getpixel(draw_buffer, x, y) == IMAGE;
    return n;
}

int covered_rows(int x) {
    int n = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) n += getpixel(draw_buffer, x, y) == IMAGE;
    return n;
}

}  // namespace

TEST_F(FlowTest, LoopingBackgroundsLeaveNoGapAtAnyScroll) {
    BITMAP* image = striped(100, 50);
    for (float view : {0.0f, 37.0f, 99.0f, 1234.5f, -77.0f}) {
        for (float rate : {0.0f, 0.5f, 1.0f}) {
            view_x = view_y = view;
            clear_bitmap(draw_buffer);
            draw_background(image, 5, 7, rate, true, false);
            const int sy = 7 - static_cast<int>(view * rate);
            if (sy >= 0 && sy < SCREEN_HEIGHT) {
                EXPECT_EQ(covered_columns(sy), SCREEN_WIDTH) << "view " << view << " rate " << rate;
            }
            clear_bitmap(draw_buffer);
            draw_background(image, 5, 7, rate, true, true);
            EXPECT_EQ(covered_columns(0), SCREEN_WIDTH);
            EXPECT_EQ(covered_rows(SCREEN_WIDTH - 1), SCREEN_HEIGHT);
        }
    }
    destroy_bitmap(image);
}

TEST_F(FlowTest, BackgroundsMoveByTheViewTimesTheRate) {
    BITMAP* image = striped(40, 30);
    view_x = 100;
    view_y = 20;
    clear_bitmap(draw_buffer);
    draw_background(image, 200, 50, 0.5f, false, false);  // lands at (150, 40)
    EXPECT_EQ(getpixel(draw_buffer, 150, 40), IMAGE);
    EXPECT_NE(getpixel(draw_buffer, 149, 40), IMAGE);
    EXPECT_NE(getpixel(draw_buffer, 150, 39), IMAGE);
    EXPECT_EQ(getpixel(draw_buffer, 189, 69), IMAGE);
    EXPECT_NE(getpixel(draw_buffer, 190, 69), IMAGE);

    clear_bitmap(draw_buffer);
    draw_background(image, 10, 10, 0.0f, false, false);  // pinned to the screen
    EXPECT_EQ(getpixel(draw_buffer, 10, 10), IMAGE);
    destroy_bitmap(image);
}

TEST_F(FlowTest, TheBackgroundSwitchShowsTheMapColour) {
    load_test_level();
    start_playing();
    Background bg;
    bg.image = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    clear_to_color(bg.image, IMAGE);
    bg.rate = 0;
    current_map.backgrounds.push_back(bg);  // the map releases it

    draw_frame();
    EXPECT_EQ(getpixel(draw_buffer, 200, 20), IMAGE);
    game.show_background = false;
    draw_frame();
    EXPECT_EQ(getpixel(draw_buffer, 200, 20), current_map.bg_color);
}

TEST_F(FlowTest, TheMessageLineShowsWhileItsTimerRuns) {
    load_test_level();
    start_playing();
    auto white_pixels = [] {
        int n = 0;
        const int white = makecol(255, 255, 255);
        for (int y = SCREEN_HEIGHT - 40; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) n += getpixel(draw_buffer, x, y) == white;
        return n;
    };
    draw_frame();
    const int before = white_pixels();
    show_message("Background Off", pack_rgb(255, 255, 255));
    draw_frame();
    EXPECT_GT(white_pixels(), before);
    game.message_timer = 0;
    draw_frame();
    EXPECT_EQ(white_pixels(), before);
}

TEST_F(FlowTest, TheHudIsDrawnOverTheBears) {
    constexpr int BEAR = 0x1234;
    load_test_level();
    start_playing();
    BITMAP* hearts = create_bitmap(60, 8);
    clear_to_color(hearts, IMAGE);
    stat_hearts_image = hearts;
    hud_slide_left = hud_slide_sides = 0;
    // A bear as wide as the screen along its top, under the HUD.
    BITMAP* bear = create_bitmap(SCREEN_WIDTH, 40);
    clear_to_color(bear, BEAR);
    add_enemy(level, 1, ENEMY_RED_BEAR, 0, 0, false);
    level.enemies.back().body.x = 0;
    level.enemies.back().body.y = 0;
    level.enemies.back().body.image = bear;
    clear_bitmap(draw_buffer);
    draw_frame();
    EXPECT_EQ(getpixel(draw_buffer, 80, 12), IMAGE);
    EXPECT_EQ(getpixel(draw_buffer, 160, 38), BEAR);
    level.enemies.clear();
    stat_hearts_image = nullptr;
    destroy_bitmap(hearts);
    destroy_bitmap(bear);
}

TEST_F(FlowTest, TheHudShowsInPlayButNotOnTheTitleOrUnderOverlays) {
    load_test_level();
    BITMAP* hearts = create_bitmap(60, 8);
    clear_to_color(hearts, IMAGE);
    stat_hearts_image = hearts;
    hud_slide_left = hud_slide_sides = 0;
    struct Case {
        int32_t state;
        bool debug, edit, hud;
    };
    const Case cases[] = {
        {STATE_PLAYING, false, false, true}, {STATE_INTRO, false, false, true},   {STATE_FINISHED, false, false, true},
        {STATE_TITLE, false, false, false},  {STATE_PLAYING, true, false, false}, {STATE_PLAYING, false, true, false},
    };
    for (const Case& c : cases) {
        game.state = c.state;
        game.debug_mode = c.debug;
        game.edit_mode = c.edit;
        game.finish_countdown = 100;  // no results prompt
        clear_bitmap(draw_buffer);
        draw_frame();
        EXPECT_EQ(getpixel(draw_buffer, 80, 12) == IMAGE, c.hud)
            << "state " << c.state << " debug " << c.debug << " edit " << c.edit;
    }
    stat_hearts_image = nullptr;
    destroy_bitmap(hearts);
}
