// Boundary codes, switches and levers, and building the tile set.
#include <allegro.h>
#include <sys/stat.h>

#include "records/game_status.h"
#include "records/resources.h"
#include "level/level.h"
#include "shell/platform.h"
#include "support/ttf.h"
#include "tests/common/test_support.h"
#include "tests/playfield/playfield_fixture.h"

namespace {

// Builds a Switch with only its number and on state set; every other field keeps what a
// default-constructed Switch holds.
Switch make_switch(int number, bool on) {
    Switch s;
    s.number = number;
    s.on = on;
    return s;
}

// Makes a one-colour bitmap at 16 bits regardless of the screen depth, so pixel reads can be
// compared against rgb() below. The caller owns it and must call destroy_bitmap on it.
BITMAP* filled(int w, int h, int r, int g, int b) {
    BITMAP* bmp = create_bitmap_ex(16, w, h);
    clear_to_color(bmp, makecol_depth(16, r, g, b));
    return bmp;
}

// Packs a colour at depth 16, the same way filled() does, so getpixel results on these bitmaps
// compare equal.
int rgb(int r, int g, int b) { return makecol_depth(16, r, g, b); }
// The 16-bit mask colour, which the pixel checks expect wherever a picture is see-through.
const int MASK = MASK_COLOR_16;

}  // namespace

TEST(TileCodes, EdgeTestsFollowTheCodeTable) {
    struct Case {
        int32_t code;
        bool top, bottom, left, right;
    };
    // Codes 0 to 20 are checked one by one. The larger codes probe the two ends of ranges: 200000
    // and 209998 are solid on every side while 209999 is not, and 400000 through 499998 are solid
    // while 499999 is not. Negative codes and 800000-range codes give no solid side.
    const Case cases[] = {
        {0, false, false, false, false},      {1, true, false, false, false},
        {2, false, false, false, true},       {3, false, true, false, false},
        {4, false, false, true, false},       {5, true, false, false, true},
        {6, false, true, false, true},        {7, false, true, true, false},
        {8, true, false, true, false},        {9, true, true, false, false},
        {10, false, false, true, true},       {11, true, true, true, true},
        {12, false, false, false, false},     {13, false, true, true, true},
        {14, true, true, true, false},        {15, true, false, true, true},
        {16, true, true, false, true},        {17, false, false, false, false},
        {18, false, false, false, false},     {19, true, true, true, true},
        {20, false, false, false, false},     {-1, false, false, false, false},
        {100, false, false, false, false},    {99999, false, false, false, false},
        {100004, false, false, false, false}, {200000, true, true, true, true},
        {209998, true, true, true, true},     {209999, false, false, false, false},
        {300004, false, false, false, false}, {400000, true, true, true, true},
        {409999, true, true, true, true},     {499998, true, true, true, true},
        {499999, false, false, false, false}, {800000, false, false, false, false},
        {899999, false, false, false, false},
    };
    start_blank_map(20, 15);
    for (const Case& c : cases) {
        // SCOPED_TRACE tags every failure with its code, so a failing row of the table can be
        // found.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(solid_top(c.code), c.top);
        EXPECT_EQ(solid_bottom(c.code), c.bottom);
        EXPECT_EQ(solid_left(c.code), c.left);
        EXPECT_EQ(solid_right(c.code), c.right);
    }
}

// Switch blocks are 300000 plus a switch number, so 300007 belongs to switch 7. Such a block is
// solid on every side only while the first switch with that number is on.
TEST(TileCodes, SwitchBlocksAreSolidExactlyWhileTheirSwitchIsOn) {
    start_blank_map(20, 15);
    EXPECT_FALSE(solid_top(300007));  // no [switch 7] at all: never solid
    // Two entries share number 7, off and then on. The lookups use the first, so switch 7 reads
    // off here even though a later entry is on.
    level.switches = {make_switch(3, true), make_switch(7, false), make_switch(7, true)};
    EXPECT_FALSE(solid_left(300007));  // the first switch 7 counts
    EXPECT_TRUE(solid_right(300003));
    EXPECT_TRUE(solid_bottom(300003));
    // Only the first matching entry flips: [1] goes from off to on, and [2] was already on.
    toggle_switch(7);
    EXPECT_TRUE(switch_state(7));
    EXPECT_TRUE(solid_top(300007));
    EXPECT_TRUE(level.switches[2].on);  // only the first one flipped
    EXPECT_TRUE(level.switches[1].on);
    // An unknown number changes nothing and reads as off, and the list keeps its three entries.
    toggle_switch(12);  // none: nothing happens
    EXPECT_FALSE(switch_state(12));
    EXPECT_EQ(level.switches.size(), 3u);
}

