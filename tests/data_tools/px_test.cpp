// The pixel-art tool: every fault stops the build with FILE:LINE, and the
// pictures it writes read back through the game's own loaders unchanged.
#include <allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/gif_reader.h"
#include "tests/data_tools/tool_runner.h"

namespace {

class PxTool : public ScratchFolder {
  protected:
    std::string tool_name() const override { return "px"; }
};

// One malformed source, the line its message must start at, and a piece the message must contain.
// The empty piece in the last case matches any text, so only its line is checked.
struct BadSource {
    const char* what;
    const char* text;
    int line;              // the line the message must point at
    const char* mentions;  // a piece of the message
};

TEST_F(PxTool, FaultsNameTheFileAndLineAndWriteNothing) {
    const std::vector<BadSource> cases = {
        {"undefined character", "r ff0000\npixels\nrr\nrx\n", 4, "'x'"},
        {"ragged rows", "r ff0000\npixels\nrrr\nrr\n", 4, "wide"},
        {"colour with five digits", "r ff000\npixels\nr\n", 1, "ff000"},
        {"colour with a non-hex digit", "r ff00g0\npixels\nr\n", 1, "ff00g0"},
        {"no pixels line", "r ff0000\n", 1, "pixels"},
        {"empty grid", "r ff0000\npixels\n\n", 2, "empty"},
        {"scale zero", "scale 0\npixels\n.\n", 1, "scale"},
        {"scale not a number", "scale two\npixels\n.\n", 1, "scale"},
        {"scale too large", "scale 99\npixels\n.\n", 1, "scale"},
        {"palette file missing", "# shared colours\npalette nowhere.pal\npixels\n.\n", 2, "nowhere.pal"},
        {"unknown directive", "colour r ff0000\npixels\n.\n", 1, "colour"},
        {"text after the grid", "pixels\n..\n\n..\n", 4, "after"},
        {"blank palette character", "\t ff0000\npixels\n.\n", 1, ""},
    };
    for (const BadSource& c : cases) {
        SCOPED_TRACE(c.what);
        std::string source = write("bad.gif.px", c.text);
        // Output left by an earlier case is removed first, so the final exists check sees only
        // what this run wrote.
        std::filesystem::remove(file("bad.gif"));
        ToolRun r = run("bad.gif.px", "bad.gif");
        EXPECT_EQ(r.status, 1);
        // rfind at position 0 is a starts-with test: the message must begin with the source path
        // exactly as it was passed to the tool, followed by the line.
        EXPECT_EQ(r.errors.rfind(source + ":" + std::to_string(c.line) + ": ", 0), 0u) << r.errors;
        EXPECT_NE(r.errors.find(c.mentions), std::string::npos) << r.errors;
        EXPECT_FALSE(std::filesystem::exists(file("bad.gif")));
    }
}

TEST_F(PxTool, FaultInAnIncludedPaletteNamesThePaletteLine) {
    write("palettes/shared.pal", "# ok\nr ff0000\nq 12345\n");
    write("art/bad.gif.px", "palette ../palettes/shared.pal\npixels\nr\n");
    ToolRun r = run("art/bad.gif.px", "art/bad.gif");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("shared.pal:3: "), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("bad.gif.px:1: "), std::string::npos) << r.errors;
}

// Only .gif and .bmp targets are accepted, so a .png name fails without writing a file.
TEST_F(PxTool, OutputMustBeGifOrBmp) {
    write("a.png.px", "pixels\n.\n");
    ToolRun r = run("a.png.px", "a.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(file("a.png")));
}

// A shared palette from another folder, a colour redefined after it, a
// comment and blank lines before the grid, Windows line ends, scale 2.
const char* shared_palette = "# shared\nr ff0000\ng 00ff00\nb 0000ff\n";
// Traced: g is redefined to 10a040 after the shared palette, '.' is the mask, and the first row's
// trailing spaces are dropped. The grid is therefore 4 by 2, and scale 2 makes it an 8 by 4
// bitmap.
const char* picture_source =
    "# a small test picture\r\n"
    "palette ../palettes/shared.pal\r\n"
    "\r\n"
    "g 10a040\r\n"
    "w ffffff\r\n"
    "scale 2\r\n"
    "pixels\r\n"
    "r.g.  \r\n"
    "bwr.\r\n";
// The rows above as the colours each source pixel must come back as
// (-1 = the mask colour).
const int expected_rgb[2][4] = {{0xff0000, -1, 0x10a040, -1}, {0x0000ff, 0xffffff, 0xff0000, -1}};

void expect_picture(BITMAP* bmp) {
    ASSERT_NE(bmp, nullptr);
    ASSERT_EQ(bmp->w, 8);
    ASSERT_EQ(bmp->h, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // Each source pixel covers a 2 by 2 block, so pixel (5,3) reads expected_rgb[1][2],
            // which is red.
            int want = expected_rgb[y / 2][x / 2];
            // The colour is packed for the bitmap's own depth, so a 16-bit bitmap is compared with
            // its 16-bit form of the colour.
            int colour = want < 0 ? bitmap_mask_color(bmp)
                                  : makecol_depth(bitmap_color_depth(bmp), want >> 16, (want >> 8) & 0xff, want & 0xff);
            EXPECT_EQ(getpixel(bmp, x, y), colour) << "at " << x << "," << y;
        }
}

TEST_F(PxTool, GifReadsBackAsTheDrawnPicture) {
    install_gif_format();
    write("palettes/shared.pal", shared_palette);
    write("art/pic.gif.px", picture_source);
    ToolRun r = run("art/pic.gif.px", "art/pic.gif");
    ASSERT_EQ(r.status, 0) << r.errors;
    // With 16-bit depth set before loading, load_bitmap converts the picture to that depth, which
    // the depth check below confirms.
    set_color_depth(16);
    BITMAP* bmp = load_bitmap(file("art/pic.gif").c_str(), nullptr);
    expect_picture(bmp);
    EXPECT_EQ(bitmap_color_depth(bmp), 16);
    if (bmp) destroy_bitmap(bmp);
}

TEST_F(PxTool, BmpReadsBackAsTheDrawnPicture) {
    write("palettes/shared.pal", shared_palette);
    write("art/pic.bmp.px", picture_source);
    ToolRun r = run("art/pic.bmp.px", "art/pic.bmp");
    ASSERT_EQ(r.status, 0) << r.errors;
    set_color_depth(16);
    BITMAP* bmp = load_bitmap(file("art/pic.bmp").c_str(), nullptr);
    expect_picture(bmp);
    if (bmp) destroy_bitmap(bmp);
}

}  // namespace
