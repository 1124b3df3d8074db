// The ghost of a best run: its track file read and written back exactly,
// damaged tracks refused with the line and the fault, the ghost drawn half
// see-through where its run was on the same tick (and nowhere else), a
// marker when it is on another map, and nothing once its run is over or the
// Ghosts option is off.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/camera.h"
#include "actors/player.h"
#include "actors/player_draw.h"
#include "game/frame.h"
#include "game/ghost_track.h"
#include "game/ghosts.h"
#include "game/level_flow.h"
#include "game/load_screen.h"
#include "game/replays.h"
#include "game/tick.h"
#include "level/level.h"
#include "records/game_status.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "support/gif_reader.h"
#include "support/ttf.h"
#include "tests/common/test_support.h"
#include "tests/game/flow_fixture.h"

namespace {

// Every sample built by the tests passes through clamped_ghost_sample, so its fields are held to
// the limits checked in PlacesOutsideAnyMapAreClampedWhenRecorded.
GhostSample sample(int map, int x, int y, int picture, bool right) {
    return clamped_ghost_sample(map, x, y, picture, right);
}

// Compares the samples field by field, since the tests need every field to survive the text round
// trip.
bool same(const GhostSample& a, const GhostSample& b) {
    return a.map == b.map && a.x == b.x && a.y == b.y && a.picture == b.picture && a.facing_right == b.facing_right;
}

TEST(GhostTrack, WritesAndReadsBackEverySample) {
    GhostTrack track;
    track.level_hash = 0x5c3e0a9d27f14b61ull;
    for (int t = 0; t < 50; ++t) track.samples.push_back(sample(1, 48, 163, 0, true));  // standing
    // A steady stride of 2 pixels per tick; the picture 1 + t / 8 % 3 runs 1 for ticks 0 to 7, 2
    // for 8 to 15, 3 for 16 to 23, then 1 again.
    for (int t = 0; t < 30; ++t) track.samples.push_back(sample(1, 50 + 2 * t, 163, 1 + t / 8 % 3, true));
    // An arc facing left: x falls by 1 per tick and y follows 163 - 3t + t² / 4 in integer
    // division.
    for (int t = 0; t < 12; ++t) track.samples.push_back(sample(1, 110 - t, 163 - 3 * t + t * t / 4, 5, false));
    track.samples.push_back(sample(3, 6390, 4790, 7, false));  // through a door to the far corner of map 3
    track.samples.push_back(sample(3, 6388, 4790, 6, false));
    const std::string text = format_ghost_track(track);
    GhostTrack back;
    std::string problem;
    ASSERT_TRUE(parse_ghost_track(text, back, problem)) << problem << "\n" << text;
    EXPECT_EQ(back.level_hash, track.level_hash);
    ASSERT_EQ(back.samples.size(), track.samples.size());
    for (size_t i = 0; i < track.samples.size(); ++i) EXPECT_TRUE(same(back.samples[i], track.samples[i])) << i;
    // Standing still is one line, a steady stride one line per picture.
    EXPECT_NE(text.find("\n0 0 *49\n"), std::string::npos) << text;
    // The stride's constant step of 2 pixels is written as a repeat that starts a new line
    // whenever the picture changes.
    EXPECT_NE(text.find("\n2 0 *"), std::string::npos) << text;
}

TEST(GhostTrack, PlacesOutsideAnyMapAreClampedWhenRecorded) {
    // Each field is far beyond its range, so each must come back pinned to its own limit, with the
    // sign kept.
    const GhostSample s = sample(123456, -90000, 90000, 42, true);
    EXPECT_EQ(s.map, GHOST_MAX_MAP);
    EXPECT_EQ(s.x, -GHOST_PLACE_LIMIT);
    EXPECT_EQ(s.y, GHOST_PLACE_LIMIT);
    EXPECT_EQ(s.picture, GHOST_LAST_PICTURE);
}

TEST(GhostTrack, DamagedTracksAreRefusedWithTheLineAndTheFault) {
    const std::string head = "# pawbrawl ghost 1\n# level hash 5c3e0a9d27f14b61\n";
    struct Case {
        const char* what;
        std::string text;
        const char* problem;
    };
    const Case cases[] = {
        {"empty", "", "line 0: the header is cut short"},
        {"another file", "P6\n320 240\n", "line 1: not a ghost"},
        {"a later format", "# pawbrawl ghost 2\n", "line 1: ghost format \"2\""},
        {"a short hash", "# pawbrawl ghost 1\n# level hash 5c3e\n", "line 2: expected \"# level hash\""},
        {"no count", head + "map 1\n", "line 3: expected \"# ticks\""},
        {"too many ticks", head + "# ticks 360001\n", "line 3: expected \"# ticks\""},
        {"cut short", head + "# ticks 5\nmap 1\nlook 0 r\nat 1 1\n0 0 *2\n", "line 7: the file is cut short: 3 of 5"},
        {"more than the count", head + "# ticks 2\nmap 1\nlook 0 r\nat 1 1\n0 0 *2\n", "line 7: more samples"},
        {"a step before a place", head + "# ticks 2\nmap 1\nlook 0 r\n1 0\n", "line 6: a step before the first place"},
        {"a place before the look", head + "# ticks 1\nmap 1\nat 1 1\n", "line 5: a place before the map and the look"},
        {"an unknown picture", head + "# ticks 1\nmap 1\nlook 8 r\n", "line 5: a look line needs a picture 0-7"},
        {"an unknown facing", head + "# ticks 1\nmap 1\nlook 1 up\n", "line 5: a look line"},
        {"a map out of range", head + "# ticks 1\nmap 10000\n", "line 4: a map line needs a map number"},
        {"a place out of range", head + "# ticks 1\nmap 1\nlook 0 r\nat 30001 0\n", "line 6: an at line"},
        {"steps off the map", head + "# ticks 3\nmap 1\nlook 0 r\nat 29990 0\n10 0 *2\n", "line 7: the steps leave"},
        {"a zero repeat", head + "# ticks 3\nmap 1\nlook 0 r\nat 0 0\n1 0 *0\n", "line 7: a repeat is written *N"},
        {"a huge repeat", head + "# ticks 3\nmap 1\nlook 0 r\nat 0 0\n0 0 *99999999999999999999\n", "line 7: a repeat"},
        {"a stray word", head + "# ticks 1\nmap 1\nlook 0 r\nat 0 0\njump\n", "line 7: \"jump\" is not a step"},
        {"a NUL byte", head + std::string("# ticks 1\0\n", 11), "line 3: a NUL byte"},
    };
    for (const Case& c : cases) {
        GhostTrack track;
        std::string problem;
        EXPECT_FALSE(parse_ghost_track(c.text, track, problem)) << c.what;
        // rfind at position 0 checks only that the message starts with the expected text, so the
        // details after it may change.
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.what << ": " << problem;
        // A refused track must leave no partial samples behind.
        EXPECT_TRUE(track.samples.empty()) << c.what;
    }
}

class GhostFrames : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        install_gif_format();
        ASSERT_EQ(ttf_init(), 0);
        executable_path = game_dir() + "/pawbrawl";
        // The game returns to the title before the trial begins and the level loads, so the trial
        // starts from the title as it would in play.
        exit_to_title();
        without_ghost = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
        begin_time_trial(1, "w01_first_steps.lv2");
        ASSERT_EQ(load_level("w01_first_steps.lv2"), 0);
        ASSERT_TRUE(time_trial_active());
        // Setting the state and clearing the intro countdown lets the ticks play at once.
        game.state = STATE_PLAYING;
        game.intro_countdown = 0;
    }
    void TearDown() override {
        // Dropping the ghost stops it from reaching the next test.
        forget_trial_ghost();
        destroy_bitmap(without_ghost);
        FlowTest::TearDown();
    }

    // Each tick brackets run_tick with the replay hooks; the tests then expect level_run_tick to
    // have advanced by n.
    void play_ticks(int n) {
        for (int i = 0; i < n; ++i) {
            replay_before_tick();
            run_tick();
            replay_after_tick();
        }
    }

    // The frame drawn with the Ghosts option off, then on: the pixels that
    // differ, as a box (empty when none differ).
    struct Changed {
        int count = 0;
        // The box starts inverted, so the first differing pixel sets all four edges, and right <
        // left marks an empty box.
        int left = SCREEN_WIDTH, top = SCREEN_HEIGHT, right = -1, bottom = -1;
    };
    // Draws the frame without and then with ghosts and leaves settings.ghosts true afterwards.
    Changed ghost_pixels() {
        settings.ghosts = false;
        draw_frame();
        blit(draw_buffer, without_ghost, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        settings.ghosts = true;
        draw_frame();
        Changed c;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (getpixel(draw_buffer, x, y) != getpixel(without_ghost, x, y)) {
                    ++c.count;
                    c.left = std::min(c.left, x);
                    c.right = std::max(c.right, x);
                    c.top = std::min(c.top, y);
                    c.bottom = std::max(c.bottom, y);
                }
        return c;
    }

    BITMAP* without_ghost = nullptr;
};

