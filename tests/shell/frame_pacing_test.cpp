// Frames go to the display no more often than it refreshes, spread evenly
// over the ticks, and the first frame of a new display is always shown.
#include <algorithm>
#include <vector>

#include "shell/frame_pacing.h"
#include "tests/shell/shell_fixture.h"

namespace {

// The ticks (1..count) whose frames are shown.
std::vector<int> shown_ticks(FramePacing& pacing, int tick_rate, int count) {
    std::vector<int> shown;
    for (int tick = 1; tick <= count; ++tick)
        if (take_frame_turn(pacing, tick_rate)) shown.push_back(tick);
    return shown;
}

TEST(FramePacing, ShowsAsManyFramesAsTheDisplayRefreshesSpreadEvenly) {
    struct Case {
        int display_rate, tick_rate;
        int shown_in_a_second;  // of tick_rate ticks, after the first
        int longest_gap;        // in ticks between two shown frames
    } cases[] = {
        {0, 100, 60, 2},    // unknown display: 60 a second
        {60, 100, 60, 2},   // three of every five ticks
        {50, 100, 50, 2},   // every other tick
        {72, 100, 72, 2},   // the page-flipping rate
        {75, 100, 75, 2},
        {100, 100, 100, 1}, // every tick
        {144, 100, 100, 1}, // a fast display shows every tick, never more
        {60, 50, 50, 1},    // the game at half speed: every one of its ticks
        {30, 100, 30, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.display_rate << " Hz, " << c.tick_rate << " ticks a second");
        FramePacing pacing;
        set_display_rate(pacing, c.display_rate);
        EXPECT_TRUE(take_frame_turn(pacing, c.tick_rate)) << "the first frame of a display";
        // Several seconds: the share holds and never drifts.
        for (int second = 0; second < 3; ++second) {
            std::vector<int> shown = shown_ticks(pacing, c.tick_rate, c.tick_rate);
            EXPECT_EQ(static_cast<int>(shown.size()), c.shown_in_a_second) << "second " << second;
            int gap = 0;
            for (size_t i = 1; i < shown.size(); ++i) gap = std::max(gap, shown[i] - shown[i - 1]);
            EXPECT_LE(gap, c.longest_gap);
        }
    }
}

TEST(FramePacing, ANewDisplayShowsItsFirstFrameAtOnce) {
    FramePacing pacing;
    set_display_rate(pacing, 60);
    EXPECT_TRUE(take_frame_turn(pacing, 100));
    EXPECT_FALSE(take_frame_turn(pacing, 100));
    // The window became a full screen between two frames.
    set_display_rate(pacing, 60);
    EXPECT_TRUE(take_frame_turn(pacing, 100));
    // No tick rate known (no timer installed): the full rate.
    set_display_rate(pacing, 50);
    EXPECT_TRUE(take_frame_turn(pacing, 0));
    EXPECT_EQ(shown_ticks(pacing, 0, 100).size(), 50u);
}

}  // namespace
