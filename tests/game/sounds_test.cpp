// The sound effects: volume, pan and frequency, and the random choices that
// never repeat one of the last two samples.
#include "records/sounds.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <vector>

#include "records/resources.h"
#include "tests/common/test_support.h"

namespace {

// Fixture that gives each test its own samples and clears every global sample pointer afterwards,
// so no test inherits another's sounds or choice memory.
class SoundTest : public ::testing::Test {
  protected:
    // Allegro is started headless before any sample is made. Then the choice memory and the record
    // of the last played sample are cleared, so each test starts with nothing remembered and
    // nothing played.
    void SetUp() override {
        start_headless_allegro();
        reset_sound_memory();
        last_played = PlayedSample{};
    }
    // Every sample this test made is destroyed, and then all global sample slots are emptied.
    // Without the second step a later test could find a pointer to a destroyed sample.
    void TearDown() override {
        for (SAMPLE* s : made) destroy_sample(s);
        for (SAMPLE*& s : rock_samples) s = nullptr;
        splat_samples.clear();
        pop_sample = ball_bounce_sample = use_key_sample = nullptr;
    }
    // Makes an 8-bit mono sample at 11025 Hz, 16 frames long. It is kept in `made` so TearDown
    // frees it.
    SAMPLE* make() {
        SAMPLE* s = create_sample(8, 0, 11025, 16);
        made.push_back(s);
        return s;
    }
    std::vector<SAMPLE*> made;
};

}  // namespace

// No samples are loaded here. Rock choices come from a fixed range of 1 to 10 and are checked
// across 2000 calls against both of the two picks before them.
TEST_F(SoundTest, RockChoicesNeverRepeatEitherOfTheLastTwo) {
    std::vector<int> picks;
    for (int i = 0; i < 2000; ++i) picks.push_back(choose_rock());
    for (size_t i = 0; i < picks.size(); ++i) {
        ASSERT_GE(picks[i], 1);
        ASSERT_LE(picks[i], 10);
        if (i >= 1) {
            ASSERT_NE(picks[i], picks[i - 1]);
        }
        if (i >= 2) {
            ASSERT_NE(picks[i], picks[i - 2]);
        }
    }
}

// With 8 splats loaded, the valid indices are 0 to 7. Each pick must differ from both of the
// previous two.
TEST_F(SoundTest, SplatChoicesNeverRepeatEitherOfTheLastTwo) {
    for (int i = 0; i < 8; ++i) splat_samples.push_back(make());
    std::vector<int> picks;
    for (int i = 0; i < 2000; ++i) picks.push_back(choose_splat());
    for (size_t i = 0; i < picks.size(); ++i) {
        ASSERT_GE(picks[i], 0);
        ASSERT_LT(picks[i], 8);
        if (i >= 1) {
            ASSERT_NE(picks[i], picks[i - 1]);
        }
        if (i >= 2) {
            ASSERT_NE(picks[i], picks[i - 2]);
        }
    }
}

// When there are too few samples to avoid both recent picks, the choice must still return. A
// repeat is accepted over looping forever.
TEST_F(SoundTest, FewSplatsStillEndTheChoice) {
    struct Case {
        int loaded;
        std::vector<int> picks;
    };
    // With none loaded each call gives -1. With one loaded the same index 0 comes back every time.
    // With two loaded the indices alternate, starting at 1.
    const Case cases[] = {
        {0, {-1, -1, -1}}, {1, {0, 0, 0}}, {2, {1, 0, 1, 0}},  // they take turns
    };
    for (const Case& c : cases) {
        // The memory is cleared for each case so every case starts from the same remembered state.
        reset_sound_memory();
        splat_samples.clear();
        for (int i = 0; i < c.loaded; ++i) splat_samples.push_back(make());
        for (size_t i = 0; i < c.picks.size(); ++i)
            EXPECT_EQ(choose_splat(), c.picks[i]) << c.loaded << " splats, call " << i;
    }
}

// With three splats and the last two excluded, only one index is left. Since 0+1+2 = 3, the pick
// is 3 - older - newer. For example, older 1 and newer 2 give 0.
TEST_F(SoundTest, WithThreeSplatsEachPickIsTheOneNotPlayedLast) {
    for (int i = 0; i < 3; ++i) splat_samples.push_back(make());
    int older = choose_splat();
    int newer = choose_splat();
    EXPECT_NE(older, 0);  // the memory starts at splat 0
    EXPECT_NE(older, newer);
    for (int i = 0; i < 20; ++i) {
        const int pick = choose_splat();
        EXPECT_EQ(pick, 3 - older - newer);
        older = newer;
        newer = pick;
    }
}

// Each effect has its own settings. The use-key sound plays at volume 196, centre pan 128 and
// frequency 1000. Pops play at volume 200 with a varying frequency. Splats play at full volume 255
// with a fixed frequency.
TEST_F(SoundTest, EffectsPlayWithTheirVolumePanAndFrequency) {
    pop_sample = make();
    use_key_sample = make();
    ball_bounce_sample = make();
    splat_samples = {make(), make(), make()};

    use_key_sound();
    EXPECT_EQ(last_played.sample, use_key_sample);
    EXPECT_EQ(last_played.volume, 196);
    EXPECT_EQ(last_played.pan, 128);
    EXPECT_EQ(last_played.frequency, 1000);

    // Fifty pops sample the random pitch, which must stay within 900 to 1100.
    for (int i = 0; i < 50; ++i) {
        pop_sound();
        ASSERT_EQ(last_played.volume, 200);
        ASSERT_GE(last_played.frequency, 900);
        ASSERT_LE(last_played.frequency, 1100);
    }

    splat_sound();
    EXPECT_EQ(last_played.volume, 255);
    EXPECT_EQ(last_played.frequency, 1000);
}

// Pan follows the bullet's x across a 320-pixel screen and is clamped to 0..255. For x = 160, 160
// * 255 / 320 = 127.5, which is truncated to 127. x = -40 clamps to 0 and x = 400 clamps to 255.
TEST_F(SoundTest, BouncesPanWithTheBulletsScreenPosition) {
    ball_bounce_sample = make();
    struct Case {
        float x;
        int pan;
    };
    for (Case c : {Case{0, 0}, Case{160, 127}, Case{320, 255}, Case{-40, 0}, Case{400, 255}}) {
        bounce_sound(c.x);
        EXPECT_EQ(last_played.pan, c.pan) << c.x;
        EXPECT_EQ(last_played.volume, 64);
    }
}

// Every sample slot is null here, so none of these calls may record a play.
TEST_F(SoundTest, AbsentSamplesPlayNothing) {
    rock_sound(100, 128, 1000);
    pop_sound();
    splat_sound();
    bounce_sound(10);
    EXPECT_EQ(last_played.count, 0);
}
