// The HUD: hearts cut by health, the staircase of counters, the slide-in,
// and the banners' timers.
#include "hud/hud.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include "actors/player.h"
#include "records/game_status.h"
#include "records/resources.h"
#include "hud/banners.h"
#include "shell/platform.h"
#include "support/ttf.h"
#include "tests/common/test_support.h"
#include "tests/game/flow_fixture.h"

namespace {

// Each test starts with the panels in place and a black buffer, so a probe sees only what draw_hud
// drew.
class HudTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        hud_slide_left = hud_slide_sides = 0;
        clear_to_color(draw_buffer, makecol(0, 0, 0));
    }
    void TearDown() override {
        // The reference wrappers let the loop write nullptr back into the global slots themselves,
        // not into copies.
        for (BITMAP*& slot : {std::ref(stat_hearts_image), std::ref(item_images[2]), std::ref(item_images[3]),
                              std::ref(item_images[4]), std::ref(life_icon_image)}) {
            if (slot) destroy_bitmap(slot);
            slot = nullptr;
        }
        FlowTest::TearDown();
    }
    static BITMAP* solid(int w, int h, int colour) {
        BITMAP* b = create_bitmap(w, h);
        clear_to_color(b, colour);
        return b;
    }
    static bool shows(int x, int y, int colour) { return getpixel(draw_buffer, x, y) == colour; }
};

}  // namespace

TEST_F(HudTest, HeartsAreCutAtThePixelTheHealthReaches) {
    const int red = makecol(255, 0, 0);
    stat_hearts_image = solid(100, 10, red);
    struct Case {
        float health;
        int shown;  // pixels of the hearts image drawn
    };
    // The hearts are cut at health / max × 100 pixels, held to 0 to 100: 15 of 30 gives 50, 1
    // gives 3, 45 gives 100, and -4 gives 0.
    for (Case c : {Case{30, 100}, Case{15, 50}, Case{1, 3}, Case{0, 0}, Case{-4, 0}, Case{45, 100}}) {
        clear_to_color(draw_buffer, makecol(0, 0, 0));
        player.max_health = 30;
        player.health = c.health;
        draw_hud();
        if (c.shown > 0) {
            // The hearts start at x 73 on row 12, so the last drawn column is 73 + shown - 1.
            EXPECT_TRUE(shows(73 + c.shown - 1, 12, red)) << c.health;
        }
        EXPECT_FALSE(shows(73 + c.shown, 12, red)) << c.health;
    }
}

TEST_F(HudTest, KeyRowsFormAStaircaseEndingInTheSamePlace) {
    const int green = makecol(0, 255, 0), yellow = makecol(255, 255, 0), blue = makecol(0, 0, 255);
    item_images[4] = solid(8, 8, green);   // small jewel
    item_images[2] = solid(8, 8, yellow);  // gold key
    item_images[3] = solid(8, 8, blue);    // silver key
    struct Case {
        int gold, silver;
        int jewel_x, gold_x, silver_x, silver_y;  // icon corners; -1 = row not drawn
    };
    // Each drawn key row moves the jewel icon 15 pixels left, from 260 to 245 to 230. Silver sits
    // on row 24 alone and on row 41 under the gold row.
    const Case cases[] = {
        {0, 0, 260, -1, -1, -1},
        {12, 0, 245, 260, -1, -1},
        {0, 12, 245, -1, 260, 24},
        {12, 12, 230, 245, 260, 41},
    };
    for (const Case& c : cases) {
        clear_to_color(draw_buffer, makecol(0, 0, 0));
        game.jewels = 12;  // two digits: icons sit at their plain place
        player.gold_keys = c.gold;
        player.silver_keys = c.silver;
        draw_hud();
        SCOPED_TRACE(testing::Message() << "gold " << c.gold << " silver " << c.silver);
        EXPECT_TRUE(shows(c.jewel_x, 11, green));
        EXPECT_FALSE(shows(c.jewel_x - 1, 11, green));
        if (c.gold_x >= 0) {
            EXPECT_TRUE(shows(c.gold_x, 24, yellow));
            EXPECT_FALSE(shows(c.gold_x - 1, 24, yellow));
        }
        if (c.silver_x >= 0) {
            EXPECT_TRUE(shows(c.silver_x, c.silver_y, blue));
            EXPECT_FALSE(shows(c.silver_x - 1, c.silver_y, blue));
        }
        // No key row shows for a count of 0.
        if (c.gold_x < 0) {
            EXPECT_FALSE(shows(260, 24, yellow));
        }
    }
}

