// Frame composition: parallax backgrounds without gaps, the background
// switch, the message line and the layering per state.
#include "game/frame.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/camera.h"
#include "records/game_status.h"
#include "game/level_flow.h"
#include "records/resources.h"
#include "hud/banners.h"
#include "hud/hud.h"
#include "level/level.h"
#include "level/map.h"
#include "shell/platform.h"
#include "support/ttf.h"
#include "support/utf8.h"
#include "tests/game/flow_fixture.h"

namespace {

// Every helper below counts a pixel as covered only when getpixel returns exactly this value, so
// the draw buffer is cleared before each draw.
constexpr int IMAGE = 0xABCD;  // a 16-bit pixel value no test clears to

// Fills the whole bitmap with the single value IMAGE; the caller owns the result and must pass it
// to destroy_bitmap.
BITMAP* striped(int w, int h) {
    BITMAP* b = create_bitmap(w, h);
    clear_to_color(b, IMAGE);
    return b;
}

// Counts the columns of row y that show IMAGE; a result of SCREEN_WIDTH means the row is covered
// edge to edge with no gap.
int covered_columns(int y) {
    int n = 0;
    for (int x = 0; x < SCREEN_WIDTH; ++x) n += getpixel(draw_buffer, x, y) == IMAGE;
    return n;
}

// Counts the rows of column x that show IMAGE; SCREEN_HEIGHT means the column is covered top to
// bottom.
int covered_rows(int x) {
    int n = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) n += getpixel(draw_buffer, x, y) == IMAGE;
    return n;
}

}  // namespace

// The views include zero, values inside and past one image width, a fraction and a negative; the
// rates include 0, which pins the image to the screen.
TEST_F(FlowTest, LoopingBackgroundsLeaveNoGapAtAnyScroll) {
    BITMAP* image = striped(100, 50);
    for (float view : {0.0f, 37.0f, 99.0f, 1234.5f, -77.0f}) {
        for (float rate : {0.0f, 0.5f, 1.0f}) {
            // Both axes get the same view, so the vertical offset of the image moves along with
            // the horizontal one.
            view_x = view_y = view;
            clear_bitmap(draw_buffer);
            draw_background(image, 5, 7, rate, true, false);
            // The image's top row on screen is its place minus view times rate: view 37 at rate
            // 0.5 gives 7 - 18 = -11, which is off screen and skipped; at rate 0 it is always row
            // 7.
            const int sy = 7 - static_cast<int>(view * rate);
            // Only a row that lands on the screen can be checked for full coverage.
            if (sy >= 0 && sy < SCREEN_HEIGHT) {
                EXPECT_EQ(covered_columns(sy), SCREEN_WIDTH) << "view " << view << " rate " << rate;
            }
            clear_bitmap(draw_buffer);
            // With the last flag also true, the image repeats in both directions, so the top row
            // and the rightmost column must both be full whatever the view.
            draw_background(image, 5, 7, rate, true, true);
            EXPECT_EQ(covered_columns(0), SCREEN_WIDTH);
            EXPECT_EQ(covered_rows(SCREEN_WIDTH - 1), SCREEN_HEIGHT);
        }
    }
    destroy_bitmap(image);
}

TEST_F(FlowTest, BackgroundsMoveByTheViewTimesTheRate) {
    BITMAP* image = striped(40, 30);
    // The expected corner is the place minus view times rate: 200 - 100 × 0.5 = 150 and 50 - 20 ×
    // 0.5 = 40.
    view_x = 100;
    view_y = 20;
    clear_bitmap(draw_buffer);
    draw_background(image, 200, 50, 0.5f, false, false);  // lands at (150, 40)
    EXPECT_EQ(getpixel(draw_buffer, 150, 40), IMAGE);
    EXPECT_NE(getpixel(draw_buffer, 149, 40), IMAGE);
    EXPECT_NE(getpixel(draw_buffer, 150, 39), IMAGE);
    // The 40 by 30 image covers x 150 to 189 and y 40 to 69, so 189 is its last column and 190
    // lies past it.
    EXPECT_EQ(getpixel(draw_buffer, 189, 69), IMAGE);
    EXPECT_NE(getpixel(draw_buffer, 190, 69), IMAGE);

    clear_bitmap(draw_buffer);
    // At rate 0 the view of (100, 20) is ignored and the image stays at its given place.
    draw_background(image, 10, 10, 0.0f, false, false);  // pinned to the screen
    EXPECT_EQ(getpixel(draw_buffer, 10, 10), IMAGE);
    destroy_bitmap(image);
}

