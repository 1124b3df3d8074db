// The tile and background pictures are the level author's palette: every one
// must be listed in its folder's README (a picture nobody can find is never
// used), and a background must join its own left edge when it repeats.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/gif_reader.h"
#include "tests/common/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(Looks, EveryTileAndBackgroundIsListedInItsReadme) {
    for (const char* folder : {"tiles", "backgrounds"}) {
        const fs::path root = fs::path(PAWBRAWL_SOURCE_DIR) / "data" / "images" / folder;
        const std::string readme = read_file_bytes((root / "README.md").string());
        ASSERT_FALSE(readme.empty()) << folder;
        int pictures = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(root)) {
            std::string name = e.path().filename().string();
            if (name.size() < 7 || name.compare(name.size() - 7, 7, ".bmp.px") != 0) continue;
            name.erase(name.size() - 3);  // the built picture's name
            ++pictures;
            EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << folder << "/" << name;
        }
        EXPECT_GT(pictures, 0) << folder;
    }
}

// Rows in which two columns of a picture differ.
int rows_differing(BITMAP* bmp, int a, int b) {
    int rows = 0;
    for (int y = 0; y < bmp->h; ++y)
        if (getpixel(bmp, a, y) != getpixel(bmp, b, y)) ++rows;
    return rows;
}

// Looping pictures meet their own left edge: where the last column joins
// the first, no more rows change than between any two neighbouring columns
// inside the picture, or a seam shows as the view scrolls.
TEST(Looks, BackgroundsJoinSeamlesslyAcrossTheirWidth) {
    start_headless_allegro();
    install_gif_format();
    const fs::path root = fs::path(game_dir()) / "images" / "backgrounds";
    int pictures = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(root)) {
        if (e.path().extension() != ".bmp") continue;
        BITMAP* bmp = load_bitmap(e.path().string().c_str(), nullptr);
        ASSERT_NE(bmp, nullptr) << e.path();
        ++pictures;
        int inside = 0;
        for (int x = 0; x + 1 < bmp->w; ++x) inside = std::max(inside, rows_differing(bmp, x, x + 1));
        EXPECT_LE(rows_differing(bmp, bmp->w - 1, 0), inside) << e.path().filename();
        destroy_bitmap(bmp);
    }
    EXPECT_GT(pictures, 0);
}

}  // namespace