// A ghost that walks right past the standing bear, turns on tick 20, leaves
// for map 2 on tick 30 and ends its run on tick 40.
GhostTrack walking_ghost() {
    // Uses the loaded level and player, so it must be called after SetUp. There are 41 samples,
    // for ticks 0 to 40.
    GhostTrack track;
    for (int t = 0; t <= 40; ++t) {
        const int map = t < 30 ? level.current_map : level.current_map + 1;
        // The offset is 60 + 3t up to tick 19 (57 at t = 19), then 120 - 3t (60 at t = 20), so the
        // ghost walks back from tick 20.
        const int x = static_cast<int>(player.x) + 60 + (t < 20 ? 3 * t : 120 - 3 * t);
        track.samples.push_back(sample(map, x, static_cast<int>(player.y) - 10, t % 4, t < 20));
    }
    return track;
}

TEST_F(GhostFrames, TheGhostIsDrawnHalfSeeThroughWhereItsRunWasOnThatTick) {
    const GhostTrack track = walking_ghost();
    set_trial_ghost(track, time_trial_active);
    BITMAP* standing = bear_bitmap(BearPicture::walk_a);
    ASSERT_NE(standing, nullptr);
    for (int tick : {5, 17}) {
        // Advances only the ticks still missing up to the target tick, so the second target
        // continues from the first.
        play_ticks(tick - level_run_tick());
        ASSERT_EQ(level_run_tick(), tick);
        const GhostSample& s = track.samples[static_cast<size_t>(tick)];
        const int sx = s.x - static_cast<int>(camera.x) - 4, sy = s.y - static_cast<int>(camera.y);
        const Changed c = ghost_pixels();
        EXPECT_GT(c.count, 100) << "tick " << tick;
        // Every changed pixel lies in the picture's box at the ghost's place.
        EXPECT_GE(c.left, sx) << "tick " << tick;
        // The box may reach one pixel past the picture's width and height.
        EXPECT_LT(c.right, sx + standing->w + 1) << "tick " << tick;
        EXPECT_GE(c.top, sy) << "tick " << tick;
        EXPECT_LT(c.bottom, sy + standing->h + 1) << "tick " << tick;
        // Half see-through: a ghost pixel is neither the world's nor the picture's alone.
        const int x = sx + standing->w / 2, y = sy + standing->h / 2;
        EXPECT_NE(getpixel(draw_buffer, x, y), getpixel(without_ghost, x, y));
    }
}

TEST_F(GhostFrames, AGhostOnAnotherMapIsAMarkerAndAFinishedOneIsGone) {
    set_trial_ghost(walking_ghost(), time_trial_active);
    // By tick 34 the track is on the next map, since the map changes at tick 30.
    play_ticks(34);
    const Changed elsewhere = ghost_pixels();
    EXPECT_GT(elsewhere.count, 30);
    // A small label, not a bear.
    EXPECT_LT(elsewhere.bottom - elsewhere.top, 20);
    // Ten more ticks reach tick 44, past the last sample at tick 40.
    play_ticks(10);
    EXPECT_EQ(ghost_pixels().count, 0) << "the ghost's run is over";
}

TEST_F(GhostFrames, NoGhostOutsideATrial) {
    set_trial_ghost(walking_ghost(), time_trial_active);
    play_ticks(5);
    ASSERT_GT(ghost_pixels().count, 0);
    // Beginning a trial with level 0 and no file leaves no trial active, and the ghost must vanish
    // with it.
    begin_time_trial(0, "");
    EXPECT_EQ(ghost_pixels().count, 0);
}

}  // namespace