TEST_F(FlowTest, TheBackgroundSwitchShowsTheMapColour) {
    load_test_level();
    start_playing();
    Background bg;
    // A screen-sized image at rate 0 covers every pixel, so any point is a fair probe.
    bg.image = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    clear_to_color(bg.image, IMAGE);
    bg.rate = 0;
    current_map.backgrounds.push_back(bg);  // the map releases it

    draw_frame();
    EXPECT_EQ(getpixel(draw_buffer, 200, 20), IMAGE);
    // Once the switch is off, the same pixel must hold the map's plain colour, which shows that
    // the background images are skipped rather than drawn over.
    game.show_background = false;
    draw_frame();
    EXPECT_EQ(getpixel(draw_buffer, 200, 20), current_map.bg_color);
}

TEST_F(FlowTest, TheMessageLineShowsWhileItsTimerRuns) {
    load_test_level();
    start_playing();
    // Counts white pixels in the bottom 40 rows, the band where the message line is drawn.
    auto white_pixels = [] {
        int n = 0;
        const int white = makecol(255, 255, 255);
        for (int y = SCREEN_HEIGHT - 40; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) n += getpixel(draw_buffer, x, y) == white;
        return n;
    };
    draw_frame();
    // The baseline takes in any white pixels already in the band, so the later comparisons measure
    // the message alone.
    const int before = white_pixels();
    show_message("Background Off", pack_rgb(255, 255, 255));
    draw_frame();
    EXPECT_GT(white_pixels(), before);
    // With the timer at zero the band must return exactly to the baseline, so the message is not
    // drawn at all.
    game.message_timer = 0;
    draw_frame();
    EXPECT_EQ(white_pixels(), before);
}

TEST_F(FlowTest, TheHudIsDrawnOverTheBears) {
    // A colour apart from IMAGE, so a probe can tell a bear pixel from a hearts pixel.
    constexpr int BEAR = 0x1234;
    load_test_level();
    start_playing();
    BITMAP* hearts = create_bitmap(60, 8);
    clear_to_color(hearts, IMAGE);
    stat_hearts_image = hearts;
    // Both slide offsets at zero put the HUD panels in their final place rather than off screen.
    hud_slide_left = hud_slide_sides = 0;
    // A bear as wide as the screen along its top, under the HUD.
    BITMAP* bear = create_bitmap(SCREEN_WIDTH, 40);
    clear_to_color(bear, BEAR);
    // The enemy's picture is swapped for the screen-wide bitmap at (0, 0), so it lies under the
    // whole top of the HUD.
    add_enemy(level, 1, ENEMY_RED_BEAR, 0, 0, false);
    level.enemies.back().body.x = 0;
    level.enemies.back().body.y = 0;
    level.enemies.back().body.image = bear;
    clear_bitmap(draw_buffer);
    draw_frame();
    // The hearts are drawn from x 73 on row 12, so IMAGE here shows that the HUD is drawn after
    // the enemy.
    EXPECT_EQ(getpixel(draw_buffer, 80, 12), IMAGE);
    // A bear pixel lower down still shows BEAR, so the bear is drawn and is hidden only where the
    // HUD covers it.
    EXPECT_EQ(getpixel(draw_buffer, 160, 38), BEAR);
    // The enemy still holds the bear bitmap, so the enemies are cleared before that bitmap is
    // destroyed.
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
    // The HUD is expected in play, in the intro and in the finished state, and hidden on the title
    // and in debug or edit mode.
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
        // The probe lies on the hearts, so it shows IMAGE exactly when the HUD is drawn.
        EXPECT_EQ(getpixel(draw_buffer, 80, 12) == IMAGE, c.hud)
            << "state " << c.state << " debug " << c.debug << " edit " << c.edit;
    }
    stat_hearts_image = nullptr;
    destroy_bitmap(hearts);
}

