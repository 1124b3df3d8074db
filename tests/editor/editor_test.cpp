// The map editor and the debug overlay, driven through the same key and
// mouse seam the game reads.
#include "map/editor.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "actors/camera.h"
#include "records/game_status.h"
#include "level/level.h"
#include "level/map.h"
#include "map/debug_overlay.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/waits.h"
#include "tests/common/test_support.h"
#include "tests/editor/editor_fixture.h"

namespace {

class EditorTest : public EditorFixture {
  protected:
    void SetUp() override {
        start_editor(20, 15);
        idle_x = idle_y = 0;  // the mouse rests in the corner
    }
};

TEST_F(EditorTest, KeypadStepsOncePerPressAndWraps) {
    struct Case {
        int start;
        int key;
        int first;   // after the first press, however long it is held
        int second;  // after a release and a second press
    };
    const Case cases[] = {
        {0, KEY_PLUS_PAD, 1, 2},
        {19, KEY_PLUS_PAD, 0, 1},
        {5, KEY_MINUS_PAD, 4, 3},
        {0, KEY_MINUS_PAD, 17, 16},
    };
    for (const Case& c : cases) {
        editor = MapEditor{};
        editor.selected_code = c.start;
        tick({c.key});
        tick({c.key});  // still held: no second step
        tick({c.key});
        EXPECT_EQ(editor.selected_code, c.first) << "from " << c.start;
        tick({});
        tick({c.key});  // released and pressed again: one more step
        EXPECT_EQ(editor.selected_code, c.second) << "from " << c.start;
    }
}

TEST_F(EditorTest, HeldButtonPaintsATrailAndRightButtonErases) {
    editor.selected_code = 11;
    for (int x = 8; x < 16 * 5; x += 4) tick({}, x, 40, 1);
    for (int cx = 0; cx < 5; ++cx) EXPECT_EQ(current_map.cells[cx][2].boundary, 11) << cx;
    EXPECT_EQ(current_map.cells[5][2].boundary, 0);

    tick({}, 20, 40, 2);
    EXPECT_EQ(current_map.cells[1][2].boundary, 0);
    EXPECT_EQ(current_map.cells[2][2].boundary, 11);

    // Both buttons down: the right button's erase comes second and wins,
    // on a painted cell and on an empty one alike.
    tick({}, 40, 40, 3);
    EXPECT_EQ(current_map.cells[2][2].boundary, 0);
    tick({}, 100, 40, 3);
    EXPECT_EQ(current_map.cells[6][2].boundary, 0);
}

TEST_F(EditorTest, PaintingFollowsTheCameraAndStaysInsideTheGrid) {
    editor.selected_code = 18;
    view_x = 6390.7f;  // truncated: 6390 + 9 = 6399 -> column 399
    view_y = 0;
    tick({}, 9, 17, 1);
    EXPECT_EQ(current_map.cells[399][1].boundary, 18);

    // Beyond the 400 x 300 grid nothing is written and nothing breaks.
    view_x = 6400;
    view_y = 4800;
    tick({}, 5, 5, 1);
    view_x = 0;
    view_y = 0;
    tick({}, -40, -40, 1);
    int painted = 0;
    for (int x = 0; x < MAP_MAX_WIDTH; ++x)
        for (int y = 0; y < MAP_MAX_HEIGHT; ++y) painted += current_map.cells[x][y].boundary != 0;
    EXPECT_EQ(painted, 1);
}

TEST_F(EditorTest, PaintingTheEmptyNotFoundMapDoesNotCrash) {
    clear_map(current_map);  // the map a missing block leaves behind
    editor.selected_code = 3;
    tick({}, 100, 100, 1);
    draw_editor();
    draw_debug_overlay();
    EXPECT_EQ(current_map.cells[6][6].boundary, 3);
}

TEST_F(EditorTest, F4SavesOncePerPressToTheLevelsOwnFile) {
    const std::string dir = make_temp_dir("editor");
    ASSERT_EQ(mkdir((dir + "/levels and maps").c_str(), 0755), 0);
    const std::string saved_exe = executable_path;
    executable_path = dir + "/pawbrawl";
    clear_level(level);
    level.title = "Painted";
    level.map_count = 1;
    level.current_map = 1;
    game.current_level_name = "painted.lv2";

    editor.selected_code = 17;
    tick({}, 3 * 16 + 2, 4 * 16 + 2, 1);
    tick({KEY_F4});
    tick({KEY_F4});  // held: asks once
    // The level has no goal: the editor asks first, and Y saves, once however long it is held.
    ASSERT_TRUE(editor.save_question);
    EXPECT_TRUE(wait_log.empty());
    tick({});
    tick({KEY_Y});
    tick({KEY_Y});
    EXPECT_FALSE(editor.save_question);
    EXPECT_EQ(wait_log.size(), 1u);

    Map back;
    clear_map(back);
    ASSERT_EQ(read_map(back, "levels and maps/painted.lv2", 1), 0);
    EXPECT_EQ(back.cells[3][4].boundary, 17);
    executable_path = saved_exe;
}

// A level the checker finds problems in (here only level-wide ones: no
// goal) is saved only when the author says so: Y or a click on "Y: save"
// saves, N, ESC or a click on "N: edit" keeps editing with the file as it was.
TEST_F(EditorTest, SavingALevelWithProblemsAsksFirst) {
    const std::string dir = make_temp_dir("editor_ask");
    ASSERT_EQ(mkdir((dir + "/levels and maps").c_str(), 0755), 0);
    const std::string saved_exe = executable_path;
    executable_path = dir + "/pawbrawl";
    clear_level(level);
    level.map_count = 1;
    level.current_map = 1;
    game.current_level_name = "asked.lv2";
    const std::string file = dir + "/levels and maps/asked.lv2";
    const int yes_x = SAVE_YES_BUTTON.x + 4, yes_y = SAVE_YES_BUTTON.y + 4;
    const int no_x = SAVE_NO_BUTTON.x + 4, no_y = SAVE_NO_BUTTON.y + 4;

    struct Answer {
        const char* what;
        std::vector<int> keys;
        int mx, my, buttons;
        bool saves;
    };
    const Answer answers[] = {
        {"N", {KEY_N}, idle_x, idle_y, 0, false},
        {"ESC", {KEY_ESC}, idle_x, idle_y, 0, false},
        {"a click on N: edit", {}, no_x, no_y, 1, false},
        {"Y", {KEY_Y}, idle_x, idle_y, 0, true},
        {"a click on Y: save", {}, yes_x, yes_y, 1, true},
    };
    int code = 1;
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        unlink(file.c_str());
        editor.selected_code = code++;
        tick({}, px(3), py(4), 1);
        tick({});
        press({KEY_F4});
        ASSERT_TRUE(editor.save_question);
        EXPECT_NE(save_question_text().find("problem(s); save anyway? (Y/N)"), std::string::npos);
        EXPECT_FALSE(editor.other_findings.empty()) << "no goal is a problem of the whole level";
        // Nothing else of the editor acts while the question is up.
        tick({}, px(5), py(5), 1);
        EXPECT_EQ(current_map.cells[5][5].boundary, 0);
        tick({});
        tick(a.keys, a.mx, a.my, a.buttons);
        tick({});
        EXPECT_FALSE(editor.save_question);
        EXPECT_EQ(!read_file_bytes(file).empty(), a.saves);
        EXPECT_NE(editor.status.find(a.saves ? "Saved with" : "Not saved"), std::string::npos) << editor.status;
    }
    executable_path = saved_exe;
}

