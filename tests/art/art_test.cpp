// The pictures must fit the way the game draws them: a bear picture that is
// a pixel too short floats above the floor, a lever that is too tall covers
// its panel, a menu entry that is too wide pushes its selection frame off the
// screen. These tests load the built pictures from the game folder and check
// each against the placement rule it serves.
#include <allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gameplay/enemy_types.h"
#include "support/gif_reader.h"
#include "tests/common/test_support.h"
#include "tools/pixel_art.h"

namespace {

constexpr int screen_w = 320;
constexpr int screen_h = 240;

struct Size {
    int w = -1;
    int h = -1;
};

Size picture_size(const std::string& rel) {
    start_headless_allegro();
    install_gif_format();
    std::string path = game_dir() + "/" + rel;
    BITMAP* bmp = load_bitmap(path.c_str(), nullptr);
    if (!bmp) return {};
    Size s{bmp->w, bmp->h};
    destroy_bitmap(bmp);
    return s;
}

// Every picture the game loads by a fixed name, and the map defaults for
// tiles, switches and backgrounds.
const char* const catalogue[] = {
    "images/bullett.gif",
    "images/holding_gun.gif",
    "images/bears/grizzo6-2.gif",
    "images/bears/grizzo6.gif",
    "images/bears/grizzo6-3.gif",
    "images/bears/grizzo6-duck.gif",
    "images/bears/grizzo_climb1.gif",
    "images/bears/grizzo_climb2.gif",
    "images/bears/grizzo6-in_air.gif",
    "images/effects/sparkle_particle_0.gif",
    "images/effects/sparkle_particle_1.gif",
    "images/effects/sparkle_particle_2.gif",
    "images/effects/sparkle_particle_3.gif",
    "images/bears/yellow_bear_1.gif",
    "images/bears/yellow_bear_2.gif",
    "images/bears/blue_bear_1.gif",
    "images/bears/blue_bear_2.gif",
    "images/bears/blue_bear_jump.gif",
    "images/bears/brown_bear_1.gif",
    "images/bears/brown_bear_2.gif",
    "images/items/heart.gif",
    "images/items/key.gif",
    "images/items/silver_key.gif",
    "images/items/small_jewel.gif",
    "images/items/medium_jewel.gif",
    "images/items/large_jewel.gif",
    "images/items/gun.gif",
    "images/items/turbo_jump.gif",
    "images/items/running_shoes.gif",
    "images/items/one_up.gif",
    "images/items/diamond.gif",
    "images/items/small_jewel_1.gif",
    "images/items/small_jewel_2.gif",
    "images/items/small_jewel_3.gif",
    "images/items/medium_jewel_1.gif",
    "images/items/medium_jewel_2.gif",
    "images/items/medium_jewel_3.gif",
    "images/items/large_jewel_1.gif",
    "images/items/large_jewel_2.gif",
    "images/items/large_jewel_3.gif",
    "images/items/diamond_1.gif",
    "images/items/diamond_2.gif",
    "images/items/diamond_3.gif",
    "images/bloody_bear.gif",
    "images/ops/life_icon.gif",
    "images/ops/stat_hearts.gif",
    "images/ops/stat_bground.gif",
    "images/ops/stat_bground_hearts.gif",
    "images/ops/ready_banner.gif",
    "images/ops/go_banner.gif",
    "images/ops/paused_banner.gif",
    "images/ops/title.gif",
    "images/ops/options.gif",
    "images/ops/new_game.gif",
    "images/ops/load_a_saved_game.gif",
    "images/ops/exit.gif",
    "images/ops/congradulations.gif",
    "images/ops/loading.gif",
    "images/doors/door_normal.gif",
    "images/doors/door_locked.gif",
    "images/doors/door_unlocked.gif",
    "images/doors/door_locked_silver.gif",
    "images/doors/door_unlocked_silver.gif",
    "images/doors/door_locked_secret.gif",
    "images/doors/door_unlocked_secret.gif",
    "images/doors/door_exit_only.gif",
    "images/trigger_on.gif",
    "images/trigger_off.gif",
    "images/on.gif",
    "images/off.gif",
    "images/switch_on.gif",
    "images/switch_off.gif",
    "images/tiles/stone12.bmp",
    "images/tiles/stone_broken.bmp",
    "images/tiles/stone_shard_1.bmp",
    "images/tiles/stone_shard_2.bmp",
    "images/tiles/stone_shard_3.bmp",
    "images/backgrounds/hill_3.bmp",
};

TEST(Art, EveryCataloguePictureLoads) {
    for (const char* rel : catalogue) {
        Size s = picture_size(rel);
        EXPECT_GT(s.w, 0) << rel << " is missing or unreadable";
    }
}

struct Rule {
    const char* what;
    std::vector<const char*> files;
    std::function<bool(Size)> fits;
};

// The player's box is 14 x 37 (25 ducking); the picture is drawn 4 pixels
// left of it with its top at the box's top, so 22 across keeps the bear
// centred and one row more than the box height puts the feet on the floor.
bool hero_standing(Size s) { return s.w == 22 && s.h == 38; }
bool hero_ducking(Size s) { return s.w == 22 && s.h == 26; }

TEST(Art, PicturesFitWhereTheGameDrawsThem) {
    Size hero = picture_size("images/bears/grizzo6-2.gif");
    Size stone = picture_size("images/tiles/stone12.bmp");
    Size hearts = picture_size("images/ops/stat_hearts.gif");
    const Rule rules[] = {
        {"hero pictures stand on the floor",
         {"images/bears/grizzo6-2.gif", "images/bears/grizzo6.gif", "images/bears/grizzo6-3.gif",
          "images/bears/grizzo6-in_air.gif", "images/bears/grizzo_climb1.gif", "images/bears/grizzo_climb2.gif"},
         hero_standing},
        {"the duck picture fills the ducking box", {"images/bears/grizzo6-duck.gif"}, hero_ducking},
        // Facing right the gun goes 1 pixel right of the bear, facing left
        // (mirrored) 11 - 4 = 7 pixels left of it: only a gun picture 6
        // pixels wider than the bear lands in the same paw both ways.
        {"the gun mirrors onto the same paw",
         {"images/holding_gun.gif"},
         [&](Size s) { return s.w == hero.w + 6 && 14 + s.h <= hero.h; }},
        {"doors cover two cells across and three down",
         {"images/doors/door_normal.gif", "images/doors/door_locked.gif", "images/doors/door_unlocked.gif",
          "images/doors/door_locked_silver.gif", "images/doors/door_unlocked_silver.gif",
          "images/doors/door_locked_secret.gif", "images/doors/door_unlocked_secret.gif",
          "images/doors/door_exit_only.gif"},
         [](Size s) { return s.w == 32 && s.h == 48; }},
        // Triggers are drawn 10 pixels above their cell.
        {"triggers stand on their cell",
         {"images/trigger_on.gif", "images/trigger_off.gif"},
         [](Size s) { return s.w == 16 && s.h == 26; }},
        // A lever image is the panel with 24 rows above it: the label at the
        // top, the lever from row 8.
        {"switch labels fit above the lever",
         {"images/on.gif", "images/off.gif"},
         [&](Size s) { return s.w <= stone.w && s.h <= 8; }},
        {"levers fit between label and panel",
         {"images/switch_on.gif", "images/switch_off.gif"},
         [&](Size s) { return s.w == stone.w && s.h <= 16; }},
        {"the switch panel and the breakable block fill a cell",
         {"images/tiles/stone12.bmp", "images/tiles/stone_broken.bmp"},
         [](Size s) { return s.w == 16 && s.h == 16; }},
        {"shards are smaller than a cell",
         {"images/tiles/stone_shard_1.bmp", "images/tiles/stone_shard_2.bmp", "images/tiles/stone_shard_3.bmp"},
         [](Size s) { return s.w <= 16 && s.h <= 16; }},
        // Hearts go 3 pixels right of their background, on the same row.
        {"the hearts background frames the hearts",
         {"images/ops/stat_bground_hearts.gif"},
         [&](Size s) { return s.w == hearts.w + 6 && s.h >= hearts.h; }},
        // Counter rows are 17 apart; the lowest row starts at x = 256.
        {"counter backgrounds stack and stay on screen",
         {"images/ops/stat_bground.gif"},
         [](Size s) { return s.h <= 17 && 256 + s.w <= screen_w; }},
        // The selection frame reaches w/2 + 223; entries are h + 5 apart from
        // y = 110 and the credit line starts at SCREEN_H - 17.
        {"menu entries and their frames stay on screen",
         {"images/ops/new_game.gif", "images/ops/load_a_saved_game.gif", "images/ops/options.gif",
          "images/ops/exit.gif"},
         [](Size s) { return s.w / 2 + 223 < screen_w && 3 * s.h + 125 + s.h + 2 < screen_h - 17; }},
        {"the title clears the menu",
         {"images/ops/title.gif"},
         [](Size s) { return s.w <= screen_w && 2 + s.h < 110 - 3; }},
        // The pause entries start at SCREEN_H/3 + 30.
        {"the paused banner clears the pause entries",
         {"images/ops/paused_banner.gif"},
         [](Size s) { return s.w <= screen_w && screen_h / 3 - 5 + s.h <= screen_h / 3 + 30; }},
        {"the congratulations banner is on screen",
         {"images/ops/congradulations.gif"},
         [](Size s) { return s.w <= screen_w && s.h <= screen_h / 3; }},
        {"ready and go fit the screen",
         {"images/ops/ready_banner.gif", "images/ops/go_banner.gif"},
         [](Size s) { return s.w <= screen_w && s.h <= screen_h; }},
        // Start-up prints status lines down to SCREEN_H - 44 (plus a text
        // row) and shows the loading picture under them.
        {"the loading picture clears the status lines",
         {"images/ops/loading.gif"},
         [](Size s) { return 10 + s.w <= screen_w && screen_h - s.h - 10 >= screen_h - 44 + 10; }},
    };
    for (const Rule& rule : rules)
        for (const char* file : rule.files) {
            Size s = picture_size(file);
            EXPECT_TRUE(s.w > 0 && rule.fits(s)) << rule.what << ": " << file << " is " << s.w << " x " << s.h;
        }
}

// Bears are drawn at their box's top-left corner and land with the box's
// bottom row just above the floor, so a picture one pixel larger than the
// box each way stands on the floor and fills the box.
TEST(Art, EnemyPicturesMatchTheirBoxes) {
    struct Look {
        EnemyLook look;
        std::vector<const char*> files;
    };
    const Look looks[] = {
        {LOOK_YELLOW, {"images/bears/yellow_bear_1.gif", "images/bears/yellow_bear_2.gif"}},
        {LOOK_BROWN, {"images/bears/brown_bear_1.gif", "images/bears/brown_bear_2.gif"}},
        {LOOK_BLUE,
         {"images/bears/blue_bear_1.gif", "images/bears/blue_bear_2.gif", "images/bears/blue_bear_jump.gif"}},
    };
    for (const EnemyKindSettings& kind : ENEMY_KINDS)
        for (const Look& look : looks) {
            if (look.look != kind.look) continue;
            for (const char* file : look.files) {
                Size s = picture_size(file);
                EXPECT_EQ(s.w, kind.width + 1) << kind.name << ": " << file;
                EXPECT_EQ(s.h, kind.height + 1) << kind.name << ": " << file;
            }
        }
}

// The shine frames replace the plain picture, centred the same way.
TEST(Art, ShineFramesMatchTheirItem) {
    for (const char* item : {"small_jewel", "medium_jewel", "large_jewel", "diamond"}) {
        Size plain = picture_size(std::string("images/items/") + item + ".gif");
        for (int frame = 1; frame <= 3; ++frame) {
            std::string file = std::string("images/items/") + item + "_" + std::to_string(frame) + ".gif";
            Size s = picture_size(file);
            EXPECT_TRUE(s.w == plain.w && s.h == plain.h) << file;
        }
    }
}

// Sprites are drawn on a 16-bit screen whose mask colour is magenta: any
// other colour that rounds to it in 5-6-5 bits would be punched out as a
// hole. Checked on every picture source.
TEST(Art, NoColourTurnsSeeThroughOnTheScreen) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(PAWBRAWL_SOURCE_DIR) / "data" / "images";
    int pictures = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().extension() != ".px") continue;
        pixel_art::Picture pic;
        std::string error;
        ASSERT_TRUE(pixel_art::read_picture(e.path().string(), pic, error)) << error;
        ++pictures;
        for (size_t i = 1; i < pic.palette.size(); ++i) {
            const pixel_art::Colour& c = pic.palette[i];
            bool becomes_mask = (c.r >> 3) == 31 && (c.g >> 2) == 0 && (c.b >> 3) == 31;
            EXPECT_FALSE(becomes_mask) << e.path() << " colour " << int(c.r) << "," << int(c.g) << "," << int(c.b);
        }
    }
    EXPECT_GT(pictures, 0);
}

// Every tile of the tile folder fills exactly one cell, except the shards,
// which fly about on their own.
TEST(Art, TilesAreOneCell) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(game_dir()) / "images" / "tiles";
    int tiles = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(root)) {
        std::string name = e.path().filename().string();
        if (e.path().extension() != ".bmp" || name.find("shard") != std::string::npos) continue;
        Size s = picture_size("images/tiles/" + name);
        EXPECT_TRUE(s.w == 16 && s.h == 16) << name << " is " << s.w << " x " << s.h;
        ++tiles;
    }
    EXPECT_GT(tiles, 0);
}

}  // namespace
