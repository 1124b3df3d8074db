#pragma once
// A small world built in code for the gameplay tests: an empty map with
// whatever cells a test sets, the player, bears and items placed by hand,
// and every effect list emptied between tests. Samples are tiny silent
// buffers made here, so a test can see which sound an event asked for.
#include <allegro.h>
#include <gtest/gtest.h>

#include "actors/camera.h"
#include "actors/player.h"
#include "records/game_status.h"
#include "records/resources.h"
#include "records/sounds.h"
#include "gameplay/doors.h"
#include "gameplay/enemies.h"
#include "gameplay/items.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "gameplay/triggers.h"
#include "level/level.h"
#include "level/map.h"
#include "map/tiles.h"
#include "shell/input.h"

// Every sample the gameplay plays, replaced by a silent one for the test's
// length and put back afterwards.
class SoundSpy {
  public:
    SoundSpy();
    ~SoundSpy();

  private:
    static constexpr int COUNT = 22;
    SAMPLE** globals_[COUNT];
    SAMPLE* saved_[COUNT];
    SAMPLE* slots_[COUNT];
    SAMPLE* rock_saved_[ROCK_SAMPLE_COUNT + 1];
    std::vector<SAMPLE*> splat_saved_;
};

class GameplayTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    SoundSpy* sounds = nullptr;
};

void reset_world();
void set_cell(int cx, int cy, int32_t code);
// Cells [from, to] of a row get `code` (solid on every side by default).
void fill_row(int row, int from, int to, int32_t code = 11);
void fill_column(int column, int from, int to, int32_t code = 11);
// A bear of `kind` at (x, y) on `map`, counted as alive. The references the
// place_ helpers return stay valid for up to 64 of each.
Enemy& place_bear(int32_t kind, int x, int y, int map = 1);
PowerUp& place_item(int32_t kind, float x, float y, int map = 1);
Door& place_door(int number, int32_t type, int32_t solution = SOLUTION_NONE);
// Puts the player's box with its top-left at (x, y).
void put_player(float x, float y);
// Number of plays since the last call, and the last sample played.
int plays_since_last_look();
SAMPLE* last_sample();
