// The music: which track the game wants, the level's look deciding its
// track, the fades between tracks, the silence of the results screen and
// the music volume.
#include "game/music.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "records/game_status.h"
#include "level/map.h"
#include "shell/settings.h"
#include "tests/game/flow_fixture.h"

namespace {

class MusicTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        reset_music();
        settings = default_settings();
    }
    void TearDown() override {
        reset_music();
        settings = default_settings();
        FlowTest::TearDown();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) update_music();
    }
    void give_map_backgrounds(std::initializer_list<const char*> names) {
        current_map.backgrounds.clear();
        for (const char* name : names) {
            Background b;
            b.name = name;
            current_map.backgrounds.push_back(b);
        }
    }
};

}  // namespace

TEST_F(MusicTest, BackgroundPicturesNameTheirLook) {
    struct Case {
        const char* picture;
        MusicTrack track;
    };
    const Case cases[] = {
        {"hill_3.bmp", MusicTrack::meadow},     {"meadow_far.bmp", MusicTrack::meadow},
        {"cave.bmp", MusicTrack::cave},         {"cave_crystals.bmp", MusicTrack::cave},
        {"forest.bmp", MusicTrack::cave},       {"castle_towers.bmp", MusicTrack::castle},
        {"snow_hills.bmp", MusicTrack::castle}, {"clouds.bmp", MusicTrack::none},
        {"mountains.bmp", MusicTrack::none},    {"", MusicTrack::none},
        {"my_snow.bmp", MusicTrack::none},  // the look word starts the name
    };
    for (const Case& c : cases) EXPECT_EQ(track_for_background(c.picture), c.track) << c.picture;
}

TEST_F(MusicTest, TheFirstBackgroundThatNamesALookDecidesTheMapsTrack) {
    give_map_backgrounds({"clouds.bmp", "snow_hills.bmp", "hill_3.bmp"});
    EXPECT_EQ(track_for_current_map(), MusicTrack::castle);
    give_map_backgrounds({"mountains.bmp", "clouds.bmp"});
    EXPECT_EQ(track_for_current_map(), MusicTrack::meadow);
    give_map_backgrounds({});
    EXPECT_EQ(track_for_current_map(), MusicTrack::meadow);
}

TEST_F(MusicTest, EachStateWantsItsTrack) {
    music.level_track = MusicTrack::cave;
    struct Case {
        int32_t state;
        MusicTrack track;
    };
    for (Case c : {Case{STATE_TITLE, MusicTrack::title}, Case{STATE_INTRO, MusicTrack::cave},
                   Case{STATE_PLAYING, MusicTrack::cave}, Case{STATE_PAUSED, MusicTrack::cave},
                   Case{STATE_FINISHED, MusicTrack::none}}) {
        game.state = c.state;
        EXPECT_EQ(wanted_track(), c.track) << c.state;
    }
}

TEST_F(MusicTest, TheTitleFadesOutBeforeTheLevelsTrackFadesIn) {
    game.state = STATE_TITLE;
    ticks(1);
    EXPECT_EQ(music.playing, MusicTrack::title);  // from silence it starts at once
    ticks(MUSIC_FADE_TICKS + 10);
    EXPECT_EQ(music.fade, MUSIC_FADE_TICKS);
    EXPECT_EQ(music_loudness(), 160);  // the default music volume

    // A new game: the level's look is read from its start map.
    give_map_backgrounds({"forest.bmp"});
    choose_level_music();
    game.state = STATE_INTRO;
    ticks(1);
    EXPECT_EQ(music.level_track, MusicTrack::cave);
    EXPECT_EQ(music.playing, MusicTrack::title);  // still fading out
    ticks(MUSIC_FADE_TICKS - 1);
    EXPECT_EQ(music.fade, 0);
    EXPECT_EQ(music.playing, MusicTrack::title);
    ticks(1);
    EXPECT_EQ(music.playing, MusicTrack::cave);
    ticks(MUSIC_FADE_TICKS / 2);
    EXPECT_EQ(music.fade, MUSIC_FADE_TICKS / 2);
    EXPECT_EQ(music_loudness(), 80);
}

TEST_F(MusicTest, TheResultsAreSilentAndTheNextLevelStartsItsTrackAgain) {
    game.state = STATE_PLAYING;
    ticks(MUSIC_FADE_TICKS + 1);
    const int starts = music.starts;
    game.state = STATE_FINISHED;
    ticks(MUSIC_FADE_TICKS + 1);
    EXPECT_EQ(music.playing, MusicTrack::none);
    EXPECT_EQ(music_loudness(), 0);

    // Dying and restarting the same level keeps the track playing on.
    game.state = STATE_INTRO;
    ticks(MUSIC_FADE_TICKS + 1);
    EXPECT_EQ(music.playing, MusicTrack::meadow);
    EXPECT_EQ(music.starts, starts + 1);
    choose_level_music();  // restarted: same level, same track
    ticks(5);
    EXPECT_EQ(music.starts, starts + 1);
    EXPECT_EQ(music.fade, MUSIC_FADE_TICKS);
}

TEST_F(MusicTest, TheMusicVolumeScalesTheLoudness) {
    game.state = STATE_TITLE;
    ticks(MUSIC_FADE_TICKS + 1);
    struct Case {
        int volume;
        int loudness;
    };
    for (Case c : {Case{255, 255}, Case{100, 100}, Case{0, 0}, Case{999, 255}, Case{-3, 0}}) {
        settings.music_volume = c.volume;
        EXPECT_EQ(music_loudness(), c.loudness) << c.volume;
    }
}

TEST_F(MusicTest, ShippedTracksAreLoopsOfTwentyToFortySeconds) {
    load_music();
    for (MusicTrack t : {MusicTrack::title, MusicTrack::meadow, MusicTrack::cave, MusicTrack::castle}) {
        SCOPED_TRACE(track_name(t));
        SAMPLE* s = music_samples[static_cast<int>(t)];
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->freq, 22050);
        EXPECT_EQ(s->bits, 16);
        const double seconds = static_cast<double>(s->len) / s->freq;
        EXPECT_GE(seconds, 20.0);
        EXPECT_LE(seconds, 40.0);
    }
    free_music();
    for (SAMPLE* s : music_samples) EXPECT_EQ(s, nullptr);
}
