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

namespace {

// The picture a look's legend gives a character on layer 1 ("/ = l1 x.bmp").
std::string legend_picture(const std::string& look, char c) {
    const std::string key = std::string("\n") + c + " = l1 ";
    const size_t at = look.find(key);
    if (at == std::string::npos) return "";
    const size_t start = at + key.size();
    return look.substr(start, look.find_first_of(",\n", start) - start);
}

std::string look_line(const std::string& look, const std::string& key) {
    const size_t at = look.find("\n" + key);
    if (at == std::string::npos) return "";
    const size_t start = at + 1 + key.size();
    return look.substr(start, look.find('\n', start) - start);
}

}  // namespace

// Every look draws its ramps with ramp pictures of its own, shaped as the
// ramp they stand for (see-through above the slope, solid below it), and
// names the one track its levels play.
TEST(Looks, EachLookHasItsOwnRampsAndMusic) {
    const struct {
        const char* look;
        const char* music;
    } looks[] = {{"meadow", "meadow"}, {"cave", "cave"}, {"castle", "castle"}, {"snow", "castle"}};
    const fs::path folder = fs::path(PAWBRAWL_SOURCE_DIR) / "data" / "parts" / "looks";
    const std::string meadow = "\n" + read_file_bytes((folder / "meadow.look").string());
    for (const auto& l : looks) {
        SCOPED_TRACE(l.look);
        const std::string look = "\n" + read_file_bytes((folder / (std::string(l.look) + ".look")).string());
        EXPECT_EQ(look_line(look, "music: "), l.music);
        for (const bool up : {true, false}) {
            const char c = up ? '/' : '\\';
            const std::string picture = legend_picture(look, c);
            ASSERT_FALSE(picture.empty()) << c;
            if (std::string(l.look) != "meadow") {
                EXPECT_NE(picture, legend_picture(meadow, c)) << "the meadow's ramp";
            }
            BITMAP* b = load_bitmap((game_dir() + "/images/tiles/" + picture).c_str(), nullptr);
            ASSERT_NE(b, nullptr) << picture;
            const int mask = bitmap_mask_color(b);
            int wrong = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const int along = up ? x + y : (15 - x) + y;  // 15 on the slope's own line
                    const bool clear = getpixel(b, x, y) == mask;
                    if ((along < 14 && !clear) || (along > 16 && clear)) ++wrong;
                }
            EXPECT_EQ(wrong, 0) << picture << " is not a ramp rising to the " << (up ? "right" : "left");
            destroy_bitmap(b);
        }
    }
}
