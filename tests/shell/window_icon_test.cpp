// The window's icons: the hero bear at every size the desktop is given,
// standing on the bottom edge, its mask colour clear.
#include "shell/window_icon.h"

#include <gtest/gtest.h>

#include <string>

#include "support/gif_reader.h"
#include "tests/common/test_support.h"

namespace {

// WINDOW_ICON_SIZES sets the order of the data: each size gives a width, a height, then size*size
// pixels with alpha in bits 24 and up. `at` walks these blocks, and the test checks that it ends
// exactly at data.size().
TEST(WindowIcon, TheBearAtEverySizeWithAClearBackground) {
    install_gif_format();
    const std::string path = game_dir() + "/" + WINDOW_ICON_PICTURE;
    BITMAP* bear = load_bitmap(path.c_str(), nullptr);
    ASSERT_NE(bear, nullptr) << path;
    const std::vector<unsigned long> data = window_icon_data(bear);
    destroy_bitmap(bear);
    size_t at = 0;
    for (int size : WINDOW_ICON_SIZES) {
        SCOPED_TRACE(size);
        ASSERT_LE(at + 2, data.size());
        EXPECT_EQ(data[at], static_cast<unsigned long>(size));
        EXPECT_EQ(data[at + 1], static_cast<unsigned long>(size));
        const unsigned long* px = data.data() + at + 2;
        // Pixels are row by row, so (x, y) is at y * size + x within this size's block.
        auto alpha = [&](int x, int y) { return px[y * size + x] >> 24; };
        EXPECT_EQ(alpha(0, 0), 0u) << "the corner above the bear is clear";
        int bottom_opaque = 0, opaque = 0;
        // These are the bottom quarter of the rows. For size 16 that is rows 12 to 15.
        for (int y = size * 3 / 4; y < size; ++y)
            for (int x = 0; x < size; ++x) bottom_opaque += alpha(x, y) == 0xFF;
        for (int i = 0; i < size * size; ++i) opaque += (px[i] >> 24) == 0xFF;
        EXPECT_GT(bottom_opaque, 0) << "the bear stands at the bottom";
        EXPECT_GT(opaque, size * size / 8) << "the bear fills a good part of the icon";
        // Every alpha must be 0 or 0xFF, with no partial transparency.
        for (int i = 0; i < size * size; ++i) ASSERT_TRUE((px[i] >> 24) == 0 || (px[i] >> 24) == 0xFF);
        at += 2 + static_cast<size_t>(size) * size;
    }
    EXPECT_EQ(at, data.size());
    // A null bitmap gives an empty list, not a crash.
    EXPECT_TRUE(window_icon_data(nullptr).empty());
}

}  // namespace
