// The presenter against a plain pixel-by-pixel reference: every scale from 1
// to 5 into 16-, 24- and 32-bit targets, on a frame holding every 16-bit
// value (magenta and white among them), placed at odd offsets so the borders
// around the picture are odd too and must stay untouched.
#include "shell/presenter.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/platform.h"

namespace {

constexpr int BORDER_SENTINEL_RGB[3] = {12, 200, 34};

BITMAP* every_colour_frame() {
    BITMAP* frame = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) _putpixel16(frame, x, y, (y * SCREEN_WIDTH + x) & 0xffff);
    // Magenta and white also sit in the corners, where a block is cut first.
    _putpixel16(frame, 0, 0, MASK_COLOR_16);
    _putpixel16(frame, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 0xffff);
    return frame;
}

// What a 16-bit pixel must become: the same colour through Allegro's own
// blit between depths.
TEST(Presenter, ConvertedColoursAreAllegrosOwn) {
    BITMAP* frame = every_colour_frame();
    for (int depth : {16, 24, 32}) {
        BITMAP* target = create_bitmap_ex(depth, SCREEN_WIDTH, SCREEN_HEIGHT);
        blit(frame, target, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        int wrong = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                wrong +=
                    static_cast<uint32_t>(getpixel(target, x, y)) != converted_colour(_getpixel16(frame, x, y), depth);
        EXPECT_EQ(wrong, 0) << depth << " bit";
        destroy_bitmap(target);
    }
    destroy_bitmap(frame);
}

TEST(Presenter, MatchesThePlainLoopAtEveryScaleAndDepth) {
    BITMAP* frame = every_colour_frame();
    struct Offset {
        int x, y;
    } offsets[] = {{0, 0}, {7, 3}};
    for (int depth : {16, 24, 32}) {
        const int sentinel =
            makecol_depth(depth, BORDER_SENTINEL_RGB[0], BORDER_SENTINEL_RGB[1], BORDER_SENTINEL_RGB[2]);
        for (int scale = 1; scale <= 5; ++scale) {
            for (const Offset& o : offsets) {
                const int w = SCREEN_WIDTH * scale + 2 * o.x + 1, h = SCREEN_HEIGHT * scale + 2 * o.y + 1;
                BITMAP* ours = create_bitmap_ex(depth, w, h);
                BITMAP* expected = create_bitmap_ex(depth, w, h);
                clear_to_color(ours, sentinel);
                clear_to_color(expected, sentinel);
                for (int y = 0; y < SCREEN_HEIGHT * scale; ++y)
                    for (int x = 0; x < SCREEN_WIDTH * scale; ++x)
                        putpixel(expected, o.x + x, o.y + y,
                                 static_cast<int>(converted_colour(_getpixel16(frame, x / scale, y / scale), depth)));
                present_scaled(frame, ours, scale, o.x, o.y);
                int wrong = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) wrong += getpixel(ours, x, y) != getpixel(expected, x, y);
                EXPECT_EQ(wrong, 0) << depth << " bit, scale " << scale << ", at " << o.x << "," << o.y;
                destroy_bitmap(ours);
                destroy_bitmap(expected);
            }
        }
    }
    destroy_bitmap(frame);
}

TEST(Presenter, ATargetTooSmallGetsTheWholeBlocksThatFitAndNoMore) {
    BITMAP* frame = every_colour_frame();
    BITMAP* target = create_bitmap_ex(32, 100, 50);
    const int sentinel = makecol_depth(32, 1, 2, 3);
    clear_to_color(target, sentinel);
    present_scaled(frame, target, 3, 2, 1);  // 32 whole columns, 16 whole rows fit
    EXPECT_EQ(static_cast<uint32_t>(getpixel(target, 2, 1)), converted_colour(_getpixel16(frame, 0, 0), 32));
    EXPECT_EQ(static_cast<uint32_t>(getpixel(target, 2 + 31 * 3 + 2, 1 + 15 * 3 + 2)),
              converted_colour(_getpixel16(frame, 31, 15), 32));
    EXPECT_EQ(getpixel(target, 98, 10), sentinel);  // a cut block is left out
    EXPECT_EQ(getpixel(target, 10, 49), sentinel);
    destroy_bitmap(target);
    destroy_bitmap(frame);
}