// Cells are 16 pixels square, so pixel (48,32) lies in cell (3,2) because 48/16=3 and 32/16=2.
// Pixel (63,47) is still that cell, while x 64 moves to cell 4. Pixel (6399,4799) lands in cell
// (399,299). One pixel past either edge, or any negative coordinate, reads as code 0.
TEST(TileCodes, BoundaryLookupByPixelAndOutsideTheGrid) {
    start_blank_map(20, 15);
    set_code(3, 2, 11);
    set_code(399, 299, 5);
    struct Case {
        int x, y;
        int32_t code;
    };
    const Case cases[] = {{48, 32, 11},    {63, 47, 11},    {64, 47, 0},  {6399, 4799, 5},
                          {6400, 4799, 0}, {6399, 4800, 0}, {-17, 40, 0}, {40, -17, 0}};
    for (const Case& c : cases) EXPECT_EQ(boundary_at(c.x, c.y), c.code) << c.x << "," << c.y;
    // With DOOR_BASE at 800000, code 800000 is door number 0, and 800001 would be door 1, as the
    // door tests use.
    EXPECT_TRUE(is_door(800000));  // door number 0
    EXPECT_EQ(800000 - DOOR_BASE, 0);
}

// A lever toggles on the first call that finds the player on it and not again until the player
// leaves. player_lever_latch holds that state between calls.
TEST(Levers, OneContactTogglesOnceAndSteppingOnAgainTogglesAgain) {
    start_blank_map(30, 20);
    level.switches = {make_switch(2, false), make_switch(5, false)};
    stand_on_row(100, 14);
    const int cx = player_centre_x() / 16;
    // Both test points on levers: the lower cell's number is used.
    set_code(cx, (player_centre_y() + 16) / 16, LEVER_BASE + 2);
    set_code(cx, (player_centre_y() + 32) / 16, LEVER_BASE + 5);
    // Both test points are on levers, but only switch 5, from the lower cell 32 pixels below the
    // centre, toggles. Switch 2 stays off.
    update_player_levers(player_centre_x(), player_centre_y());
    EXPECT_FALSE(switch_state(2));
    EXPECT_TRUE(switch_state(5));
    // Ten more calls while still standing on the lever leave switch 5 on, because the latch blocks
    // repeat toggles.
    for (int i = 0; i < 10; ++i) update_player_levers(player_centre_x(), player_centre_y());
    EXPECT_TRUE(switch_state(5));  // standing on it toggles once
    // Moving 48 pixels (three 16-pixel cells) takes both test points off the levers, which clears
    // the latch.
    player.x += 48;                // off
    update_player_levers(player_centre_x(), player_centre_y());
    EXPECT_FALSE(player_lever_latch);
    // The latch was clear, so stepping back flips switch 5 again, to off. Switch 2 never toggles.
    player.x -= 48;  // and on again
    update_player_levers(player_centre_x(), player_centre_y());
    EXPECT_FALSE(switch_state(5));
    EXPECT_FALSE(switch_state(2));
}

