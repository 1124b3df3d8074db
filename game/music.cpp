#include "game/music.h"

#include <algorithm>
#include <cstring>

#include "records/game_status.h"
#include "level/level.h"
#include "shell/platform.h"
#include "shell/settings.h"

MusicPlayer music;
SAMPLE* music_samples[MUSIC_TRACK_COUNT] = {};

namespace {

constexpr int FULL_VOLUME = 255;
constexpr int CENTRE = 128;
constexpr int AS_RECORDED = 1000;

struct TrackFile {
    MusicTrack track;
    const char* name;
    const char* file;
};

const TrackFile TRACK_FILES[] = {
    {MusicTrack::title, "title", "music/title.wav"},
    {MusicTrack::meadow, "meadow", "music/meadow.wav"},
    {MusicTrack::cave, "cave", "music/cave.wav"},
    {MusicTrack::castle, "castle", "music/castle.wav"},
};

// The tracks a level may name; the title's is the title screen's alone.
constexpr MusicTrack LEVEL_TRACKS[] = {MusicTrack::meadow, MusicTrack::cave, MusicTrack::castle};
constexpr MusicTrack DEFAULT_LEVEL_TRACK = MusicTrack::meadow;

int index_of(MusicTrack track) { return static_cast<int>(track); }

SAMPLE* sample_of(MusicTrack track) { return music_samples[index_of(track)]; }

void start_track(MusicTrack track) {
    music.playing = track;
    music.fade = 0;
    if (track == MusicTrack::none) return;
    music.starts += 1;
    if (sound_present && sample_of(track)) play_sample(sample_of(track), 0, CENTRE, AS_RECORDED, 1);
}

void stop_track() {
    if (music.playing != MusicTrack::none && sound_present && sample_of(music.playing))
        stop_sample(sample_of(music.playing));
}

}  // namespace

MusicTrack track_named(const std::string& name) {
    for (MusicTrack t : LEVEL_TRACKS)
        if (name == track_name(t)) return t;
    return MusicTrack::none;
}

MusicTrack track_for_current_level() {
    const MusicTrack t = track_named(level.music);
    return t == MusicTrack::none ? DEFAULT_LEVEL_TRACK : t;
}

const char* track_name(MusicTrack track) {
    for (const TrackFile& f : TRACK_FILES)
        if (f.track == track) return f.name;
    return "none";
}

MusicTrack wanted_track() {
    switch (game.state) {
        case STATE_TITLE:
            return MusicTrack::title;
        case STATE_FINISHED:
            return MusicTrack::none;
        default:
            return music.level_track;
    }
}

int music_loudness() {
    const int volume = std::clamp(settings.music_volume, 0, FULL_VOLUME);
    return volume * music.fade / MUSIC_FADE_TICKS;
}

void choose_level_music() { music.level_track = track_for_current_level(); }

void update_music() {
    const MusicTrack wanted = wanted_track();
    if (music.playing == wanted) {
        if (wanted != MusicTrack::none) music.fade = std::min(MUSIC_FADE_TICKS, music.fade + 1);
    } else if (music.fade > 0) {
        music.fade -= 1;
    } else {
        stop_track();
        start_track(wanted);
    }
    if (music.playing != MusicTrack::none && sound_present && sample_of(music.playing))
        adjust_sample(sample_of(music.playing), music_loudness(), CENTRE, AS_RECORDED, 1);
}

void load_music() {
    for (const TrackFile& f : TRACK_FILES) {
        SAMPLE*& slot = music_samples[index_of(f.track)];
        if (!slot) slot = load_sample(resolve_data_path(f.file).c_str());
    }
}

void reset_music() {
    stop_track();
    music = MusicPlayer{};
}

void free_music() {
    reset_music();
    for (SAMPLE*& s : music_samples) {
        if (s) destroy_sample(s);
        s = nullptr;
    }
}
