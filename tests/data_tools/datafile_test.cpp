// The datafile tool and the game's datafile: objects in the listed order,
// fonts that draw every printable character, pictures with exact colours.
#include <allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/data_tools/tool_runner.h"

namespace {

class DatafileTool : public ScratchFolder {
  protected:
    std::string tool_name() const override { return "datafile"; }
};

struct Datafile {
    DATAFILE* data = nullptr;
    explicit Datafile(const std::string& path) : data(load_datafile(path.c_str())) {}
    ~Datafile() {
        if (data) unload_datafile(data);
    }
    int count() const {
        int n = 0;
        while (data && data[n].type != DAT_END) ++n;
        return n;
    }
};

// The picture a string leaves on a black canvas, as rows of '#' and '.'.
std::vector<std::string> ink(FONT* f, const char* text, int w, int h) {
    BITMAP* canvas = create_bitmap(w, h);
    clear_to_color(canvas, 0);
    textout_ex(canvas, f, text, 0, 0, makecol(255, 255, 255), -1);
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (getpixel(canvas, x, y)) rows[y][x] = '#';
    destroy_bitmap(canvas);
    return rows;
}

std::string all_printable() {
    std::string s;
    for (int c = 32; c <= 126; ++c) s += static_cast<char>(c);
    return s;
}

// A font that holds every printable character; `shape` is used for 'A',
// every other glyph is a single ink pixel.
std::string font_text(const std::string& a_rows, int height, int spacing) {
    std::string out = "# test font\nheight " + std::to_string(height) + "\nspacing " + std::to_string(spacing) + "\n";
    for (int c = 32; c <= 126; ++c) {
        out += c == 32 ? std::string("char space\n") : "char " + std::string(1, static_cast<char>(c)) + "\n";
        if (c == 'A') {
            out += a_rows;
            continue;
        }
        for (int r = 0; r < height; ++r) out += r == 0 ? "#\n" : ".\n";
    }
    return out;
}

TEST_F(DatafileTool, ObjectsComeBackInOrderWithTheirContents) {
    write("tile.inc", "p c000c0\nk 000000\npixels\npk.\nkpk\n");
    write("font.inc", font_text(".#.\n#.#\n###\n", 3, 1));
    write("note.inc", "hello");
    write("list.dat.datafile",
          "# three objects\n"
          "bitmap tile tile.inc\n"
          "\n"
          "font   glyphs  font.inc\n"
          "data   note    note.inc\n");
    ToolRun r = run("list.dat.datafile", "out.dat");
    ASSERT_EQ(r.status, 0) << r.errors;
    Datafile dat(file("out.dat"));
    ASSERT_NE(dat.data, nullptr);
    ASSERT_EQ(dat.count(), 3);
    EXPECT_EQ(dat.data[0].type, DAT_BITMAP);
    EXPECT_EQ(dat.data[1].type, DAT_FONT);
    EXPECT_EQ(dat.data[2].type, DAT_DATA);
    EXPECT_STREQ(get_datafile_property(&dat.data[1], DAT_ID('N', 'A', 'M', 'E')), "glyphs");
    EXPECT_EQ(std::string(static_cast<const char*>(dat.data[2].dat), dat.data[2].size), "hello");

    BITMAP* tile = static_cast<BITMAP*>(dat.data[0].dat);
    ASSERT_EQ(tile->w, 3);
    ASSERT_EQ(tile->h, 2);
    EXPECT_EQ(getpixel(tile, 0, 0), makecol(0xc0, 0, 0xc0));
    EXPECT_EQ(getpixel(tile, 1, 0), makecol(0, 0, 0));
    EXPECT_EQ(getpixel(tile, 2, 0), bitmap_mask_color(tile));
    EXPECT_EQ(getpixel(tile, 1, 1), makecol(0xc0, 0, 0xc0));

    FONT* f = static_cast<FONT*>(dat.data[1].dat);
    EXPECT_EQ(text_height(f), 3);
    EXPECT_EQ(text_length(f, "A"), 4);  // three columns and one of spacing
    EXPECT_EQ(text_length(f, "AA"), 8);
    EXPECT_EQ(ink(f, "AA", 9, 3), (std::vector<std::string>{".#...#...", "#.#.#.#..", "###.###.."}));
}

struct BadList {
    const char* what;
    const char* list;
    const char* font;     // font.inc
    const char* culprit;  // file and line the message must name
};

TEST_F(DatafileTool, FaultsNameTheFileAndLineAndWriteNothing) {
    std::string good_font = font_text("#.\n.#\n", 2, 1);
    std::string short_font = "height 2\nchar A\n#.\n.#\n";
    std::string ragged = font_text("#.\n.##\n", 2, 1);
    std::string bad_ink = font_text("#.\n.x\n", 2, 1);
    std::string cut = "height 3\nchar A\n#\n";
    std::string twice = good_font + "char A\n#\n#\n";
    const std::vector<BadList> cases = {
        {"unknown kind", "bitmap a tile.inc\nsound b x.inc\n", good_font.c_str(), "list.dat.datafile:2: "},
        {"too few words", "font onlyname\n", good_font.c_str(), "list.dat.datafile:1: "},
        {"missing data file", "data a nowhere.inc\n", good_font.c_str(), "list.dat.datafile:1: "},
        {"font lacks characters", "font f font.inc\n", short_font.c_str(), "font.inc:4: "},
        {"ragged glyph", "font f font.inc\n", ragged.c_str(), "font.inc:"},
        {"glyph with a stray character", "font f font.inc\n", bad_ink.c_str(), "font.inc:"},
        {"glyph cut short", "font f font.inc\n", cut.c_str(), "font.inc:2: "},
        {"character twice", "font f font.inc\n", twice.c_str(), "font.inc:"},
        {"picture fault", "bitmap t bad.inc\n", good_font.c_str(), "bad.inc:3: "},
        {"empty list", "# nothing\n", good_font.c_str(), "list.dat.datafile"},
    };
    write("tile.inc", "pixels\n.\n");
    write("bad.inc", "pixels\n..\n.\n");
    for (const BadList& c : cases) {
        SCOPED_TRACE(c.what);
        write("font.inc", c.font);
        write("list.dat.datafile", c.list);
        ToolRun r = run("list.dat.datafile", "out.dat");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.errors.find(c.culprit), std::string::npos) << r.errors;
        EXPECT_FALSE(std::filesystem::exists(file("out.dat")));
    }
}