TEST_F(HudTest, OneDigitCountsMoveTheirIconFourPixelsRight) {
    const int white = makecol(255, 255, 255);
    life_icon_image = solid(8, 8, white);
    struct Case {
        int lives, icon_x;
    };
    // Two digits put the icon at 16 and one digit at 20; 0 counts as one digit.
    for (Case c : {Case{9, 20}, Case{10, 16}, Case{0, 20}}) {
        clear_to_color(draw_buffer, makecol(0, 0, 0));
        game.lives = c.lives;
        draw_hud();
        EXPECT_TRUE(shows(c.icon_x, 7, white)) << c.lives;
        EXPECT_FALSE(shows(c.icon_x - 1, 7, white)) << c.lives;
    }
}

TEST_F(HudTest, PanelsSlideInAfterTheirDelaysAndSettleInPlace) {
    reset_hud_slide();
    EXPECT_EQ(hud_slide_left, SCREEN_WIDTH);
    EXPECT_EQ(hud_slide_sides, SCREEN_WIDTH);
    // The first 12 updates leave the hearts off screen, and the 13th starts them moving.
    for (int i = 0; i < 12; ++i) update_hud_slide();
    EXPECT_EQ(hud_slide_left, SCREEN_WIDTH);  // the hearts wait 12 ticks
    update_hud_slide();
    EXPECT_LT(hud_slide_left, SCREEN_WIDTH);
    // After 21 updates in all the sides still wait, and the 22nd starts them.
    for (int i = 0; i < 8; ++i) update_hud_slide();
    EXPECT_EQ(hud_slide_sides, SCREEN_WIDTH);  // the sides wait 21
    update_hud_slide();
    EXPECT_LT(hud_slide_sides, SCREEN_WIDTH);

    float last = hud_slide_sides;
    for (int i = 0; i < 200; ++i) {
        update_hud_slide();
        // The offset must never grow again and must settle at exactly 0 within the 200 updates.
        ASSERT_LE(hud_slide_sides, last);  // never back out
        last = hud_slide_sides;
    }
    EXPECT_EQ(hud_slide_left, 0.0f);
    EXPECT_EQ(hud_slide_sides, 0.0f);
}

TEST_F(HudTest, PopupsRiseForTheirTimeThenStayUndrawn) {
    count_popups.push_back(CountPopup{100, 100, 75, 3});
    for (int i = 0; i < 75; ++i) update_count_popups();
    EXPECT_EQ(count_popups[0].ticks, 0);
    // The popup's y of 100 rises by 0.5 a tick: 75 × 0.5 = 37.5.
    EXPECT_FLOAT_EQ(count_popups[0].y, 100 - 37.5f);
    update_count_popups();
    // Once its time is out the popup stops rising but stays in the list.
    EXPECT_FLOAT_EQ(count_popups[0].y, 100 - 37.5f);
    EXPECT_EQ(count_popups.size(), 1u);
}

TEST_F(HudTest, BannerTimersCountDownToZero) {
    game.multi_kill_banner_timer = 2;
    game.chain_banner_timer = 1;
    // Four updates on timers of 2 and 1 must stop each at 0 and never go below it.
    for (int i = 0; i < 4; ++i) update_banner_timers();
    EXPECT_EQ(game.multi_kill_banner_timer, 0);
    EXPECT_EQ(game.chain_banner_timer, 0);
}

TEST_F(HudTest, EveryPanelIsShadedAlikeWhateverTheCountTextsDrew) {
    // The anti-aliased counter texts set blenders of their own; a panel drawn
    // after one of them must still be the plain half-dark panel.
    ASSERT_EQ(ttf_init(), 0);
    hud_font = ttf_load_font((game_dir() + "/fonts/arialbd.ttf").c_str());
    ASSERT_NE(hud_font, nullptr);
    stat_bground_image = solid(40, 18, makecol(200, 200, 200));
    // A sky colour that no panel could give, so a panel pixel always differs from it.
    const int sky = makecol(123, 162, 214);
    int first_panel = -1;
    for (int lives : {3, 4, 5, 17}) {
        clear_to_color(draw_buffer, sky);
        game.lives = lives;
        game.jewels = 12;
        draw_hud();
        // Probes inside the lives panel and the jewel panel; for 17 lives, two digits, both must
        // still shade alike and match the first panel.
        const int lives_panel = getpixel(draw_buffer, 13, 12);
        const int jewel_panel = getpixel(draw_buffer, 257, 12);
        EXPECT_NE(lives_panel, sky) << lives;
        EXPECT_EQ(jewel_panel, lives_panel) << "lives " << lives;
        if (first_panel < 0) first_panel = lives_panel;
        EXPECT_EQ(lives_panel, first_panel) << "lives " << lives;
    }
    // The panel picture and the font are freed and cleared so later tests draw without them.
    destroy_bitmap(stat_bground_image);
    stat_bground_image = nullptr;
    ttf_destroy_font(hud_font);
    hud_font = nullptr;
}
