#pragma once
// The music: one looping track for the title and one for each look of the
// levels, faded out and in whenever the wanted track changes, silent on the
// results screen. Each look names its track ("music: castle" in its look
// file) and the level file carries that name, so a castle plays the castle's
// music whatever its backgrounds are. Headless runs keep the same state but
// never touch the sound driver.
#include <allegro.h>

#include <string>

enum class MusicTrack { none, title, meadow, cave, castle };
constexpr int MUSIC_TRACK_COUNT = 5;  // none included, so a track is its own index

// Ticks a fade out (or in) takes.
constexpr int MUSIC_FADE_TICKS = 60;

struct MusicPlayer {
    MusicTrack playing = MusicTrack::none;        // the track started last (silent when none)
    int fade = 0;                                 // 0 (silent) .. MUSIC_FADE_TICKS (full)
    MusicTrack level_track = MusicTrack::meadow;  // the look of the level loaded last
    int starts = 0;                               // tracks started so far (for tests and dumps)
};

extern MusicPlayer music;
extern SAMPLE* music_samples[MUSIC_TRACK_COUNT];  // music/<track>.wav once read, null for none

// The level track a level file names ("castle" -> castle); none for a name
// that is no level track (the title's music is not one).
MusicTrack track_named(const std::string& name);
// The track of the level in play: the one its file names, the meadow's when
// it names none or one the game does not have.
MusicTrack track_for_current_level();
const char* track_name(MusicTrack track);

// The track the game wants now: the title's on the title screen, none while
// the level's results show, else the level's own.
MusicTrack wanted_track();

// A level has just been loaded: its file decides its track.
void choose_level_music();

// One tick: fades towards the wanted track and sets the loudness from
// settings.music_volume.
void update_music();

// The loudness 0-255 the playing track has at this fade and music volume.
int music_loudness();

// A track's file is read when the track first sounds (never headless, nor
// while the music volume is 0). load_music reads every file not read yet at
// once (a missing one stays silent); free_music frees them all and forgets
// which were read. Both are safe to call more than once.
void load_music();
void free_music();
// Stops whatever plays and forgets the state (tests, shutdown).
void reset_music();