// A long message never runs off the frame: it wraps at blanks, breaks a
// path after its slashes, and is cut with "..." past three lines.
TEST_F(FlowTest, ALongMessageStaysInsideTheFrame) {
    const std::string path =
        "/home/somebody/.local/share/pawbrawl/screenshots/with/a/deep/folder/pawbrawl-0007.bmp";
    const struct Case {
        const char* what;
        std::string text;
        const char* must_show;  // a piece that must be on one of the lines
        int cut;                // 1 cut with "...", 0 whole, -1 either (the font decides)
    } cases[] = {
        {"short", "Background Off", "Background Off", 0},
        {"screenshot path", "Screenshot saved: " + path, "pawbrawl-0007.bmp", -1},
        {"damaged settings", "the settings file /home/somebody/.config/pawbrawl/pawbrawl.cfg is damaged (line 3: "
                             "\"scale = twelve\"); the defaults are used",
         "the defaults are used", -1},
        {"one endless word", std::string(400, 'w'), "www", 1},
        {"utf-8 without blanks, start", std::string(150, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9" + std::string(150, 'b'),
         "aaa", 1},
        {"utf-8 without blanks, end", std::string(150, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9" + std::string(150, 'b'),
         "bbb", 1},
        {"the end of a long path", "saved: " + path + path + path, "folder/pawbrawl-0007.bmp", 1},
    };
    const int colour = makecol(255, 128, 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // message_lines breaks the text into the lines that draw_message_line draws.
        const std::vector<std::string> lines = message_lines(c.text);
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(lines.size(), 3u);
        std::string all;
        for (const std::string& line : lines) {
            // Each line must fit within SCREEN_WIDTH - 8, a 4-pixel margin on each side; it is
            // measured with message_font when one is loaded, or otherwise with Allegro's default
            // font.
            EXPECT_LE(text_length(message_font ? message_font : font, line.c_str()), SCREEN_WIDTH - 8) << line;
            // Joining the lines with newlines means a must_show piece is found only if it lies
            // whole on one line.
            all += line + "\n";
        }
        EXPECT_NE(all.find(c.must_show), std::string::npos) << all;
        // A cut of -1 skips this check, because whether the text fits into three lines depends on
        // the font's widths.
        if (c.cut >= 0) {
            EXPECT_EQ(all.find("...") != std::string::npos, c.cut == 1) << all;
        }
        // The two-byte sequences in the middle of 300 blank-free bytes force a break near them,
        // and a break or a cut must never split one.
        EXPECT_TRUE(valid_utf8(all)) << all;

        clear_bitmap(draw_buffer);
        game.message_text = c.text;
        game.message_colour = pack_rgb(255, 128, 64);
        // A nonzero timer is needed, since draw_message_line draws only while the timer runs.
        game.message_timer = 10;
        draw_message_line();
        int inside = 0, outside = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (getpixel(draw_buffer, x, y) == colour) (x < 4 || x >= SCREEN_WIDTH - 4 ? outside : inside) += 1;
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
    }
}

// Before "ready" the intro names the level, and the map when it has a
// name of its own; the intro keeps its length.
TEST_F(FlowTest, TheIntroNamesTheLevelAndItsMapBeforeReady) {
    // ttf_init must succeed before load_catalogue loads the title font.
    ASSERT_EQ(ttf_init(), 0);
    load_catalogue();  // the font of the titles
    TestLevel lv;
    lv.title = "Into the Cave";
    load_test_level(lv);
    // Loading a level starts in the intro state, which the intro_titles cases rely on.
    ASSERT_EQ(game.state, STATE_INTRO);
    const struct Case {
        const char* map_title;
        int countdown;
        std::vector<std::string> level;
        std::vector<std::string> map;
    } cases[] = {
        {"The Entrance", 259, {"Into the Cave"}, {"The Entrance"}},
        {"The Entrance", 160, {"Into the Cave"}, {"The Entrance"}},
        {"The Entrance", 159, {}, {}},  // "ready" from here on
        {"Into the Cave", 200, {"Into the Cave"}, {}},  // the same name once
        {"Empty Map", 200, {"Into the Cave"}, {}},      // a map without a name
        {"", 200, {"Into the Cave"}, {}},
    };
    // The titles show while the countdown is at 160 or above and disappear at 159. A map title
    // equal to the level title is not repeated, and "Empty Map" is treated like an empty title.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map_title) + " at " + std::to_string(c.countdown));
        current_map.title = c.map_title;
        game.intro_countdown = c.countdown;
        const IntroTitles t = intro_titles();
        EXPECT_EQ(t.level, c.level);
        EXPECT_EQ(t.map, c.map);
    }
    // A long title wraps onto two lines that fit the screen.
    level.title = "The Very Long Way Round Through The Whispering Caves Of The Honey Bears";
    game.intro_countdown = 200;
    const IntroTitles t = intro_titles();
    ASSERT_EQ(t.level.size(), 2u);
    ASSERT_NE(hud_font, nullptr);
    // The lines are measured at size 20 against SCREEN_WIDTH - 24.
    ttf_set_size(hud_font, 20);
    for (const std::string& line : t.level) EXPECT_LE(ttf_text_length(hud_font, line.c_str()), SCREEN_WIDTH - 24);

    // Drawn across the middle, in gold, only before "ready".
    auto gold_in_middle = [] {
        int n = 0;
        for (int y = SCREEN_HEIGHT / 2 - 30; y < SCREEN_HEIGHT / 2 + 30; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) n += getpixel(draw_buffer, x, y) == makecol(255, 217, 0);
        return n;
    };
    draw_frame();
    EXPECT_GT(gold_in_middle(), 30);
    game.state = STATE_PLAYING;
    game.intro_countdown = 200;  // the titles belong to the intro alone
    draw_frame();
    // In the playing state no gold shows even with a countdown of 200, so the state alone decides
    // whether the titles are drawn.
    EXPECT_EQ(gold_in_middle(), 0);
}