int differing_pixels(BITMAP* a, BITMAP* b) {
    int wrong = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) wrong += getpixel(a, x, y) != getpixel(b, x, y);
    return wrong;
}

TEST(Presenter, OnlyChangedPixelsAreSentAgain) {
    BITMAP* frame = every_colour_frame();
    BITMAP* previous = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
    blit(frame, previous, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    BITMAP* target = create_bitmap_ex(32, SCREEN_WIDTH * 2, SCREEN_HEIGHT * 2);
    const int sentinel = makecol_depth(32, 1, 2, 3);
    clear_to_color(target, sentinel);
    _putpixel16(frame, 17, 101, 0x0841);  // one pixel of row 101 changes
    EXPECT_EQ(present_changes(frame, previous, target, 2, 0, 0), 1);
    EXPECT_EQ(getpixel(target, 0, 0), sentinel) << "an unchanged row is left alone";
    EXPECT_EQ(getpixel(target, 0, 202), sentinel) << "so is the unchanged part of a changed row";
    for (int dy : {0, 1})
        for (int dx : {0, 1})
            EXPECT_EQ(static_cast<uint32_t>(getpixel(target, 34 + dx, 202 + dy)), converted_colour(0x0841, 32));
    EXPECT_EQ(getpixel(target, 36, 202), sentinel);
    EXPECT_EQ(_getpixel16(previous, 17, 101), 0x0841) << "the copy follows the frame";
    destroy_bitmap(target);
    destroy_bitmap(previous);
    destroy_bitmap(frame);
}

// A window hears of one rectangle for each run of neighbouring changed rows,
// spanning the columns changed in any of them, in its own pixels; together
// they cover every pixel drawn.
struct Area {
    int x, y, w, h;
    bool operator==(const Area&) const = default;
};
std::vector<Area> areas_shown;
void record_area(int x, int y, int w, int h) { areas_shown.push_back({x, y, w, h}); }

TEST(Presenter, AWindowHearsOfEachChangedAreaOnce) {
    BITMAP* frame = every_colour_frame();
    BITMAP* previous = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
    blit(frame, previous, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    const int scale = 4, ox = 5, oy = 3;
    BITMAP* ours = create_bitmap_ex(32, SCREEN_WIDTH * scale + 2 * ox, SCREEN_HEIGHT * scale + 2 * oy);
    BITMAP* full = create_bitmap_ex(32, ours->w, ours->h);
    present_scaled(frame, ours, scale, ox, oy);
    // A bear-sized change over rows 10..13 (wider in row 12), one pixel in
    // row 15, and the last pixel of the last row.
    for (int y = 10; y <= 13; ++y)
        for (int x = 40; x <= 47; ++x) _putpixel16(frame, x, y, 0x1111 + y);
    _putpixel16(frame, 60, 12, 0x2222);
    _putpixel16(frame, 3, 15, 0x3333);
    _putpixel16(frame, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 0x4444);
    areas_shown.clear();
    EXPECT_EQ(present_changes(frame, previous, ours, scale, ox, oy, record_area), 6);
    const std::vector<Area> expected = {
        {ox + 40 * scale, oy + 10 * scale, 21 * scale, 4 * scale},
        {ox + 3 * scale, oy + 15 * scale, scale, scale},
        {ox + (SCREEN_WIDTH - 1) * scale, oy + (SCREEN_HEIGHT - 1) * scale, scale, scale},
    };
    EXPECT_EQ(areas_shown, expected);
    present_scaled(frame, full, scale, ox, oy);
    EXPECT_EQ(differing_pixels(ours, full), 0) << "written straight into the target's lines";

    // A first, full present is one area: the whole picture.
    areas_shown.clear();
    present_scaled(frame, ours, scale, ox, oy, record_area);
    ASSERT_EQ(areas_shown.size(), 1u);
    EXPECT_EQ(areas_shown[0], (Area{ox, oy, SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale}));
    areas_shown.clear();
    EXPECT_EQ(present_changes(frame, previous, ours, scale, ox, oy, record_area), 0);
    EXPECT_TRUE(areas_shown.empty());
    destroy_bitmap(full);
    destroy_bitmap(ours);
    destroy_bitmap(previous);
    destroy_bitmap(frame);
}

// Frames presented one after another by their changes leave the target just
// as presenting each in full does; an unchanged frame draws no row and
// writes no pixel of the target.
TEST(Presenter, ChangesAloneGiveTheFullPictureAndAnUnchangedFrameNothing) {
    BITMAP* previous = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
    struct Step {
        const char* what;
        void (*change)(BITMAP*);
        int rows_drawn;
    };
    const Step steps[] = {
        {"three rows changed",
         [](BITMAP* f) {
             for (int y : {0, 57, SCREEN_HEIGHT - 1}) _putpixel16(f, (y * 7) % SCREEN_WIDTH, y, 0x1234 + y);
         },
         3},
        {"nothing changed", [](BITMAP*) {}, 0},
        {"one pixel at the right edge", [](BITMAP* f) { _putpixel16(f, SCREEN_WIDTH - 1, 100, 0x0f0f); }, 1},
        {"every row changed",
         [](BITMAP* f) {
             for (int y = 0; y < SCREEN_HEIGHT; ++y) _putpixel16(f, y % SCREEN_WIDTH, y, 0xffff ^ y);
         },
         SCREEN_HEIGHT},
        {"nothing changed again", [](BITMAP*) {}, 0},
    };
    const int ox = 3, oy = 2;
    for (int depth : {16, 24, 32}) {
        for (int scale : {1, 2, 4}) {
            const int w = SCREEN_WIDTH * scale + 2 * ox, h = SCREEN_HEIGHT * scale + 2 * oy;
            BITMAP* ours = create_bitmap_ex(depth, w, h);
            BITMAP* full = create_bitmap_ex(depth, w, h);
            const int sentinel =
                makecol_depth(depth, BORDER_SENTINEL_RGB[0], BORDER_SENTINEL_RGB[1], BORDER_SENTINEL_RGB[2]);
            clear_to_color(ours, sentinel);
            clear_to_color(full, sentinel);
            BITMAP* moving = every_colour_frame();
            // The first present: the copy is made from the frame on screen.
            present_scaled(moving, ours, scale, ox, oy);
            blit(moving, previous, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
            for (const Step& s : steps) {
                SCOPED_TRACE(std::string(s.what) + ", " + std::to_string(depth) + " bit, scale " +
                             std::to_string(scale));
                s.change(moving);
                // A mark inside the picture that only a drawn row would cover.
                const bool unchanged = s.rows_drawn == 0;
                if (unchanged) putpixel(ours, ox + 5, oy + 5, sentinel);
                EXPECT_EQ(present_changes(moving, previous, ours, scale, ox, oy), s.rows_drawn);
                if (unchanged) {
                    EXPECT_EQ(getpixel(ours, ox + 5, oy + 5), sentinel) << "an unchanged frame wrote to the target";
                    putpixel(ours, ox + 5, oy + 5, getpixel(full, ox + 5, oy + 5));
                }
                present_scaled(moving, full, scale, ox, oy);
                EXPECT_EQ(differing_pixels(ours, full), 0);
            }
            destroy_bitmap(moving);
            destroy_bitmap(ours);
            destroy_bitmap(full);
        }
    }
    destroy_bitmap(previous);
}

}  // namespace
