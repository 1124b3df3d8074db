/*
 * Defines the catalogue's globals and fills them from tables that pair each global's address with
 * a data file, so loading, freeing and the order of both come from the same lists. load_catalogue
 * first releases everything, then walks the image and sample tables in a fixed order, then the
 * splat sounds, then the font. release_files walks the same groups in the same order, destroying
 * what is there and nulling every slot. Samples pass through a WAV check that alerts on a refused
 * file. Splats are kept only when they load, so splat_samples may hold fewer than the eight
 * listed.
 */
#include "records/resources.h"

#include <string>

#include "shell/platform.h"
#include "shell/waits.h"
#include "support/ttf.h"
#include "support/wav_reader.h"

BITMAP* bullet_image = nullptr;
BITMAP* holding_gun_image = nullptr;
BITMAP* player_walk1_image = nullptr;
BITMAP* player_walk2_image = nullptr;
BITMAP* player_walk3_image = nullptr;
BITMAP* player_duck_image = nullptr;
BITMAP* sparkle_images[4] = {};
BITMAP* player_climb1_image = nullptr;
BITMAP* player_climb2_image = nullptr;
BITMAP* player_in_air_image = nullptr;
BITMAP* yellow_bear1_image = nullptr;
BITMAP* yellow_bear2_image = nullptr;
BITMAP* blue_bear1_image = nullptr;
BITMAP* blue_bear2_image = nullptr;
BITMAP* blue_bear_jump_image = nullptr;
BITMAP* brown_bear1_image = nullptr;
BITMAP* brown_bear2_image = nullptr;
// Zero-initialised, so index 0 and any kind the load tables leave out stay null.
BITMAP* item_images[ITEM_KIND_COUNT + 1] = {};
// The load table gives frames only to rows 4, 5, 6 and 11; every other row stays null, and release
// never touches those rows.
BITMAP* item_shine_images[ITEM_KIND_COUNT + 1][3] = {};
BITMAP* bloody_bear_image = nullptr;
BITMAP* life_icon_image = nullptr;
BITMAP* stat_hearts_image = nullptr;
BITMAP* stat_bground_image = nullptr;
BITMAP* stat_bground_hearts_image = nullptr;
BITMAP* ready_banner_image = nullptr;
BITMAP* go_banner_image = nullptr;
BITMAP* paused_banner_image = nullptr;
BITMAP* title_image = nullptr;
BITMAP* options_image = nullptr;
BITMAP* new_game_image = nullptr;
BITMAP* load_game_image = nullptr;
BITMAP* exit_image = nullptr;
BITMAP* congratulations_image = nullptr;
BITMAP* door_images[DOOR_TYPE_COUNT + 1] = {};
BITMAP* trigger_on_image = nullptr;
BITMAP* trigger_off_image = nullptr;

SAMPLE* rock_samples[ROCK_SAMPLE_COUNT + 1] = {};
std::vector<SAMPLE*> splat_samples;
SAMPLE* pop_sample = nullptr;
SAMPLE* pause_sample = nullptr;
SAMPLE* enchant_sample = nullptr;
SAMPLE* unpause_sample = nullptr;
SAMPLE* one_up_sample = nullptr;
SAMPLE* pickup_key_sample = nullptr;
SAMPLE* use_key_sample = nullptr;
SAMPLE* pickup_coin_sample = nullptr;
SAMPLE* door_open_sample = nullptr;
SAMPLE* door_locked_sample = nullptr;
SAMPLE* ball_bounce_sample = nullptr;
SAMPLE* heart_sample = nullptr;
SAMPLE* jump_sample = nullptr;
SAMPLE* hurt_sample = nullptr;
SAMPLE* death_sample = nullptr;
SAMPLE* finish_sample = nullptr;
SAMPLE* menu_move_sample = nullptr;
SAMPLE* pickup_heart_sample = nullptr;
SAMPLE* pickup_silver_key_sample = nullptr;
SAMPLE* pickup_gun_sample = nullptr;
SAMPLE* pickup_turbo_sample = nullptr;
SAMPLE* pickup_shoes_sample = nullptr;

TtfFont* hud_font = nullptr;