// Only grass.bmp exists in the folder. Each tile whose file fails to load gets datafile_bitmap as
// its picture, and a line naming the file is logged. The test swaps in its own yellow picture so
// it can compare pointers, and it restores the old one at the end.
TEST(TileSetBuild, MissingTileFilesShowTheErrorBoxAndTheMissingPicture) {
    TempGameFolder folder;
    BITMAP* present = filled(16, 16, 10, 200, 30);
    folder.put_bitmap("images/tiles/grass.bmp", present);
    destroy_bitmap(present);
    BITMAP* missing_picture = filled(16, 16, 255, 255, 0);
    BITMAP* saved_datafile_bitmap = datafile_bitmap;
    datafile_bitmap = missing_picture;

    start_blank_map(20, 15);
    // Number 6 appears twice, first with the file that exists, so tile_picture(6) must give grass.
    // The set still holds one tile per index entry: three.
    current_map.tile_index = {{5, "nothere.bmp"}, {6, "grass.bmp"}, {6, "nothere.bmp"}};
    rebuild_tile_set();

    EXPECT_TRUE(log_has("unable to load graphic | \"nothere.bmp\""));
    ASSERT_EQ(tile_set.tiles.size(), 3u);
    EXPECT_EQ(tile_picture(5), missing_picture);
    ASSERT_NE(tile_picture(6), nullptr);
    EXPECT_NE(tile_picture(6), missing_picture);  // the first entry with a number wins
    EXPECT_EQ(getpixel(tile_picture(6), 3, 3), rgb(10, 200, 30));
    // Numbers not in the index, zero, and numbers far past the largest all fall back to the
    // missing picture.
    EXPECT_EQ(tile_picture(7), missing_picture);  // not in the index
    EXPECT_EQ(tile_picture(0), missing_picture);
    EXPECT_EQ(tile_picture(65535), missing_picture);  // far past the largest number
    // The block pictures are not there either: each is named in a box.
    EXPECT_TRUE(log_has("images/tiles/stone_broken.bmp"));
    EXPECT_TRUE(log_has("images/tiles/stone_shard_3.bmp"));
    // The destructible block picture failed to load, so the set holds a null pointer for it.
    EXPECT_EQ(tile_set.destructible, nullptr);

    // Rebuilding releases the old set and makes a new one.
    current_map.tile_index = {{9, "grass.bmp"}};
    rebuild_tile_set();
    // Size 1 shows that the three old tiles were released, not kept alongside the new one.
    EXPECT_EQ(tile_set.tiles.size(), 1u);
    EXPECT_EQ(tile_picture(6), missing_picture);
    EXPECT_NE(tile_picture(9), missing_picture);

    // Cleanup runs in reverse order of setup. quit_requested is cleared because the build sets it
    // when switch pictures are missing, as the next test shows.
    free_tile_set();
    datafile_bitmap = saved_datafile_bitmap;
    destroy_bitmap(missing_picture);
    quit_requested = false;
}

// An empty game folder has no switch pictures. The build logs "BAM!", sets quit_requested, and
// leaves the first switch's lever picture null.
TEST(TileSetBuild, MissingSwitchPicturesEndTheProgram) {
    TempGameFolder folder;
    start_blank_map(20, 15);
    quit_requested = false;
    rebuild_tile_set();
    EXPECT_TRUE(log_has("BAM!"));
    EXPECT_TRUE(quit_requested);
    EXPECT_EQ(tile_set.switches[0].lever_on, nullptr);
    free_tile_set();
    quit_requested = false;
}

