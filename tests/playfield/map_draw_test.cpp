// Map layers drawn over the visible cells match a walk over every cell.
#include "map/map_draw.h"

#include <algorithm>
#include <random>

#include "tests/playfield/full_grid_walk.h"
#include "tests/playfield/playfield_fixture.h"

namespace {

// Colours are made at depth 16 to match the 16-bit bitmaps below, so a colour built here equals
// what getpixel reads back from them.
int rgb(int r, int g, int b) { return makecol_depth(16, r, g, b); }

// A picture with a pattern of colours and see-through holes.
BITMAP* patterned(int w, int h, unsigned seed) {
    // A fixed seed gives the same picture on every run, so a failure can be reproduced.
    std::mt19937 rng(seed);
    BITMAP* bmp = create_bitmap_ex(16, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // About one pixel in five becomes MASK_COLOR_16, which draw_sprite skips. This makes
            // see-through holes whose wrong handling would show in the pixel comparison.
            const bool hole = rng() % 5 == 0;
            putpixel(bmp, x, y, hole ? MASK_COLOR_16 : rgb(rng() % 256, rng() % 256, rng() % 256));
        }
    return bmp;
}

// Compares every pixel of `a` with the same spot in `b`, so `b` must be at least as large as `a`;
// both bitmaps used here are 320×240.
bool same_pixels(BITMAP* a, BITMAP* b) {
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
    return true;
}

// A painted map with every kind of picture, tile files in a temporary folder.
struct PaintedMap {
    TempGameFolder folder;
    // Stands in as datafile_bitmap, the picture the reference walk draws for a code not found in
    // the tile index.
    BITMAP* missing = patterned(16, 16, 99);
    // This pointer and saved_draw_buffer hold the globals this fixture overwrites; the destructor
    // puts them back.
    BITMAP* saved_datafile_bitmap = datafile_bitmap;
    // Becomes draw_buffer, so draw_layer paints here while draw_layer_full_grid paints into
    // `reference`.
    BITMAP* screen_bitmap = create_bitmap_ex(16, 320, 240);
    BITMAP* reference = create_bitmap_ex(16, 320, 240);
    BITMAP* saved_draw_buffer = draw_buffer;
    std::vector<BITMAP*> switch_sources;

    PaintedMap(int w, int h) {
        datafile_bitmap = missing;
        draw_buffer = screen_bitmap;
        // Besides 16×16 there are pictures wider, taller and smaller than a cell, so drawn tiles
        // spill into neighbouring cells or leave part of theirs bare.
        const int sizes[][2] = {{16, 16}, {16, 16}, {24, 20}, {16, 16}, {8, 8}, {16, 32}};
        for (int i = 0; i < 6; ++i) {
            BITMAP* tile = patterned(sizes[i][0], sizes[i][1], 10 + i);
            // The tile files must exist in the folder before rebuild_tile_set runs.
            folder.put_bitmap("images/tiles/t" + std::to_string(i + 1) + ".bmp", tile);
            destroy_bitmap(tile);
        }
        BITMAP* block = patterned(16, 16, 50);
        folder.put_bitmap("images/tiles/stone_broken.bmp", block);
        destroy_bitmap(block);

        start_blank_map(w, h);
        // Code 2 is listed twice; the reference walk takes the first match, t2.bmp. Code 8 names a
        // file never written, and the cell test expects such a cell to show the `missing` picture.
        current_map.tile_index = {{1, "t1.bmp"}, {2, "t2.bmp"}, {3, "t3.bmp"}, {4, "t4.bmp"},
                                  {5, "t5.bmp"}, {6, "t6.bmp"}, {2, "t5.bmp"}, {8, "gone.bmp"}};
        rebuild_tile_set();
        quit_requested = false;  // the switch files are not there: pictures made below
        for (int i = 0; i < 5; ++i)
            switch_sources.push_back(patterned(i == 1 || i == 2 ? 8 : 16, i == 0 ? 16 : 10, 70 + i));
        // Slot n-1 holds switch n, the same offset the reference walk uses (boundary minus 300001
        // or 200001).
        for (int n = 1; n <= 9; ++n)
            tile_set.switches[n - 1] = make_switch_graphics(switch_sources[0], switch_sources[1], switch_sources[2],
                                                            switch_sources[3], switch_sources[4], n);
        // Switches 1, 4 and 9 are on and 2 is off; the rest have no entry, and the cell test
        // expects switch 3, absent here, to show its ghost block.
        level.switches = {{1, true}, {2, false}, {4, true}, {9, true}};

        std::mt19937 rng(1234);
        // Three zeros in twelve leave many cells empty. Codes 7 and 65535 are not in the index,
        // and 8 is indexed without a file.
        const uint16_t layer_codes[] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 65535};
        // 300012 and 200012 name switch 12, outside the 1 to 9 the walk draws. 399999 and 17 are
        // drawn by neither branch, and 19 adds the destructible picture on layer 3.
        const int32_t boundaries[] = {0,      0,      0,      0,      11,     19,     19,     300001, 300002, 300003,
                                      300009, 300012, 200001, 200002, 200004, 200009, 200012, 399999, 17};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Cell& c = current_map.cells[x][y];
                c.layer1 = layer_codes[rng() % std::size(layer_codes)];
                c.layer2 = layer_codes[rng() % std::size(layer_codes)];
                c.layer3 = layer_codes[rng() % std::size(layer_codes)];
                c.boundary = boundaries[rng() % std::size(boundaries)];
            }
        // Cells outside the map in use are never drawn.
        current_map.cells[w][0].layer1 = 1;
        // Row h lies past current_map.height, like column w past the width, so the reference never
        // draws these cells; any pixel they put on screen fails the comparison.
        current_map.cells[0][h].layer2 = 1;
    }
    ~PaintedMap() {
        free_tile_set();
        for (BITMAP* b : switch_sources) destroy_bitmap(b);
        datafile_bitmap = saved_datafile_bitmap;
        draw_buffer = saved_draw_buffer;
        destroy_bitmap(missing);
        destroy_bitmap(screen_bitmap);
        destroy_bitmap(reference);
        // Resets the view so later tests do not start from this test's last scroll position.
        view_x = view_y = 0;
    }

    void expect_same_as_reference(float x, float y) {
        view_x = x;
        view_y = y;
        // Layers 0 and 4 lie outside 1 to 3; the reference clamps them to 1 and 3, so draw_layer
        // must draw those same layers for them.
        for (int layer = 0; layer <= 4; ++layer) {
            SCOPED_TRACE(testing::Message() << "view " << x << "," << y << " layer " << layer);
            // Both bitmaps start from the same colour, so pixels that no picture covers compare
            // equal.
            clear_to_color(screen_bitmap, rgb(1, 2, 3));
            clear_to_color(reference, rgb(1, 2, 3));
            draw_layer(layer);
            draw_layer_full_grid(reference, layer);
            EXPECT_TRUE(same_pixels(screen_bitmap, reference));
        }
    }
};

}  // namespace

