#include "game/music.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "records/game_status.h"
#include "level/level.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "shell/waits.h"
#include "support/wav_reader.h"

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

// Tracks whose file was read (or found missing) already: a missing one is
// not looked for again on every start.
bool load_tried[MUSIC_TRACK_COUNT] = {};
// Whether the playing track's sample is sounding on the sound driver.
bool sounding = false;

const char* file_of(MusicTrack track) {
    for (const TrackFile& f : TRACK_FILES)
        if (f.track == track) return f.file;
    return nullptr;
}

// The track's sample, read from its file the first time it is wanted. A
// damaged file is refused with the reason (once) and the track stays silent.
SAMPLE* loaded_sample(MusicTrack track) {
    const int i = index_of(track);
    const char* file = file_of(track);
    if (!music_samples[i] && !load_tried[i] && file) {
        std::string problem;
        music_samples[i] = read_wav_sample(resolve_data_path(file), problem);
        if (!problem.empty()) show_alert(std::string("\"") + file + "\": " + problem);
    }
    load_tried[i] = true;
    return music_samples[i];
}

// The playing track starts sounding once it can be heard: only then is its
// file read, so a run without sound, or with the music turned off, never
// reads one. It starts from its beginning and loops.
void sound_playing_track() {
    if (sounding || music.playing == MusicTrack::none || !sound_present || settings.music_volume <= 0) return;
    SAMPLE* sample = loaded_sample(music.playing);
    if (!sample) return;
    play_sample(sample, 0, CENTRE, AS_RECORDED, 1);
    sounding = true;
}

void start_track(MusicTrack track) {
    music.playing = track;
    music.fade = 0;
    if (track == MusicTrack::none) return;
    music.starts += 1;
    sound_playing_track();
}

void stop_track() {
    if (sounding && sound_present && music_samples[index_of(music.playing)])
        stop_sample(music_samples[index_of(music.playing)]);
    sounding = false;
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
    sound_playing_track();
    if (sounding && sound_present)
        adjust_sample(music_samples[index_of(music.playing)], music_loudness(), CENTRE, AS_RECORDED, 1);
}

void load_music() {
    for (const TrackFile& f : TRACK_FILES) loaded_sample(f.track);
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
    for (bool& tried : load_tried) tried = false;
}