// The lever picture is 40 rows tall. The sign sits centred in rows 0 to 5, the lever picture in
// rows 8 to 19 at the same x, and the block picture in rows 24 to 39. Everything else is mask
// colour.
TEST(SwitchPictures, LeverAndBlockLayout) {
    BITMAP* picture = filled(16, 16, 0, 0, 200);
    BITMAP* on_sign = filled(8, 6, 0, 200, 0);
    BITMAP* off_sign = filled(10, 6, 200, 0, 0);
    BITMAP* lever_on = filled(16, 12, 200, 200, 0);
    putpixel(lever_on, 0, 0, MASK);  // see-through pixels stay see-through
    BITMAP* lever_off = filled(16, 12, 0, 200, 200);
    TtfFont* saved_font = hud_font;
    hud_font = nullptr;  // no number: the layout alone
    SwitchGraphics g = make_switch_graphics(picture, on_sign, off_sign, lever_on, lever_off, 4);
    hud_font = saved_font;
    ASSERT_NE(g.lever_on, nullptr);
    ASSERT_NE(g.block_ghost, nullptr);

    EXPECT_EQ(g.lever_on->w, 16);
    EXPECT_EQ(g.lever_on->h, 40);
    struct Pixel {
        BITMAP* bmp;
        int x, y, colour;
    };
    // The 8-wide on sign is centred at x (16-8)/2 = 4, so x 4 and 11 are sign and x 12 is mask.
    // The 10-wide off sign starts at (16-10)/2 = 3. The lever's see-through corner stays mask at
    // (0,8). block_ghost is a checkerboard of the picture: pixels where x+y is even are mask, for
    // example (0,0), (1,1) and (15,15).
    const Pixel pixels[] = {
        {g.lever_on, 0, 0, MASK},
        {g.lever_on, 4, 0, rgb(0, 200, 0)},
        {g.lever_on, 11, 5, rgb(0, 200, 0)},
        {g.lever_on, 12, 0, MASK},
        {g.lever_on, 0, 8, MASK},
        {g.lever_on, 1, 8, rgb(200, 200, 0)},
        {g.lever_on, 15, 19, rgb(200, 200, 0)},
        {g.lever_on, 15, 20, MASK},
        {g.lever_on, 0, 24, rgb(0, 0, 200)},
        {g.lever_on, 15, 39, rgb(0, 0, 200)},
        {g.lever_off, 3, 0, rgb(200, 0, 0)},
        {g.lever_off, 2, 0, MASK},
        {g.lever_off, 0, 8, rgb(0, 200, 200)},
        {g.block_solid, 0, 0, rgb(0, 0, 200)},
        {g.block_solid, 15, 15, rgb(0, 0, 200)},
        {g.block_ghost, 0, 0, MASK},
        {g.block_ghost, 1, 0, rgb(0, 0, 200)},
        {g.block_ghost, 0, 1, rgb(0, 0, 200)},
        {g.block_ghost, 1, 1, MASK},
        {g.block_ghost, 15, 15, MASK},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(getpixel(p.bmp, p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    free_switch_graphics(g);
    // free_switch_graphics nulls the pointers it frees. The five source bitmaps remain the
    // caller's to destroy.
    EXPECT_EQ(g.lever_on, nullptr);
    for (BITMAP* b : {picture, on_sign, off_sign, lever_on, lever_off}) destroy_bitmap(b);
}

// With a real bold font the switch number is drawn in white with a grey (128,128,128) outline. The
// test only counts that some pixels of each colour appear, not where they are.
TEST(SwitchPictures, TheNumberIsWrittenWhiteWithAGreyOutline) {
    ttf_init();
    TtfFont* bold = ttf_load_font((game_dir() + "/fonts/arialbd.ttf").c_str());
    // The test is skipped, not failed, when the game folder has no font.
    if (!bold) GTEST_SKIP() << "no font in the game folder";
    TtfFont* saved_font = hud_font;
    hud_font = bold;
    BITMAP* picture = filled(16, 16, 0, 0, 0);
    BITMAP* sign = filled(4, 4, 0, 0, 0);
    // All four sign and lever inputs are the same 4 by 4 black bitmap, so only the number 1 can
    // put white or grey on the result.
    SwitchGraphics g = make_switch_graphics(picture, sign, sign, sign, sign, 1);
    hud_font = saved_font;
    int white = 0, grey = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            int c = getpixel(g.block_solid, x, y);
            white += c == rgb(255, 255, 255);
            grey += c == rgb(128, 128, 128);
        }
    EXPECT_GT(white, 0);
    EXPECT_GT(grey, 0);
    // The number stands in the lower part of the lever picture too.
    int lever_white_low = 0;
    // Rows 24 to 39 are where the block picture lies in the 40-row lever picture, as the layout
    // test shows.
    for (int y = 24; y < 40; ++y)
        for (int x = 0; x < 16; ++x) lever_white_low += getpixel(g.lever_on, x, y) == rgb(255, 255, 255);
    EXPECT_GT(lever_white_low, 0);
    free_switch_graphics(g);
    destroy_bitmap(picture);
    destroy_bitmap(sign);
    ttf_destroy_font(bold);
}

// Allegro reads file names as UTF-8 and runs past the end of a broken
// sequence: names from a level file that are not UTF-8 never reach it.
TEST(TileSetBuild, NamesThatAreNotUtf8AreNeverLoaded) {
    TempGameFolder folder;
    BITMAP* missing_picture = filled(16, 16, 255, 255, 0);
    BITMAP* saved_datafile_bitmap = datafile_bitmap;
    datafile_bitmap = missing_picture;

    start_blank_map(20, 15);
    const std::string broken = std::string("bad\xff") + "\xc3";  // stray byte, sequence cut off at the end
    // The same broken name is given to a tile, the destructible picture and the switch picture, so
    // all three refusals can be checked in one build.
    current_map.tile_index = {{5, broken}};
    current_map.destructible_image = "images/tiles/" + broken;
    current_map.switch_image = "images/tiles/" + broken;
    rebuild_tile_set();

    // Each is refused by name, cleaned for showing, and the switch picture's
    // refusal does not end the game.
    for (const char* entry : {"tile 5", "destructable picture", "switch picture"})
        EXPECT_TRUE(log_has("level \"" + game.current_level_name + "\", map " + std::to_string(level.current_map) +
                            ", " + entry + " \"bad??\" refused: the name is not UTF-8 text"))
            << entry;
    // A switch picture refused by name leaves quit_requested false, unlike a switch picture
    // missing from the folder.
    EXPECT_FALSE(quit_requested);
    EXPECT_EQ(tile_picture(5), missing_picture);
    EXPECT_EQ(tile_set.destructible, nullptr);

    free_tile_set();
    datafile_bitmap = saved_datafile_bitmap;
    destroy_bitmap(missing_picture);
    quit_requested = false;
}