// Each reads the array at call time, so it returns null before load_catalogue or after
// free_catalogue; indices 1 to 4 match the heart, key, silver key and small jewel rows of the load
// table.
BITMAP* heart_image() { return item_images[1]; }
BITMAP* key_image() { return item_images[2]; }
BITMAP* silver_key_image() { return item_images[3]; }
BITMAP* small_jewel_image() { return item_images[4]; }

namespace {

constexpr int HUD_FONT_SIZE = 18;
constexpr const char* FONT_FILE = "fonts/arialbd.ttf";

// Pairs the address of a catalogue global with its file, so one table serves loading (writing
// through slot) and freeing (destroying and nulling through it).
struct ImageFile {
    BITMAP** slot;
    const char* file;
};

// The sample counterpart of ImageFile, walked by load_samples and free_samples.
struct SampleFile {
    SAMPLE** slot;
    const char* file;
};

// Images, in load order (groups between the sample groups below).
const ImageFile PLAYER_AND_ENEMY_IMAGES[] = {
    {&bullet_image, "images/bullett.gif"},
    {&holding_gun_image, "images/holding_gun.gif"},
    {&player_walk1_image, "images/bears/grizzo6-2.gif"},
    {&player_walk2_image, "images/bears/grizzo6.gif"},
    {&player_walk3_image, "images/bears/grizzo6-3.gif"},
    {&player_duck_image, "images/bears/grizzo6-duck.gif"},
    {&sparkle_images[0], "images/effects/sparkle_particle_0.gif"},
    {&sparkle_images[1], "images/effects/sparkle_particle_1.gif"},
    {&sparkle_images[2], "images/effects/sparkle_particle_2.gif"},
    {&sparkle_images[3], "images/effects/sparkle_particle_3.gif"},
    {&player_climb1_image, "images/bears/grizzo_climb1.gif"},
    {&player_climb2_image, "images/bears/grizzo_climb2.gif"},
    {&player_in_air_image, "images/bears/grizzo6-in_air.gif"},
    {&yellow_bear1_image, "images/bears/yellow_bear_1.gif"},
    {&yellow_bear2_image, "images/bears/yellow_bear_2.gif"},
    {&blue_bear1_image, "images/bears/blue_bear_1.gif"},
    {&blue_bear2_image, "images/bears/blue_bear_2.gif"},
    {&blue_bear_jump_image, "images/bears/blue_bear_jump.gif"},
    {&brown_bear1_image, "images/bears/brown_bear_1.gif"},
    {&brown_bear2_image, "images/bears/brown_bear_2.gif"},
    {&item_images[1], "images/items/heart.gif"},
    {&item_images[2], "images/items/key.gif"},
    {&item_images[3], "images/items/silver_key.gif"},
    {&item_images[4], "images/items/small_jewel.gif"},
    {&item_images[5], "images/items/medium_jewel.gif"},
    {&item_images[6], "images/items/large_jewel.gif"},
    {&item_images[7], "images/items/gun.gif"},
    {&item_images[8], "images/items/turbo_jump.gif"},
    {&item_images[9], "images/items/running_shoes.gif"},
    {&item_images[10], "images/items/one_up.gif"},
    {&item_images[11], "images/items/diamond.gif"},
    {&item_shine_images[4][0], "images/items/small_jewel_1.gif"},
    {&item_shine_images[4][1], "images/items/small_jewel_2.gif"},
    {&item_shine_images[4][2], "images/items/small_jewel_3.gif"},
    {&item_shine_images[5][0], "images/items/medium_jewel_1.gif"},
    {&item_shine_images[5][1], "images/items/medium_jewel_2.gif"},
    {&item_shine_images[5][2], "images/items/medium_jewel_3.gif"},
    {&item_shine_images[6][0], "images/items/large_jewel_1.gif"},
    {&item_shine_images[6][1], "images/items/large_jewel_2.gif"},
    {&item_shine_images[6][2], "images/items/large_jewel_3.gif"},
    {&item_shine_images[11][0], "images/items/diamond_1.gif"},
    {&item_shine_images[11][1], "images/items/diamond_2.gif"},
    {&item_shine_images[11][2], "images/items/diamond_3.gif"},
    {&bloody_bear_image, "images/bloody_bear.gif"},
    {&life_icon_image, "images/ops/life_icon.gif"},
    {&stat_hearts_image, "images/ops/stat_hearts.gif"},
    {&stat_bground_image, "images/ops/stat_bground.gif"},
    {&stat_bground_hearts_image, "images/ops/stat_bground_hearts.gif"},
    {&ready_banner_image, "images/ops/ready_banner.gif"},
    {&go_banner_image, "images/ops/go_banner.gif"},
    {&paused_banner_image, "images/ops/paused_banner.gif"},
};

const ImageFile TITLE_IMAGES[] = {
    {&title_image, "images/ops/title.gif"},       {&options_image, "images/ops/options.gif"},
    {&new_game_image, "images/ops/new_game.gif"}, {&load_game_image, "images/ops/load_a_saved_game.gif"},
    {&exit_image, "images/ops/exit.gif"},
};

// Filled from index 1, so the slot number equals the number choose_rock in sounds.cpp draws from 1
// to ROCK_SAMPLE_COUNT; index 0 stays null.
const SampleFile ROCK_SAMPLES[] = {
    {&rock_samples[1], "sounds/iso_rock_1.wav"}, {&rock_samples[2], "sounds/iso_rock_2.wav"},
    {&rock_samples[3], "sounds/iso_rock_3.wav"}, {&rock_samples[4], "sounds/iso_rock_4.wav"},
    {&rock_samples[5], "sounds/iso_rock_5.wav"}, {&rock_samples[6], "sounds/iso_rock_6.wav"},
    {&rock_samples[7], "sounds/iso_rock_7.wav"}, {&rock_samples[8], "sounds/iso_rock_8.wav"},
    {&rock_samples[9], "sounds/iso_rock_9.wav"}, {&rock_samples[10], "sounds/iso_rock_10.wav"},
};

// The congratulations image sits in the door group, so it is loaded and freed together with the
// doors.
const ImageFile DOOR_IMAGES[] = {
    {&congratulations_image, "images/ops/congradulations.gif"},
    {&door_images[1], "images/doors/door_normal.gif"},
    {&door_images[2], "images/doors/door_locked.gif"},
    {&door_images[3], "images/doors/door_unlocked.gif"},
    {&door_images[4], "images/doors/door_locked_silver.gif"},
    {&door_images[5], "images/doors/door_unlocked_silver.gif"},
    {&door_images[6], "images/doors/door_locked_secret.gif"},
    {&door_images[7], "images/doors/door_unlocked_secret.gif"},
    {&door_images[8], "images/doors/door_exit_only.gif"},
};

// Plain paths rather than slots: a splat is pushed onto splat_samples only when it loads, so a
// missing file leaves no gap in the indices.
constexpr const char* SPLAT_FILES[] = {
    "sounds/splat1.wav", "sounds/splat2.wav", "sounds/splat3.wav", "sounds/splat4.wav",
    "sounds/splat5.wav", "sounds/splat6.wav", "sounds/splat7.wav", "sounds/splat8.wav",
};

const ImageFile TRIGGER_IMAGES[] = {
    {&trigger_on_image, "images/trigger_on.gif"},
    {&trigger_off_image, "images/trigger_off.gif"},
};

const SampleFile EFFECT_SAMPLES[] = {
    {&pop_sample, "sounds/pop.wav"},
    {&pause_sample, "sounds/pause.wav"},
    {&enchant_sample, "sounds/enchant.wav"},
    {&unpause_sample, "sounds/unpause.wav"},
    {&one_up_sample, "sounds/1-up.wav"},
    {&pickup_key_sample, "sounds/pickup_key.wav"},
    {&use_key_sample, "sounds/use_key.wav"},
    {&pickup_coin_sample, "sounds/pickup_coin.wav"},
    {&door_open_sample, "sounds/door_open.wav"},
    {&door_locked_sample, "sounds/door_locked.wav"},
    {&ball_bounce_sample, "sounds/ball_bounce.wav"},
    {&heart_sample, "sounds/crappy_heart_sound.wav"},
};

// The player's own moments and the pick-ups that each have a sound of their own.
const SampleFile PLAYER_SAMPLES[] = {
    {&jump_sample, "sounds/jump.wav"},
    {&hurt_sample, "sounds/hurt.wav"},
    {&death_sample, "sounds/death.wav"},
    {&finish_sample, "sounds/finish.wav"},
    {&menu_move_sample, "sounds/menu_move.wav"},
    {&pickup_heart_sample, "sounds/pickup_heart.wav"},
    {&pickup_silver_key_sample, "sounds/pickup_silver_key.wav"},
    {&pickup_gun_sample, "sounds/pickup_gun.wav"},
    {&pickup_turbo_sample, "sounds/pickup_turbo.wav"},
    {&pickup_shoes_sample, "sounds/pickup_shoes.wav"},
};

// N is deduced from the table, so a row added to any table needs no count changed anywhere else.
template <size_t N>
void load_images(const ImageFile (&files)[N]) {
    // Each slot is overwritten without being freed first; load_catalogue relies on release_files
    // having run before this.
    for (const ImageFile& f : files) *f.slot = load_image(f.file);
}

// The sound read in one pass once the WAV passed its check; a refused sound
// is told and stays silent.
SAMPLE* load_checked_sample(const char* file, bool* refused = nullptr) {
    // problem comes back non-empty when the WAV check refuses the file; the alert puts the quoted
    // file name before that text, and whatever sample was read is still returned.
    std::string problem;
    SAMPLE* sample = read_wav_sample(resolve_data_path(file), problem);
    // refused is optional: only load_splats asks for it, to tell a refused file from one that
    // simply gave no sample.
    if (refused) *refused = !problem.empty();
    if (!problem.empty()) show_alert(std::string("\"") + file + "\": " + problem);
    return sample;
}

template <size_t N>
void load_samples(const SampleFile (&files)[N]) {
    for (const SampleFile& f : files) *f.slot = load_checked_sample(f.file);
}

template <size_t N>
void free_images(const ImageFile (&files)[N]) {
    for (const ImageFile& f : files) {
        // Destroying only non-null slots lets release run when nothing, or only part, was loaded;
        // nulling afterwards makes a second release do nothing and leaves no pointer to a
        // destroyed bitmap.
        if (*f.slot) destroy_bitmap(*f.slot);
        *f.slot = nullptr;
    }
}

template <size_t N>
void free_samples(const SampleFile (&files)[N]) {
    for (const SampleFile& f : files) {
        if (*f.slot) destroy_sample(*f.slot);
        *f.slot = nullptr;
    }
}

// splat_samples ends up dense, indices 0 to count-1 in table order of the files that loaded;
// choose_splat in sounds.cpp picks by that index.
void load_splats() {
    for (const char* file : SPLAT_FILES) {
        bool refused = false;
        SAMPLE* s = load_checked_sample(file, &refused);
        if (s) {
            splat_samples.push_back(s);
        } else if (!refused) {
            // A refused file was already alerted by load_checked_sample, so this box appears only
            // for a file that gave no sample without a stated problem.
            message_box("No Sample: %s", file);
        }
    }
}

void load_font() {
    hud_font = ttf_load_font(resolve_data_path(FONT_FILE).c_str());
    if (!hud_font) {
        // The early return skips ttf_set_size, so the size is set only on a font that opened.
        message_box("Cannot load the font");
        return;
    }
    ttf_set_size(hud_font, HUD_FONT_SIZE);
}

// Every image, sample and the font; the tile set is left to its map.
void release_files() {
    free_images(PLAYER_AND_ENEMY_IMAGES);
    free_images(TITLE_IMAGES);
    free_samples(ROCK_SAMPLES);
    free_images(DOOR_IMAGES);
    // No null check is needed, because load_splats pushes only non-null samples. The clear matters
    // because load_splats appends, so a second catalogue load would otherwise keep stale entries.
    for (SAMPLE* s : splat_samples) destroy_sample(s);
    splat_samples.clear();
    free_images(TRIGGER_IMAGES);
    free_samples(EFFECT_SAMPLES);
    free_samples(PLAYER_SAMPLES);
    if (hud_font) ttf_destroy_font(hud_font);
    hud_font = nullptr;
}

}  // namespace

void load_catalogue() {
    // A second load (back to the title) replaces the first: the old copies go first.
    release_files();

    load_images(PLAYER_AND_ENEMY_IMAGES);
    load_images(TITLE_IMAGES);
    load_samples(ROCK_SAMPLES);
    load_images(DOOR_IMAGES);
    load_splats();
    load_images(TRIGGER_IMAGES);
    load_samples(EFFECT_SAMPLES);
    load_samples(PLAYER_SAMPLES);
    load_font();
}

// Also nulls hud_font and every slot, so a later load_catalogue starts from empty.
void free_catalogue() { release_files(); }