// The game's datafile as the build laid it out.
std::string game_datafile_path() {
    start_headless_allegro();
    set_color_depth(16);  // the depth the game runs in, which the bitmap is converted to
    return game_dir() + "/dat/data_001.dat";
}

class GameDatafile : public ::testing::Test {
  protected:
    Datafile dat{game_datafile_path()};
    FONT* font_at(int index) const { return static_cast<FONT*>(dat.data[index].dat); }
};

TEST_F(GameDatafile, HoldsThePictureAndTheThreeFontsWhereTheGameLooks) {
    ASSERT_NE(dat.data, nullptr);
    ASSERT_GE(dat.count(), 8);
    EXPECT_EQ(dat.data[0].type, DAT_BITMAP);
    for (int index : {1, 4, 7}) EXPECT_EQ(dat.data[index].type, DAT_FONT) << "object " << index;
}

TEST_F(GameDatafile, MissingTilePictureIsAnOpaqueCell) {
    ASSERT_NE(dat.data, nullptr);
    BITMAP* tile = static_cast<BITMAP*>(dat.data[0].dat);
    ASSERT_EQ(tile->w, 16);
    ASSERT_EQ(tile->h, 16);
    EXPECT_EQ(bitmap_color_depth(tile), 16);
    // Drawn as a sprite it must still cover the whole cell.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_NE(getpixel(tile, x, y), bitmap_mask_color(tile)) << x << "," << y;
}

TEST_F(GameDatafile, FontsDrawEveryPrintableCharacter) {
    ASSERT_NE(dat.data, nullptr);
    for (int index : {1, 4, 7}) {
        SCOPED_TRACE("font object " + std::to_string(index));
        FONT* f = font_at(index);
        for (int c = 33; c <= 126; ++c) {
            char text[2] = {static_cast<char>(c), 0};
            int w = text_length(f, text);
            ASSERT_GT(w, 0) << "'" << text << "'";
            std::vector<std::string> rows = ink(f, text, w, text_height(f));
            bool any = false;
            for (const std::string& row : rows) any = any || row.find('#') != std::string::npos;
            EXPECT_TRUE(any) << "'" << text << "' draws nothing";
        }
        EXPECT_GT(text_length(f, " "), 0);
        // Characters are drawn side by side, so a string is as long as its parts.
        std::string all = all_printable();
        int sum = 0;
        for (char c : all) sum += text_length(f, std::string(1, c).c_str());
        EXPECT_EQ(text_length(f, all.c_str()), sum);
    }
}

TEST_F(GameDatafile, FontsFitWhereTheGameUsesThem) {
    ASSERT_NE(dat.data, nullptr);
    FONT* banner = font_at(1);
    FONT* message = font_at(4);
    FONT* small = font_at(7);
    EXPECT_GT(text_height(banner), text_height(message));
    EXPECT_GT(text_height(message), text_height(small));
    // The mouse read-out sits in an 8-pixel black box from x = W - 100 to
    // W - 15, its text starting at W - 96 and y = 2.
    EXPECT_LE(text_height(small), 7);
    EXPECT_LE(text_length(small, "Mouse + (399,299)"), 81);
    // Zone numbers are printed inside a 16-pixel cell from x + 2.
    EXPECT_LE(text_length(small, "99"), 13);
    // The longest start-up line is printed from x = 10 on a 320-pixel screen.
    EXPECT_LE(text_length(message, "  monitor's refresh rate to 72Hz and start again."), 310);
}

}  // namespace