TEST(MapDrawing, VisibleCellsDrawTheSameAsEveryCell) {
    PaintedMap painted(60, 45);
    // The map is 960×720 pixels. These views include fractions, which the reference truncates
    // (37.6 gives 37, putting column 3 at x 11), a negative view, views past the map's far corner,
    // and strips along its edges.
    const float views[][2] = {{0, 0},        {37.6f, 21.2f}, {400, 300}, {640, 480}, {641.9f, 483.5f},
                              {-13.5f, -40}, {900, 700},     {5, 718},   {955, 3}};
    for (const auto& v : views) painted.expect_same_as_reference(v[0], v[1]);
}

TEST(MapDrawing, ASmallCentredMapAndAClippedBuffer) {
    PaintedMap painted(10, 8);
    // A 160×128 map seen from -80,-56 sits centred in 320×240, with 80 and 56 pixels of border on
    // each side.
    painted.expect_same_as_reference(-80, -56);
    // The clip rectangle is the same on both bitmaps; draw_sprite keeps to it, so pixels outside
    // must stay the background on both.
    set_clip_rect(painted.screen_bitmap, 30, 20, 200, 150);
    set_clip_rect(painted.reference, 30, 20, 200, 150);
    painted.expect_same_as_reference(-80, -56);
    painted.expect_same_as_reference(-61.3f, -30.9f);
}

TEST(MapDrawing, WhatEachCellShows) {
    PaintedMap painted(20, 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) current_map.cells[x][y] = Cell{};
    Cell& missing_code = current_map.cells[1][1];
    missing_code.layer1 = 7;                     // not in the index
    current_map.cells[3][1].layer1 = 8;          // indexed, file missing
    current_map.cells[5][1].boundary = 300003;   // no [switch 3]: ghost
    current_map.cells[7][1].boundary = 19;       // no layer-3 tile, still drawn
    current_map.cells[9][1].boundary = 200012;   // lever of switch 12: nothing
    current_map.cells[11][1].boundary = 300001;  // switch 1 is on: solid
    view_x = view_y = 0;
    const int bg = rgb(8, 16, 24);
    clear_to_color(painted.screen_bitmap, bg);
    draw_layer(1);
    // Cell (x,1) appears at screen x 16·x, y 16 with the view at 0,0, so cell 1 starts at 16 and
    // cell 3 at 48.
    EXPECT_EQ(getpixel(painted.screen_bitmap, 16 + 1, 16 + 0), getpixel(painted.missing, 1, 0));
    EXPECT_EQ(getpixel(painted.screen_bitmap, 48 + 1, 16 + 0), getpixel(painted.missing, 1, 0));
    EXPECT_EQ(getpixel(painted.screen_bitmap, 0, 0), bg);  // code 0 shows nothing
    draw_layer(2);
    BITMAP* ghost = tile_set.switches[2].block_ghost;
    BITMAP* solid = tile_set.switches[0].block_solid;
    // Over layer 1's empty cells: the picture itself, its see-through pixels showing the background.
    auto shown = [&](BITMAP* picture, int x, int y) {
        const int c = getpixel(picture, x, y);
        return c == MASK_COLOR_16 ? bg : c;
    };
    EXPECT_EQ(getpixel(ghost, 0, 0), MASK_COLOR_16);  // the checkerboard starts at the corner
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Switch 3's ghost is at cell 5 (x 80) and switch 1's solid block at cell 11 (x 176).
            EXPECT_EQ(getpixel(painted.screen_bitmap, 80 + x, 16 + y), shown(ghost, x, y));
            EXPECT_EQ(getpixel(painted.screen_bitmap, 176 + x, 16 + y), shown(solid, x, y));
        }
    // Column 9 spans x 144 to 159. Rows 0 and 1 cover the cell and the 24 pixels above it where a
    // lever would be drawn, and nothing may appear there for switch 12.
    for (int y = 0; y < 32; ++y)
        for (int x = 144; x < 160; ++x) EXPECT_EQ(getpixel(painted.screen_bitmap, x, y), bg);
    clear_to_color(painted.screen_bitmap, bg);
    draw_layer(3);
    int block_pixels = 0;
    // Cell 7 of row 1 spans x 112 to 127 and y 16 to 31, and more than 100 of its 256 pixels must
    // come from the destructible picture.
    for (int y = 16; y < 32; ++y)
        for (int x = 112; x < 128; ++x) block_pixels += getpixel(painted.screen_bitmap, x, y) != bg;
    EXPECT_GT(block_pixels, 100);
}