TEST_F(EditorTest, WithoutAWritableGameFolderF4SavesIntoThePlayersFolderAndSaysWhere) {
    const std::string dir = make_temp_dir("editor_fail");
    const std::string saved_exe = executable_path;
    const std::string saved_data = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    executable_path = dir + "/pawbrawl";  // no "levels and maps" folder there: an installed game
    setenv("XDG_DATA_HOME", (dir + "/player").c_str(), 1);
    clear_level(level);
    level.map_count = 1;
    game.current_level_name = "nowhere.lv2";
    save_with_f4();
    ASSERT_FALSE(wait_log.empty());
    const std::string own = dir + "/player/pawbrawl/levels and maps/nowhere.lv2";
    EXPECT_NE(wait_log.back().find("saved. | \"" + own + "\""), std::string::npos) << wait_log.back();
    EXPECT_FALSE(read_file_bytes(own).empty());

    // Nowhere to write at all: nothing is left behind and the box says so.
    setenv("XDG_DATA_HOME", "/proc/no/such/place", 1);
    save_with_f4();
    EXPECT_NE(wait_log.back().find("unable to save map"), std::string::npos) << wait_log.back();
    setenv("XDG_DATA_HOME", saved_data.c_str(), 1);
    executable_path = saved_exe;
}

namespace {

// The picture a glyph is expected to draw, pixel by pixel, in a 48 x 48
// bitmap whose cell starts at (16, 16).
struct GlyphPicture {
    BITMAP* bmp = create_bitmap(48, 48);
    GlyphPicture() { clear_to_color(bmp, 0); }
    ~GlyphPicture() { destroy_bitmap(bmp); }
    GlyphPicture(const GlyphPicture&) = delete;
    GlyphPicture& operator=(const GlyphPicture&) = delete;
    void dot(int x, int y, int colour) { putpixel(bmp, 16 + x, 16 + y, colour); }
    void row(int y, int colour) {
        for (int x = 0; x < 16; ++x) dot(x, y, colour);
    }
    void column(int x, int colour) {
        for (int y = 0; y < 16; ++y) dot(x, y, colour);
    }
    void frame(int colour) {
        row(0, colour);
        row(15, colour);
        column(0, colour);
        column(15, colour);
    }
    void cross(int colour) {
        for (int i = 0; i < 16; ++i) {
            dot(i, i, colour);
            dot(15 - i, i, colour);
        }
    }
};

// The first pixel where two bitmaps differ, as "x,y", or "" when none does.
std::string first_difference(BITMAP* got, BITMAP* want) {
    for (int y = 0; y < want->h; ++y)
        for (int x = 0; x < want->w; ++x)
            if (getpixel(got, x, y) != getpixel(want, x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(getpixel(got, x, y)) +
                       " instead of " + std::to_string(getpixel(want, x, y));
    return "";
}

}  // namespace

// The plain edge codes draw exactly their solid sides as lines along the
// cell's edges, in the colour given; the other pictures are drawn in their
// own colours. Every pixel of the 48 x 48 bitmap is compared, so a glyph that
// draws an edge too many, or strays outside its cell, fails.
TEST_F(EditorTest, CodeGlyphsDrawTheirPictures) {
    struct Edges {
        int code;
        bool top, bottom, left, right;
    };
    // Which sides of the cell are solid, as the level format defines them.
    const Edges edge_cases[] = {
        {1, true, false, false, false},  {2, false, false, false, true}, {3, false, true, false, false},
        {4, false, false, true, false},  {5, true, false, false, true},  {6, false, true, false, true},
        {7, false, true, true, false},   {8, true, false, true, false},  {9, true, true, false, false},
        {10, false, false, true, true},  {11, true, true, true, true},   {12, false, false, false, false},
        {13, false, true, true, true},   {14, true, true, true, false},  {15, true, false, true, true},
        {16, true, true, false, true},
    };
    const int yellow = makecol(255, 255, 0);
    BITMAP* got = create_bitmap(48, 48);
    for (const Edges& e : edge_cases) {
        GlyphPicture want;
        if (e.top) want.row(0, yellow);
        if (e.bottom) want.row(15, yellow);
        if (e.left) want.column(0, yellow);
        if (e.right) want.column(15, yellow);
        clear_to_color(got, 0);
        draw_code_glyph(got, 16, 16, e.code, yellow);
        EXPECT_EQ(first_difference(got, want.bmp), "") << "code " << e.code;
    }

    struct Picture {
        int code;
        std::function<void(GlyphPicture&)> draw;
    };
    const Picture pictures[] = {
        {0, [](GlyphPicture&) {}},
        {20, [](GlyphPicture&) {}},
        {50, [](GlyphPicture&) {}},
        {17,
         [](GlyphPicture& p) {
             for (int y = 0; y < 16; y += 4) p.row(y, makecol(255, 128, 0));
         }},
        {18, [](GlyphPicture& p) { p.cross(makecol(255, 0, 0)); }},
        {19,
         [](GlyphPicture& p) {
             p.frame(makecol(255, 0, 128));
             p.row(4, makecol(255, 0, 128));
             p.row(12, makecol(255, 0, 128));
         }},
        {100, [](GlyphPicture& p) { p.frame(makecol(255, 0, 0)); }},
        {99999, [](GlyphPicture& p) { p.cross(makecol(128, 255, 128)); }},
    };
    for (const Picture& c : pictures) {
        GlyphPicture want;
        c.draw(want);
        clear_to_color(got, 0);
        draw_code_glyph(got, 16, 16, c.code, yellow);
        EXPECT_EQ(first_difference(got, want.bmp), "") << "code " << c.code;
    }

    // The numbered codes carry their number in white: their own colour is
    // looked for.
    struct Numbered {
        int code;
        int r, g, b;
    };
    const Numbered numbered[] = {
        {100003, 128, 255, 255}, {200002, 255, 128, 0},  {300001, 255, 64, 0},
        {400001, 64, 255, 0},    {800004, 255, 255, 128},
    };
    for (const Numbered& c : numbered) {
        clear_to_color(got, 0);
        draw_code_glyph(got, 16, 16, c.code, yellow);
        bool found = false;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) found |= getpixel(got, x, y) == makecol(c.r, c.g, c.b);
        EXPECT_TRUE(found) << c.code;
    }
    // The trigger's pole stands 6 pixels above its cell.
    clear_to_color(got, 0);
    draw_code_glyph(got, 16, 16, 400001, 0);
    EXPECT_EQ(getpixel(got, 24, 10), makecol(64, 255, 0));
    destroy_bitmap(got);
}

TEST_F(EditorTest, OverlayMatchesAFullGridWalk) {
    // The overlay draws only what can reach the screen; the picture must be
    // the one a walk over every cell gives.
    current_map.width = 60;
    current_map.height = 40;
    const int codes[] = {1, 11, 17, 18, 19, 100, 800012, 400003, 100007, 300002};
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 40; ++y) current_map.cells[x][y].boundary = codes[(x * 7 + y * 3) % 10];
    BITMAP* reference = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    const float positions[][2] = {{0, 0}, {333.6f, 97.2f}, {640, 400}, {17, 300}};
    for (const auto& pos : positions) {
        view_x = pos[0];
        view_y = pos[1];
        current_map.ramps.clear();
        clear_to_color(draw_buffer, 0);
        draw_code_overlay();
        clear_to_color(reference, 0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                draw_code_glyph(reference, 16 * x - static_cast<int>(view_x), 16 * y - static_cast<int>(view_y), current_map.cells[x][y].boundary,
                                makecol(255, 255, 0));
        int differing = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                differing += getpixel(draw_buffer, x, y) != getpixel(reference, x, y);
        EXPECT_EQ(differing, 0) << pos[0] << "," << pos[1];
    }
    destroy_bitmap(reference);
}

// The camera-state lines stack from mid-screen, only those whose value is set.
TEST_F(EditorTest, DebugOverlayListsOnlySetCameraValues) {
    DATAFILE* data = load_datafile((game_dir() + "/dat/data_001.dat").c_str());
    if (!data) GTEST_SKIP() << "datafile not built";
    FONT* saved_font = small_font;
    small_font = static_cast<FONT*>(data[7].dat);
    clear_level(level);
    const Camera saved_camera = camera;
    camera.block = -1;
    camera.x_free_beomming_restrained = camera.y_free_beomming_restrained = false;
    camera.lock_x = camera.lock_y = camera.min_x = camera.min_y = camera.max_x = -1;

    // Rows (below the top boxes) holding the camera colour.
    auto camera_rows = [] {
        std::vector<int> rows;
        const int colour = makecol(255, 128, 128);
        for (int y = 20; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < 200; ++x)
                if (getpixel(draw_buffer, x, y) == colour) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    camera.max_y = -1;
    clear_to_color(draw_buffer, 0);
    draw_debug_overlay();
    EXPECT_TRUE(camera_rows().empty());

    camera.max_y = 120;
    clear_to_color(draw_buffer, 0);
    draw_debug_overlay();
    const std::vector<int> rows = camera_rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), SCREEN_HEIGHT / 2);
    EXPECT_LT(rows.back(), SCREEN_HEIGHT / 2 + 10);

    camera = saved_camera;
    small_font = saved_font;
    unload_datafile(data);
}

}  // namespace
