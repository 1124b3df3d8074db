/*
 * Gives each game sound a named function that picks its sample, volume, pan and pitch and hands
 * them to one play routine. That routine scales the volume by the sfx setting, records the call in
 * last_played and starts the sample. Pitch is either as recorded, varied with rand(), or stepped
 * through a fixed table for the player's own sounds. Rocks and splats are chosen so the same
 * sample does not come back at once; their pick history lives in globals that reset_sound_memory
 * returns to their start values.
 */
#include "records/sounds.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "records/resources.h"
#include "shell/platform.h"
#include "shell/settings.h"

// newer is the last rock chosen and older the one before it; starting at 1 and 0 means the first
// rock is drawn from 2 to 10, since 0 is never drawn.
int rock_pick_newer = 1;
int rock_pick_older = 0;
int splat_pick_newer = 0;
int splat_pick_older = 0;
int splat_last_pick = 0;
PlayedSample last_played;

namespace {

// Allegro's play_sample takes pan from 0 to 255 and a frequency where 1000 plays at the recorded
// pitch.
constexpr int CENTRE = 128;
constexpr int AS_RECORDED = 1000;
constexpr int LOUD = 200;
constexpr int QUIET = 64;
constexpr int SPLAT_VOLUME = 255;
constexpr int USE_KEY_VOLUME = 196;
constexpr int PICKUP_VOLUME = 150;  // item pick-ups that are heard over the play
constexpr int JUMP_VOLUME = 110;    // often heard, so kept below the rest
constexpr int HURT_VOLUME = 190;
constexpr int DEATH_VOLUME = 230;
constexpr int FINISH_VOLUME = 220;
constexpr int MENU_MOVE_VOLUME = 170;
constexpr int FULL_VOLUME = 255;

// 900 to 1100: the same sample never sounds quite the same twice.
int varied_frequency() { return 900 + std::rand() % 201; }

// The same idea for the player's own sounds, without drawing from rand():
// a jump must never change what the bears will do next.
int stepped_frequency() {
    static const int STEPS[] = {1000, 960, 1040, 980, 1020};
    static int next = 0;
    // next advances before it is read, so the first call gives 960, then 1040, 980, 1020, 1000 and
    // round again; jump and hurt share this one counter.
    next = (next + 1) % static_cast<int>(std::size(STEPS));
    return STEPS[next];
}

void play(const char* name, SAMPLE* sample, int volume, int pan, int frequency) {
    if (!sample) return;
    // For example, LOUD 200 at sfx_volume 128 gives 200*128/255 = 100 in integer division, and a
    // setting of 0 silences every sound.
    volume = volume * std::clamp(settings.sfx_volume, 0, FULL_VOLUME) / FULL_VOLUME;
    last_played.sample = sample;
    last_played.name = name;
    last_played.volume = volume;
    last_played.pan = pan;
    last_played.frequency = frequency;
    last_played.count += 1;
    play_sample(sample, volume, pan, frequency, 0);
}

}  // namespace

void pop_sound() { play("pop", pop_sample, LOUD, CENTRE, varied_frequency()); }
void reveal_sound() { play("reveal", enchant_sample, LOUD, CENTRE, AS_RECORDED); }
void pause_sound() { play("pause", pause_sample, LOUD, CENTRE, AS_RECORDED); }
void unpause_sound() { play("unpause", unpause_sample, LOUD, CENTRE, AS_RECORDED); }
void heart_sound() { play("heart", pickup_heart_sample, PICKUP_VOLUME, CENTRE, AS_RECORDED); }
void silver_key_sound() { play("silver_key", pickup_silver_key_sample, PICKUP_VOLUME, CENTRE, AS_RECORDED); }
void gun_sound() { play("gun", pickup_gun_sample, PICKUP_VOLUME, CENTRE, AS_RECORDED); }
void turbo_jump_sound() { play("turbo_jump", pickup_turbo_sample, PICKUP_VOLUME, CENTRE, AS_RECORDED); }
void shoes_sound() { play("shoes", pickup_shoes_sample, PICKUP_VOLUME, CENTRE, AS_RECORDED); }
void one_up_sound() { play("one_up", one_up_sample, QUIET, CENTRE, AS_RECORDED); }
void key_sound() { play("key", pickup_key_sample, QUIET, CENTRE, AS_RECORDED); }
void use_key_sound() { play("use_key", use_key_sample, USE_KEY_VOLUME, CENTRE, AS_RECORDED); }
void coin_sound() { play("coin", pickup_coin_sample, QUIET, CENTRE, AS_RECORDED); }
void door_locked_sound() { play("door_locked", door_locked_sample, QUIET, CENTRE, AS_RECORDED); }
void door_open_sound() { play("door_open", door_open_sample, QUIET, CENTRE, AS_RECORDED); }
void jump_sound() { play("jump", jump_sample, JUMP_VOLUME, CENTRE, stepped_frequency()); }
void hurt_sound() { play("hurt", hurt_sample, HURT_VOLUME, CENTRE, stepped_frequency()); }
void death_sound() { play("death", death_sample, DEATH_VOLUME, CENTRE, AS_RECORDED); }
void finish_sound() { play("finish", finish_sample, FINISH_VOLUME, CENTRE, AS_RECORDED); }
void menu_move_sound() { play("menu_move", menu_move_sample, MENU_MOVE_VOLUME, CENTRE, AS_RECORDED); }

// For example, x at half the screen width gives pan 127, and points past either edge clamp to 0 or
// 255.
void bounce_sound(float x) {
    // Worked out in floats: in whole numbers every x left of the right edge
    // would pan hard left.
    const int pan = std::clamp(static_cast<int>(x * 255.0f / SCREEN_WIDTH), 0, 255);
    play("bounce", ball_bounce_sample, QUIET, pan, varied_frequency());
}

int choose_rock() {
    // The loop ends because at most two of the ten numbers are excluded. The pick is made even
    // when that slot's sample is null, so the history also moves on for silent rocks.
    int n = 1 + std::rand() % ROCK_SAMPLE_COUNT;
    while (n == rock_pick_newer || n == rock_pick_older) n = 1 + std::rand() % ROCK_SAMPLE_COUNT;
    rock_pick_older = rock_pick_newer;
    rock_pick_newer = n;
    return n;
}

void rock_sound(int volume, int pan, int frequency) {
    const int n = choose_rock();
    play("rock", rock_samples[n], volume, pan, frequency);
}

int choose_splat() {
    const int count = static_cast<int>(splat_samples.size());
    // The shift comes before the empty check, so calls with no splats still age the history.
    splat_pick_older = splat_pick_newer;
    splat_pick_newer = splat_last_pick;
    if (count == 0) return -1;
    int i = 0;
    if (count >= 3) {
        // With three or more splats the two latest picks are rejected, which always leaves a
        // choice; with a single splat i stays 0.
        i = std::rand() % count;
        while (i == splat_pick_newer || i == splat_pick_older) i = std::rand() % count;
    } else if (count == 2) {
        // Only two splats: avoid the last one, so they alternate.
        i = splat_pick_newer == 0 ? 1 : 0;
    }
    splat_last_pick = i;
    return i;
}

void splat_sound() {
    const int i = choose_splat();
    if (i >= 0) play("splat", splat_samples[i], SPLAT_VOLUME, CENTRE, AS_RECORDED);
}

// Only the rock and splat history go back to their start values; stepped_frequency's counter and
// last_played are left as they are.
void reset_sound_memory() {
    rock_pick_newer = 1;
    rock_pick_older = 0;
    splat_pick_newer = 0;
    splat_pick_older = 0;
    splat_last_pick = 0;
}
