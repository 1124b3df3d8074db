// The music: which track the game wants, the level's look (named in its
// file) deciding its track, the fades between tracks, the silence of the results screen and
// the music volume.
#include "game/music.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/level_flow.h"
#include "records/game_status.h"
#include "level/level.h"
#include "level/map.h"
#include "tests/common/test_support.h"
#include "shell/platform.h"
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

TEST_F(MusicTest, TheLevelFileNamesItsTrackWhateverItsBackgrounds) {
    struct Case {
        const char* params;  // level-wide lines
        MusicTrack track;
    };
    const Case cases[] = {
        {"music: castle\n", MusicTrack::castle},
        {"music: cave\n", MusicTrack::cave},
        {"music: meadow\n", MusicTrack::meadow},
        {"", MusicTrack::meadow},               // an older file names none
        {"music: jazz\n", MusicTrack::meadow},  // nor a track the game has
        {"music: title\n", MusicTrack::meadow},  // the title's is not a level's
    };
    for (const Case& c : cases) {
        Level lv;
        read_level_text(lv, std::string("[params]\ntitle: t\n") + c.params + "number of maps: 1\n");
        level = lv;
        // A cave picture behind a castle must not make it a cave.
        give_map_backgrounds({"cave.bmp", "forest.bmp"});
        choose_level_music();
        EXPECT_EQ(music.level_track, c.track) << c.params;
    }
}

// Every level of the campaign plays the music of the look its source
// includes: castles the castle's, caves the cave's.
TEST_F(MusicTest, EveryCampaignLevelPlaysItsLooksTrack) {
    const struct {
        const char* look;
        MusicTrack track;
    } looks[] = {{"meadow", MusicTrack::meadow},
                 {"cave", MusicTrack::cave},
                 {"castle", MusicTrack::castle},
                 {"snow", MusicTrack::castle}};
    const std::string sources = std::string(PAWBRAWL_SOURCE_DIR) + "/data/levels/";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sources)) {
        const std::string file = entry.path().filename().string();
        const size_t suffix = file.rfind(".lv2.lvl");
        if (suffix == std::string::npos) continue;
        const std::string source = read_file_bytes(entry.path().string());
        const size_t include = source.find("include ../parts/looks/");
        ASSERT_NE(include, std::string::npos) << file;
        const std::string look = source.substr(include + 23, source.find(".look", include) - include - 23);
        Level lv;
        read_level_text(lv, read_file_bytes(game_dir() + "/levels and maps/" + file.substr(0, suffix + 4)));
        level = lv;
        choose_level_music();
        bool known = false;
        for (const auto& l : looks)
            if (look == l.look) {
                known = true;
                EXPECT_EQ(track_name(music.level_track), std::string(track_name(l.track))) << file << " (" << look << ")";
            }
        EXPECT_TRUE(known) << file << " has the look " << look << " that this test does not know";
        checked += 1;
    }
    EXPECT_GT(checked, 0);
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

    // A new game: the level names its look's track.
    level.music = "cave";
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

// A run without sound keeps the music's state but never reads a track's
// file: going to the title and playing through the looks loads none.
TEST_F(MusicTest, WithoutSoundNoTrackIsRead) {
    free_music();
    ASSERT_FALSE(sound_present);
    exit_to_title();
    for (const char* look : {"meadow", "cave", "castle"}) {
        game.state = STATE_TITLE;
        ticks(MUSIC_FADE_TICKS + 1);
        level.music = look;
        choose_level_music();
        game.state = STATE_PLAYING;
        ticks(2 * MUSIC_FADE_TICKS + 2);
        EXPECT_EQ(std::string(track_name(music.playing)), look);
        EXPECT_EQ(music.fade, MUSIC_FADE_TICKS);
    }
    for (SAMPLE* s : music_samples) EXPECT_EQ(s, nullptr);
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
