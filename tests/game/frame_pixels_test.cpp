// The frame's own drawing (tiles and icons through our masked copy, the HUD
// panels through our shade, one clear) gives exactly the pixels Allegro's
// draw_sprite, masked_blit and multiply blender gave over a frame cleared to
// the sky first: every pixel of busy frames of every look, and of the title.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/player.h"
#include "game/frame.h"
#include "game/level_flow.h"
#include "game/tick.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "hud/banners.h"
#include "hud/hud.h"
#include "level/level.h"
#include "records/game_status.h"
#include "shell/input.h"
#include "map/map_draw.h"
#include "shell/platform.h"
#include "support/gif_reader.h"
#include "support/ttf.h"
#include "tests/common/test_support.h"
#include "tests/game/flow_fixture.h"

namespace {

class FramePixels : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        install_gif_format();
        ASSERT_EQ(ttf_init(), 0);
        executable_path = game_dir() + "/pawbrawl";
        exit_to_title();
        old_frame = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    }
    void TearDown() override {
        own_frame_drawing = true;
        destroy_bitmap(old_frame);
        FlowTest::TearDown();
    }

    // The frame as it was drawn before: Allegro's own sprite drawing over a
    // buffer cleared to the sky, kept in old_frame; then the frame as it is
    // drawn now over a buffer full of noise, compared pixel by pixel.
    void expect_frames_agree(const std::string& what) {
        own_frame_drawing = false;
        clear_to_color(draw_buffer, makecol(212, 242, 250));
        draw_frame();
        blit(draw_buffer, old_frame, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        own_frame_drawing = true;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) putpixel(draw_buffer, x, y, (x * 7919 + y * 104729) & 0xFFFF);
        draw_frame();
        int differ = 0, first_x = -1, first_y = -1;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (getpixel(draw_buffer, x, y) != getpixel(old_frame, x, y) && differ++ == 0) {
                    first_x = x;
                    first_y = y;
                }
        EXPECT_EQ(differ, 0) << what << ": " << differ << " pixels differ, the first at " << first_x << ","
                             << first_y;
    }

    // Full play with everything the HUD and the effects can show.
    static void make_busy() {
        game.state = STATE_PLAYING;
        game.intro_countdown = 0;
        hud_slide_left = hud_slide_sides = 0;
        game.jewels = 42;
        game.lives = 7;
        game.chain_shown = 3;
        game.chain_banner_timer = 100;
        player.gold_keys = 2;
        player.silver_keys = 1;
        player.has_gun = true;
        player.health = player.max_health * 0.6f;
        spawn_sparkles(player.x, player.y, 0, -1, 20, 2, 40, 200, 300);
        for (int i = 0; i < 6; ++i) fire_bullet(i % 3 - 1.0f);
        for (int i = 0; i < 4; ++i) count_popups.push_back(CountPopup{player.x + i * 20, player.y, 75, i});
        show_message("Background On", pack_rgb(255, 255, 255));
    }

    BITMAP* old_frame = nullptr;
};

}  // namespace

TEST_F(FramePixels, EveryLookDrawsAllegrosPixelsAsItScrolls) {
    struct Look {
        const char* level;
        const char* look;
    };
    const Look looks[] = {{"w01_first_steps.lv2", "meadow"}, {"w04_into_the_cave.lv2", "cave"},
                          {"w07_castle_keep.lv2", "castle"}, {"w12_frozen_ridge.lv2", "snow"},
                          {"level_1.lv2", "the first level's"}};
    for (const Look& l : looks) {
        ASSERT_EQ(load_level(l.level), 0) << l.level;
        make_busy();
        // Walking right with the bullets, sparkles and banners about, the
        // frames looked at every 60 ticks.
        for (int tick = 0; tick <= 240; ++tick) {
            if (tick % 60 == 0) expect_frames_agree(std::string(l.look) + " look, tick " + std::to_string(tick));
            latches.right = 1;
            run_tick();
            if (tick % 50 == 0) fire_bullet(0.0f);
        }
        game.state = STATE_PAUSED;
        expect_frames_agree(std::string(l.look) + " look, paused");
    }
    exit_to_title();
    expect_frames_agree("the title");
}

// The counters and banners are drawn from kept texts: each frame after a
// count, the health, the keys or a banner changes shows the new text (never
// the one kept from the frame before), and so does the HUD sliding in, cut
// by the screen's edge.
TEST_F(FramePixels, EveryFrameShowsTheCountsOfItsOwnTick) {
    ASSERT_EQ(load_level("level_1.lv2"), 0);
    make_busy();
    game.multi_kill_size = 3;
    game.multi_kill_banner_timer = 50;
    struct Change {
        const char* what;
        void (*apply)();
    };
    const Change changes[] = {
        {"a jewel more", [] { game.jewels += 1; }},
        {"jewels to one digit", [] { game.jewels = 9; }},
        {"a life more", [] { game.lives = 10; }},
        {"a life less", [] { game.lives = 9; }},
        {"the gold keys used up", [] { player.gold_keys = 0; }},
        {"twelve silver keys", [] { player.silver_keys = 12; }},
        {"a gold key again", [] { player.gold_keys = 1; }},
        {"a longer chain", [] { game.chain_shown = 4; }},
        {"a bigger multi-kill", [] { game.multi_kill_size = 4; }},
        {"the multi-kill banner's other colour", [] { clock_ticks += 8; }},
        {"less health", [] { player.health = player.max_health * 0.25f; }},
        {"the pop-ups risen", [] { update_count_popups(); }},
        {"the side panels sliding in", [] { hud_slide_sides = 40; }},
        {"the hearts sliding in", [] { hud_slide_left = 100; }},
        {"both in place again", [] { hud_slide_left = hud_slide_sides = 0; }},
    };
    expect_frames_agree("the busy frame");
    for (const Change& c : changes) {
        c.apply();
        expect_frames_agree(std::string("after ") + c.what);
    }
}
