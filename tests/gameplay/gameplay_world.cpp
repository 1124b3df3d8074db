/*
 * Builds the small world the gameplay tests run in and takes it down again. SetUp resets the world
 * and then installs a SoundSpy, and TearDown deletes the spy before resetting once more, so each
 * test starts with emptied lists, a 40 by 20 map and silent samples in every sound global. The
 * place_ helpers append to level lists that reset_world reserved for 64 entries, which keeps the
 * returned references valid while a test adds up to that many of each. plays_seen, shared by the
 * spy, reset_world and plays_since_last_look, marks how many plays a test has already looked at.
 */
#include "tests/gameplay/gameplay_world.h"

#include <algorithm>

#include "game/lifetimes.h"

namespace {
// Value of last_played.count at the last look; plays_since_last_look reports the difference from
// it.
int plays_seen = 0;
}

SoundSpy::SoundSpy()
    : globals_{&pop_sample,
               &pause_sample,
               &enchant_sample,
               &unpause_sample,
               &one_up_sample,
               &pickup_key_sample,
               &use_key_sample,
               &pickup_coin_sample,
               &door_open_sample,
               &door_locked_sample,
               &ball_bounce_sample,
               &heart_sample,
               &jump_sample,
               &hurt_sample,
               &death_sample,
               &finish_sample,
               &menu_move_sample,
               &pickup_heart_sample,
               &pickup_silver_key_sample,
               &pickup_gun_sample,
               &pickup_turbo_sample,
               &pickup_shoes_sample} {
    for (int i = 0; i < COUNT; ++i) {
        saved_[i] = *globals_[i];
        // An 8-bit mono sample of 4 frames at 11025 Hz; each slot gets its own pointer, so
        // last_sample tells the sounds apart.
        slots_[i] = create_sample(8, 0, 11025, 4);
        *globals_[i] = slots_[i];
    }
    // The loop covers ROCK_SAMPLE_COUNT + 1 entries, and entry 0 is set to null.
    for (int i = 0; i <= ROCK_SAMPLE_COUNT; ++i) {
        rock_saved_[i] = rock_samples[i];
        rock_samples[i] = i == 0 ? nullptr : create_sample(8, 0, 11025, 4);
    }
    splat_saved_ = splat_samples;
    splat_samples.clear();
    for (int i = 0; i < 3; ++i) splat_samples.push_back(create_sample(8, 0, 11025, 4));
    // Plays made before the spy was installed are not counted.
    plays_seen = last_played.count;
}

SoundSpy::~SoundSpy() {
    for (int i = 0; i < COUNT; ++i) {
        *globals_[i] = saved_[i];
        destroy_sample(slots_[i]);
    }
    for (int i = 0; i <= ROCK_SAMPLE_COUNT; ++i) {
        // The check skips entry 0, which the constructor left null.
        if (rock_samples[i]) destroy_sample(rock_samples[i]);
        rock_samples[i] = rock_saved_[i];
    }
    for (SAMPLE* s : splat_samples) destroy_sample(s);
    splat_samples = splat_saved_;
    // Cleared so last_played does not point at the samples freed above.
    last_played = PlayedSample{};
}

void GameplayTest::SetUp() {
    reset_world();
    // Made after reset_world, which zeroes plays_seen, so the spy's count starts from the cleared
    // last_played.
    sounds = new SoundSpy();
}

void GameplayTest::TearDown() {
    delete sounds;
    sounds = nullptr;
    reset_world();
}

void reset_world() {
    reset_run();
    game.state = STATE_PLAYING;
    // Tests keep references to the bears, items and doors they place.
    level.enemies.reserve(64);
    level.power_ups.reserve(64);
    level.doors.reserve(64);
    // 40 by 20 cells of 16 pixels gives 640 by 320, the edges the tests check against.
    current_map.width = 40;
    current_map.height = 20;
    latches = InputLatches{};
    last_played = PlayedSample{};
    plays_seen = 0;
}

// Cells are indexed [column][row], x first.
void set_cell(int cx, int cy, int32_t code) { current_map.cells[cx][cy].boundary = code; }

void fill_row(int row, int from, int to, int32_t code) {
    for (int x = from; x <= to; ++x) set_cell(x, row, code);
}

void fill_column(int column, int from, int to, int32_t code) {
    for (int y = from; y <= to; ++y) set_cell(column, y, code);
}

Enemy& place_bear(int32_t kind, int x, int y, int map) {
    add_enemy(level, map, kind, x, y, false);
    // Counted as alive here because add_enemy is called directly rather than through level
    // loading.
    game.enemies_alive += 1;
    // The reference stays valid only while the list stays within the 64 entries reserved by
    // reset_world.
    return level.enemies.back();
}

PowerUp& place_item(int32_t kind, float x, float y, int map) {
    PowerUp item;
    item.map = map;
    item.x = x;
    item.y = y;
    item.kind = kind;
    level.power_ups.push_back(item);
    return level.power_ups.back();
}

Door& place_door(int number, int32_t type, int32_t solution) {
    Door door;
    door.number = number;
    door.type = type;
    door.solution = solution;
    level.doors.push_back(door);
    return level.doors.back();
}

void put_player(float x, float y) {
    player.x = x;
    player.y = y;
}

int plays_since_last_look() {
    // Reporting also moves the marker forward, so calling this once throws away any earlier plays.
    const int n = last_played.count - plays_seen;
    plays_seen = last_played.count;
    return n;
}

SAMPLE* last_sample() { return last_played.sample; }
