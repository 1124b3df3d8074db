// Our BMP reading gives the very picture Allegro's load_bitmap gives (same
// size, same 16-bit value in every pixel, the mask colour kept), for every
// BMP the game ships and for pictures with every row padding and every
// channel level; files of other kinds still go to Allegro's loader.
#include "support/bmp_reader.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/common/test_support.h"

namespace {

using Colour = std::function<uint32_t(int x, int y)>;  // 0xRRGGBB

// A 24-bit BMP as a paint program writes it.
std::string bmp(int w, int h, const Colour& colour, int32_t stored_height = 0) {
    const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    std::string out = "BM";
    put_le32(out, 54 + stride * static_cast<uint32_t>(h));
    put_le32(out, 0);
    put_le32(out, 54);
    put_le32(out, 40);
    put_le32(out, static_cast<uint32_t>(w));
    put_le32(out, static_cast<uint32_t>(stored_height ? stored_height : h));
    put_le16(out, 1);
    put_le16(out, 24);
    put_le32(out, 0);
    put_le32(out, stride * static_cast<uint32_t>(h));
    put_le32(out, 2834);
    put_le32(out, 2834);
    put_le32(out, 0);
    put_le32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            row += static_cast<char>(c & 0xff);
            row += static_cast<char>((c >> 8) & 0xff);
            row += static_cast<char>((c >> 16) & 0xff);
        }
        row.resize(stride, '\0');
        out += row;
    }
    return out;
}

void expect_same_as_allegro(const std::string& path) {
    SCOPED_TRACE(path);
    BITMAP* ours = load_picture(path);
    BITMAP* allegros = load_bitmap(path.c_str(), nullptr);
    ASSERT_NE(allegros, nullptr);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(bitmap_color_depth(ours), bitmap_color_depth(allegros));
    EXPECT_EQ(ours->w, allegros->w);
    EXPECT_EQ(ours->h, allegros->h);
    int differing = 0;
    if (ours->w == allegros->w && ours->h == allegros->h)
        for (int y = 0; y < ours->h; ++y)
            for (int x = 0; x < ours->w; ++x)
                if (getpixel(ours, x, y) != getpixel(allegros, x, y) && ++differing <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << getpixel(ours, x, y) << " against "
                                  << getpixel(allegros, x, y);
    EXPECT_EQ(differing, 0);
    destroy_bitmap(ours);
    destroy_bitmap(allegros);
}

class BmpReader : public ::testing::Test {
  protected:
    void SetUp() override {
        start_headless_allegro();
        set_color_conversion(COLORCONV_TOTAL);
        dir = make_temp_dir("bmp_reader");
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(write_file_bytes(path, bytes));
        return path;
    }
    std::string dir;
};

TEST_F(BmpReader, EveryPaddingAndEveryChannelLevelReadsAsAllegroReadsIt) {
    // Each channel through all 256 levels, alone and together, beside the
    // mask colour and its neighbours.
    auto levels = [](int x, int y) -> uint32_t {
        const uint32_t v = static_cast<uint32_t>(x);
        switch (y) {
            case 0: return v << 16;
            case 1: return v << 8;
            case 2: return v;
            case 3: return v * 0x010101u;
            case 4: return (v << 16) | ((255 - v) << 8) | ((v * 7) & 0xff);
            default: return x % 3 == 0 ? 0xff00ffu : x % 3 == 1 ? 0xfe00ffu : 0xff01ffu;
        }
    };
    expect_same_as_allegro(write("levels.bmp", bmp(256, 6, levels)));
    for (int w : {1, 2, 3, 5, 7}) {
        auto pattern = [](int x, int y) { return static_cast<uint32_t>((x * 0x3f1d27 + y * 0x1b0ff3) & 0xffffff); };
        expect_same_as_allegro(write("w" + std::to_string(w) + ".bmp", bmp(w, 4, pattern)));
    }
}

TEST_F(BmpReader, EveryBmpOfTheGameReadsAsAllegroReadsIt) {
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game_dir() + "/images")) {
        if (entry.path().extension() != ".bmp") continue;
        expect_same_as_allegro(entry.path().string());
        ++count;
    }
    EXPECT_GT(count, 0) << "no pictures found in " << game_dir();
}

TEST_F(BmpReader, OtherKindsAreLeftToAllegro) {
    auto grey = [](int x, int y) { return static_cast<uint32_t>((x + y) * 0x101010); };
    const std::string plain = bmp(4, 3, grey);
    // Rows stored top-down, a cut file and another depth: not the plain
    // kind, so nothing is made of them here.
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string deeper = plain;
    deeper[28] = 32;
    const Case cases[] = {
        {"top-down rows", bmp(4, 3, grey, -3)},
        {"cut in the pixels", plain.substr(0, plain.size() - 5)},
        {"32 bits a pixel", deeper},
        {"not a BMP", "GIF89a" + plain.substr(6)},
        {"headers only", plain.substr(0, 54)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(picture_from_plain_bmp(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), nullptr);
    }
    // At another colour depth the plain kind goes to Allegro too (and gives
    // what Allegro gives).
    const std::string path = write("plain.bmp", plain);
    set_color_depth(32);
    EXPECT_EQ(picture_from_plain_bmp(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), nullptr);
    BITMAP* deep = load_picture(path);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(bitmap_color_depth(deep), 32);
    destroy_bitmap(deep);
    set_color_depth(16);
    expect_same_as_allegro(path);
}

}  // namespace
