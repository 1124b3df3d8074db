#pragma once
// The resource catalogue: every image, sample and the TrueType font the game
// uses, loaded in one pass (at start-up and again when going back to the
// title) and kept in named globals. A file that cannot be loaded leaves its
// pointer null; every use of a null image draws nothing, of a null sample
// plays nothing.
#include <allegro.h>

#include <vector>

struct TtfFont;

// --- Images -----------------------------------------------------------------
extern BITMAP* bullet_image;          // images/bullett.gif
extern BITMAP* holding_gun_image;     // images/holding_gun.gif
extern BITMAP* player_walk1_image;    // images/bears/grizzo6-2.gif (the player's first image)
extern BITMAP* player_walk2_image;    // images/bears/grizzo6.gif
extern BITMAP* player_walk3_image;    // images/bears/grizzo6-3.gif
extern BITMAP* player_duck_image;     // images/bears/grizzo6-duck.gif
extern BITMAP* sparkle_images[4];     // images/effects/sparkle_particle_0..3.gif
extern BITMAP* player_climb1_image;   // images/bears/grizzo_climb1.gif
extern BITMAP* player_climb2_image;   // images/bears/grizzo_climb2.gif
extern BITMAP* player_in_air_image;   // images/bears/grizzo6-in_air.gif
extern BITMAP* yellow_bear1_image;    // images/bears/yellow_bear_1.gif
extern BITMAP* yellow_bear2_image;    // images/bears/yellow_bear_2.gif
extern BITMAP* blue_bear1_image;      // images/bears/blue_bear_1.gif
extern BITMAP* blue_bear2_image;      // images/bears/blue_bear_2.gif
extern BITMAP* blue_bear_jump_image;  // images/bears/blue_bear_jump.gif
extern BITMAP* brown_bear1_image;     // images/bears/brown_bear_1.gif (also red bears)
extern BITMAP* brown_bear2_image;     // images/bears/brown_bear_2.gif

// Item images by kind 1..11 (index 0 unused): heart, key, silver key, small,
// medium and large jewel, gun, turbo jump, running shoes, one-up, diamond.
constexpr int ITEM_KIND_COUNT = 11;
extern BITMAP* item_images[ITEM_KIND_COUNT + 1];
// Named views of the item images (same bitmaps as item_images[kind]).
BITMAP* heart_image();
BITMAP* key_image();
BITMAP* silver_key_image();
BITMAP* small_jewel_image();
// The three shine frames of the shining kinds (small 4, medium 5, large 6
// jewels and the diamond 11), indexed [kind][frame 0..2]; null for the others.
extern BITMAP* item_shine_images[ITEM_KIND_COUNT + 1][3];

extern BITMAP* bloody_bear_image;          // images/bloody_bear.gif
extern BITMAP* life_icon_image;            // images/ops/life_icon.gif
extern BITMAP* stat_hearts_image;          // images/ops/stat_hearts.gif
extern BITMAP* stat_bground_image;         // images/ops/stat_bground.gif
extern BITMAP* stat_bground_hearts_image;  // images/ops/stat_bground_hearts.gif
extern BITMAP* ready_banner_image;         // images/ops/ready_banner.gif
extern BITMAP* go_banner_image;            // images/ops/go_banner.gif
extern BITMAP* paused_banner_image;        // images/ops/paused_banner.gif
extern BITMAP* title_image;                // images/ops/title.gif
extern BITMAP* options_image;              // images/ops/options.gif
extern BITMAP* new_game_image;             // images/ops/new_game.gif
extern BITMAP* load_game_image;            // images/ops/load_a_saved_game.gif
extern BITMAP* exit_image;                 // images/ops/exit.gif
extern BITMAP* congratulations_image;      // images/ops/congradulations.gif

// Door images by door type 1..8 (index 0 unused): normal, locked, unlocked,
// locked silver, unlocked silver, locked secret, unlocked secret, exit only.
constexpr int DOOR_TYPE_COUNT = 8;
extern BITMAP* door_images[DOOR_TYPE_COUNT + 1];

extern BITMAP* trigger_on_image;   // images/trigger_on.gif
extern BITMAP* trigger_off_image;  // images/trigger_off.gif

// --- Samples ----------------------------------------------------------------
constexpr int ROCK_SAMPLE_COUNT = 10;
extern SAMPLE* rock_samples[ROCK_SAMPLE_COUNT + 1];  // sounds/iso_rock_1..10.wav at 1..10
extern std::vector<SAMPLE*> splat_samples;           // those of sounds/splat1..8.wav that loaded
extern SAMPLE* pop_sample;                           // sounds/pop.wav
extern SAMPLE* pause_sample;                         // sounds/pause.wav
extern SAMPLE* enchant_sample;                       // sounds/enchant.wav
extern SAMPLE* unpause_sample;                       // sounds/unpause.wav
extern SAMPLE* one_up_sample;                        // sounds/1-up.wav
extern SAMPLE* pickup_key_sample;                    // sounds/pickup_key.wav
extern SAMPLE* use_key_sample;                       // sounds/use_key.wav
extern SAMPLE* pickup_coin_sample;                   // sounds/pickup_coin.wav
extern SAMPLE* door_open_sample;                     // sounds/door_open.wav
extern SAMPLE* door_locked_sample;                   // sounds/door_locked.wav
extern SAMPLE* ball_bounce_sample;                   // sounds/ball_bounce.wav
extern SAMPLE* heart_sample;                         // sounds/crappy_heart_sound.wav
extern SAMPLE* jump_sample;                          // sounds/jump.wav
extern SAMPLE* hurt_sample;                          // sounds/hurt.wav
extern SAMPLE* death_sample;                         // sounds/death.wav
extern SAMPLE* finish_sample;                        // sounds/finish.wav
extern SAMPLE* menu_move_sample;                     // sounds/menu_move.wav
extern SAMPLE* pickup_heart_sample;                  // sounds/pickup_heart.wav
extern SAMPLE* pickup_silver_key_sample;             // sounds/pickup_silver_key.wav
extern SAMPLE* pickup_gun_sample;                    // sounds/pickup_gun.wav
extern SAMPLE* pickup_turbo_sample;                  // sounds/pickup_turbo.wav
extern SAMPLE* pickup_shoes_sample;                  // sounds/pickup_shoes.wav

// --- Font -------------------------------------------------------------------
// fonts/arialbd.ttf, size 18 after loading; null when it could not be opened.
extern TtfFont* hud_font;

// Loads every image and sample in order, then the font. Anything loaded
// before is freed first, so calling it again (back to the title) never leaks;
// whatever still points at the old pictures (the sparkles) must be gone by then.
// Going to the title (exit_to_title, game/level_flow.h) calls it and then
// loads the music, the world and the title level.
void load_catalogue();

// Destroys every image and sample, empties the splat list and closes
// hud_font. Safe to call twice.
void free_catalogue();
