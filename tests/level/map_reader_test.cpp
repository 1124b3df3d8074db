// Map blocks: the block search, sections, grids as a stream of numbers, and
// the limits that keep a hostile file inside the grid.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "level/map.h"
#include "tests/level/level_test_support.h"

namespace {

// `count` numbers from `first` on, ten a line.
std::string numbers(int count, int first = 1, int per_line = 10) {
    // Each number is followed by a blank, a newline follows every per_line numbers, and one more
    // newline closes the text. numbers(12) gives "1 … 10 \n11 12 \n", and numbers(300, 1000) gives
    // 1000 to 1299.
    std::ostringstream out;
    for (int i = 0; i < count; ++i) {
        out << first + i << ' ';
        if ((i + 1) % per_line == 0) out << '\n';
    }
    out << '\n';
    return out.str();
}

std::string block(int n, const std::string& body) {
    // Each block is preceded by a terminator line and a blank line. Joined blocks thus show where
    // the previous one ends, as the "next terminator" case checks.
    return "[////////////////]\n\n[map " + std::to_string(n) + "]\n" + body;
}

// number is the block to read, and check runs on the resulting map. message, when set, must appear
// as a whole line in wait_log; otherwise only background-picture messages are allowed.
struct MapCase {
    const char* name;
    std::string text;
    int number;
    std::function<void(const Map&)> check;
    const char* message = nullptr;  // expected message, if any
};

const std::vector<MapCase>& map_cases() {
    // The cases are built once and reused for both the LF and CR LF passes.
    static const std::vector<MapCase> cases = {
        {"params keys",
         block(1,
               "[params]\ntitle: Cave\nheight: 12\nwidth: 34\ntime limit: 777\nspawn x: 5\nspawn y: 6\n"
               "camera start x: 7\ncamera start y: 8\ncamera lock x: 1.5\ncamera lock y: -1\n"
               "camera max x: 640.25\ncamera max y: 2\ncamera min x: 3\ncamera min y: 4e1\n"),
         1,
         [](const Map& m) {
             EXPECT_EQ(m.title, "Cave");
             EXPECT_EQ(m.height, 12);
             EXPECT_EQ(m.width, 34);
             EXPECT_EQ(m.time_limit, 777);
             EXPECT_EQ(m.spawn_x, 5);
             EXPECT_EQ(m.spawn_y, 6);
             EXPECT_EQ(m.camera_start_x, 7);
             EXPECT_EQ(m.camera_start_y, 8);
             EXPECT_EQ(m.camera_lock_x, 1.5f);
             EXPECT_EQ(m.camera_lock_y, -1.0f);
             EXPECT_EQ(m.camera_max_x, 640.25f);
             EXPECT_EQ(m.camera_max_y, 2.0f);
             EXPECT_EQ(m.camera_min_x, 3.0f);
             // "4e1" is read as 40, so the float keys accept exponent notation.
             EXPECT_EQ(m.camera_min_y, 40.0f);
         }},
        {"a 30 x 10 map fills exactly its top-left cells",
         block(1, "[params]\nwidth: 30\nheight: 10\n[layer1]\n" + numbers(300) + "[boundrys]\n" + numbers(300, 1000)),
         1,
         [](const Map& m) {
             // Numbers fill rows left to right, so entry i lands at (i % 30, i / 30): 31 at (0,1)
             // and 300 at (29,9). Cells outside the 30 × 10 area stay 0, and the boundary grid
             // ends at 1000 + 299 = 1299.
             EXPECT_EQ(m.cells[0][0].layer1, 1);
             EXPECT_EQ(m.cells[29][0].layer1, 30);
             EXPECT_EQ(m.cells[0][1].layer1, 31);
             EXPECT_EQ(m.cells[29][9].layer1, 300);
             EXPECT_EQ(m.cells[30][0].layer1, 0);
             EXPECT_EQ(m.cells[0][10].layer1, 0);
             EXPECT_EQ(m.cells[29][9].boundary, 1299);
             EXPECT_EQ(m.cells[0][0].layer2, 0);
         }},
        {"a grid before the size reads 20 x 15", block(1, "[layer2]\n" + numbers(300) + "[params]\nwidth: 30\n"), 1,
         [](const Map& m) {
             // With no size read yet, the 20 × 15 default shapes the grid, so 21 lands at (0,1).
             // The later "width: 30" changes width but does not reshape what was read.
             EXPECT_EQ(m.cells[19][0].layer2, 20);
             EXPECT_EQ(m.cells[0][1].layer2, 21);
             EXPECT_EQ(m.cells[19][14].layer2, 300);
             EXPECT_EQ(m.cells[20][0].layer2, 0);
             EXPECT_EQ(m.width, 30);
         }},
        {"grids read any layout and the rest of the last line is dropped",
         block(
             1,
             "[params]\nwidth: 3\nheight: 2\n[layer3]\n1\n2 3\n\n 4 5 6 title: Lost\n[environment]\n7 8 9 10 11 12\n"),
         1,
         [](const Map& m) {
             // Six numbers fill 3 × 2, and the rest of that line, "title: Lost", is dropped, so
             // the title stays the default.
             EXPECT_EQ(m.cells[2][1].layer3, 6);
             EXPECT_EQ(m.title, "Empty Map");
             EXPECT_EQ(m.cells[0][0].environment, 7);
             EXPECT_EQ(m.cells[2][1].environment, 12);
         }},
        {"layer values wrap to 16 bits and boundary codes to 32",
         block(1,
               "[params]\nwidth: 3\nheight: 1\n[layer1]\n65537 -1 65535\n[boundrys]\n4294967295 -2147483648 800001\n"),
         1,
         [](const Map& m) {
             // 65537 − 65536 = 1, and −1 and 65535 both give 65535. The boundary value 4294967295
             // read as 32 bits is −1.
             EXPECT_EQ(m.cells[0][0].layer1, 1);
             EXPECT_EQ(m.cells[1][0].layer1, 65535);
             EXPECT_EQ(m.cells[2][0].layer1, 65535);
             EXPECT_EQ(m.cells[0][0].boundary, -1);
             EXPECT_EQ(m.cells[1][0].boundary, INT32_MIN);
             EXPECT_EQ(m.cells[2][0].boundary, 800001);
         }},
        {"[boundrys] with anything after it is not a header",
         block(1, "[params]\nwidth: 2\nheight: 1\n[boundrys] \n5 6\n[boundrys]x\n7 8\n"), 1,
         [](const Map& m) { EXPECT_EQ(m.cells[0][0].boundary, 0); }},
        {"a grid stops cleanly at something that is not a number",
         block(1, "[params]\nwidth: 4\nheight: 1\n[layer1]\n1 2 x 4\n[layer2]\n5 6 7 8\n"), 1,
         [](const Map& m) {
             EXPECT_EQ(m.cells[0][0].layer1, 1);
             EXPECT_EQ(m.cells[1][0].layer1, 2);
             EXPECT_EQ(m.cells[2][0].layer1, 0);
             EXPECT_EQ(m.cells[3][0].layer1, 0);
             // "x" ends the grid after two cells. The remaining cells stay 0, and reading resumes
             // at the next header.
             EXPECT_EQ(m.cells[3][0].layer2, 8);  // the next section is still read
         }},
        {"a short grid leaves the next header readable",
         block(1, "[params]\nwidth: 4\nheight: 2\n[layer1]\n1 2 3\n[layer2]\n5 6 7 8 9 10 11 12\n"), 1,
         [](const Map& m) {
             // Three numbers of eight leave the grid short, and "[layer2]" is still taken as a
             // header and fully read.
             EXPECT_EQ(m.cells[2][0].layer1, 3);
             EXPECT_EQ(m.cells[3][0].layer1, 0);
             EXPECT_EQ(m.cells[3][1].layer2, 12);
         }},
        {"numbers too big for 32 bits stop the grid",
         block(1, "[params]\nwidth: 3\nheight: 1\n[boundrys]\n7 4294967296 9\n"), 1,
         [](const Map& m) {
             // 4294967296 is 2^32, one past 32 bits, so the grid stops at the second cell.
             EXPECT_EQ(m.cells[0][0].boundary, 7);
             EXPECT_EQ(m.cells[1][0].boundary, 0);
             EXPECT_EQ(m.cells[2][0].boundary, 0);
         }},
        {"a file ending inside a grid", block(1, "[params]\nwidth: 3\nheight: 3\n[layer1]\n1 2 3 4"), 1,
         [](const Map& m) {
             // The fourth number is entry 3, which is (0,1) in a 3-wide grid. Cells after it stay
             // 0 at end of file.
             EXPECT_EQ(m.cells[0][1].layer1, 4);
             EXPECT_EQ(m.cells[1][1].layer1, 0);
         }},
        {"the largest map", block(1, "[params]\nwidth: 400\nheight: 300\n[layer1]\n" + numbers(120000, 0)), 1,
         [](const Map& m) {
             EXPECT_EQ(m.width, 400);
             // 400 × 300 = 120000 entries from 0, so the last is 119999 at (399,299). In 16 bits
             // that wraps to 119999 − 65536 = 54463, which the cast matches.
             EXPECT_EQ(m.cells[399][299].layer1, static_cast<uint16_t>(119999));
         }},
        {"a map wider than the grid is rejected",
         block(2, "[params]\ntitle: Wide\nwidth: 401\nheight: 3\n[layer1]\n" + numbers(1203)), 2,
         [](const Map& m) {
             // A rejected size leaves the map at its defaults, title included, and the 1203 grid
             // numbers are not stored. The message quotes the size as read.
             EXPECT_EQ(m.title, "Empty Map");
             EXPECT_EQ(m.width, 20);
             EXPECT_EQ(m.cells[0][0].layer1, 0);
         },
         "map: map 2 in \"levels and maps/case.lv2\" is 401 x 3 cells; a map must be 1 to 400 wide and 1 to 300 high"},
        {"a map of no rows is rejected even without grids", block(1, "[params]\ntitle: Flat\nheight: 0\n"), 1,
         [](const Map& m) { EXPECT_EQ(m.title, "Empty Map"); },
         "map: map 1 in \"levels and maps/case.lv2\" is 20 x 0 cells; a map must be 1 to 400 wide and 1 to 300 high"},
        {"a negative size is rejected", block(1, "[params]\nwidth: -5\n[layer1]\n1 2 3\n"), 1,
         [](const Map& m) { EXPECT_EQ(m.width, 20); },
         "map: map 1 in \"levels and maps/case.lv2\" is -5 x 15 cells; a map must be 1 to 400 wide and 1 to 300 high"},
        {"tile index entries, replaced by number, and the block images",
         block(1,
               "[tile_index]\n1 \"stone 1.bmp\"\n\n2 \"grass.bmp\"\n1 \"moss.bmp\"\n3 no quotes\n"
               "destructable: \"crate.bmp\"\ndestructable shard 1: \"s1.bmp\"\ndestructable shard 2: \"s2.bmp\"\n"
               "destructable shard 3: \"s3.bmp\"\nswitch: \"lever \"base\".bmp\"\n"),
         1,
         [](const Map& m) {
             // A repeated number replaces its entry in place, so 1 keeps index 0 with "moss.bmp".
             // "3 no quotes" gives an empty file name. Block images get "images/tiles/", and the
             // switch name runs from the first to the last quote, keeping inner quotes.
             ASSERT_EQ(m.tile_index.size(), 3u);
             EXPECT_EQ(m.tile_index[0].number, 1);
             EXPECT_EQ(m.tile_index[0].file, "moss.bmp");
             EXPECT_EQ(m.tile_index[1].file, "grass.bmp");
             EXPECT_EQ(m.tile_index[2].number, 3);
             EXPECT_EQ(m.tile_index[2].file, "");
             EXPECT_EQ(m.destructible_image, "images/tiles/crate.bmp");
             EXPECT_EQ(m.shard_images[0], "images/tiles/s1.bmp");
             EXPECT_EQ(m.shard_images[1], "images/tiles/s2.bmp");
             EXPECT_EQ(m.shard_images[2], "images/tiles/s3.bmp");
             EXPECT_EQ(m.switch_image, "images/tiles/lever \"base\".bmp");
         }},
        {"the line after [tile_index] is content even when it is a grid header",
         block(1, "[params]\nwidth: 2\nheight: 1\n[tile_index]\n[layer1]\n4 5\n"), 1,
         [](const Map& m) {
             // The header line itself becomes an entry numbered 0, and "4 5" an entry numbered 4.
             // layer1 therefore receives nothing.
             ASSERT_EQ(m.tile_index.size(), 2u);
             EXPECT_EQ(m.tile_index[0].number, 0);
             EXPECT_EQ(m.tile_index[1].number, 4);  // the grid's numbers became tile entries
             EXPECT_EQ(m.cells[0][0].layer1, 0);
         }},
        {"camera zones, whole numbers kept as floats",
         block(1,
               "[camera 3]\nx: 16\ny: 32.9\nlock x: 48\nlock y: -1\nmax x: 800\nmax y: 600\nmin x: 1\nmin y: 2\n"
               "[camera 4]\n\n[camera 3]\nx: 17\n"),
         1,
         [](const Map& m) {
             // y 32.9 is kept as 32. The second "[camera 3]" updates the existing zone: x becomes
             // 17 while y and the lock stay. "[camera 4]" with no keys shows the defaults: 0 for x
             // and −1 for the lock and limits.
             ASSERT_EQ(m.camera_zones.size(), 2u);
             const CameraZone& z = m.camera_zones[0];
             EXPECT_EQ(z.number, 3);
             EXPECT_EQ(z.x, 17.0f);
             EXPECT_EQ(z.y, 32.0f);
             EXPECT_EQ(z.lock_x, 48.0f);
             EXPECT_EQ(z.lock_y, -1.0f);
             EXPECT_EQ(z.max_x, 800.0f);
             EXPECT_EQ(z.max_y, 600.0f);
             EXPECT_EQ(z.min_x, 1.0f);
             EXPECT_EQ(z.min_y, 2.0f);
             const CameraZone& fresh = m.camera_zones[1];
             EXPECT_EQ(fresh.number, 4);
             EXPECT_EQ(fresh.x, 0.0f);
             EXPECT_EQ(fresh.lock_x, -1.0f);
             EXPECT_EQ(fresh.max_y, -1.0f);
         }},
        {"the camera number starts at the ninth character, the ramp number at the seventh",
         block(1, "[camera 12]\nx: 1\n[camera -3]\nx: 2\n[camera12]\nx: 5\n[ramp 7]\ntop x: 3\n[ramp x]\ntop x: 4\n"),
         1,
         [](const Map& m) {
             ASSERT_EQ(m.camera_zones.size(), 2u);
             // "[camera " is 8 characters and "[ramp " is 6, hence the ninth and seventh
             // characters. "[camera12]" is not a header, so its "x: 5" lands on zone −3 and
             // replaces that zone's 2. "[ramp x]" has no number and gets 0.
             EXPECT_EQ(m.camera_zones[0].number, 12);
             EXPECT_EQ(m.camera_zones[1].x, 5.0f);  // "[camera12]" is no header
             EXPECT_EQ(m.camera_zones[1].number, -3);
             ASSERT_EQ(m.ramps.size(), 2u);
             EXPECT_EQ(m.ramps[0].number, 7);
             EXPECT_EQ(m.ramps[1].number, 0);
         }},
        {"a header below a camera header still makes the zone", block(1, "[camera 5]\n[ramp 1]\nbottom x: 4\n"), 1,
         [](const Map& m) {
             // The line right after a camera header is taken by that zone, so the "[ramp 1]" there
             // makes no ramp.
             ASSERT_EQ(m.camera_zones.size(), 1u);
             EXPECT_EQ(m.camera_zones[0].number, 5);
             EXPECT_TRUE(m.ramps.empty());
         }},
        {"ramps", block(1, "[ramp 2]\ntop x: 5\ntop y: 1\nbottom x: 2\nbottom y: 3\n[ramp 9]\n\n"), 1,
         [](const Map& m) {
             ASSERT_EQ(m.ramps.size(), 2u);
             EXPECT_EQ(m.ramps[0].number, 2);
             EXPECT_EQ(m.ramps[0].top_x, 5);
             EXPECT_EQ(m.ramps[0].top_y, 1);
             EXPECT_EQ(m.ramps[0].bottom_x, 2);
             EXPECT_EQ(m.ramps[0].bottom_y, 3);
             // Ramp ends that are not given read −1, as "[ramp 9]" shows.
             EXPECT_EQ(m.ramps[1].top_x, -1);
             EXPECT_EQ(m.ramps[1].bottom_y, -1);
         }},
        {"a background with only a rate has the default image and looping", block(1, "[background 2]\nrate: 0.5\n"), 1,
         [](const Map& m) {
             ASSERT_EQ(m.backgrounds.size(), 1u);
             const Background& b = m.backgrounds[0];
             EXPECT_EQ(b.number, 2);
             // With only a rate given, the name is "hill_3.bmp", loop_x is on, loop_y is off, and
             // offsets, speeds and scroll are 0.
             EXPECT_EQ(b.name, "hill_3.bmp");
             EXPECT_TRUE(b.loop_x);
             EXPECT_FALSE(b.loop_y);
             EXPECT_EQ(b.rate, 0.5f);
             EXPECT_EQ(b.x_offset, 0);
             EXPECT_EQ(b.x_speed, 0.0f);
             EXPECT_EQ(b.scroll_x, 0.0f);
         }},
        {"background keys and the whole-line loop tests",
         block(1,
               "[background 1]\nimg: \"far hills.bmp\"\ndon't loop x please\nloop y\nx offset: 4\n"
               "y offset: -20\nx speed: 0.125\ny speed: -0.5\nrate: 1.25\n"
               "[background 3]\nloop x \nloop y \n[background 4]\ndon't loop x\ndon't loop y\nloop x\n"),
         1,
         [](const Map& m) {
             ASSERT_EQ(m.backgrounds.size(), 3u);
             const Background& b = m.backgrounds[0];
             EXPECT_EQ(b.name, "far hills.bmp");
             EXPECT_FALSE(b.loop_x);
             EXPECT_TRUE(b.loop_y);
             EXPECT_EQ(b.x_offset, 4);
             EXPECT_EQ(b.y_offset, -20);
             EXPECT_EQ(b.x_speed, 0.125f);
             EXPECT_EQ(b.y_speed, -0.5f);
             EXPECT_EQ(b.rate, 1.25f);
             // "loop x " with a trailing blank changes nothing. In background 4, the final "loop
             // x" turns x looping back on after "don't loop x".
             EXPECT_TRUE(m.backgrounds[1].loop_x);  // "loop x " does nothing
             EXPECT_FALSE(m.backgrounds[1].loop_y);
             EXPECT_TRUE(m.backgrounds[2].loop_x);
             EXPECT_FALSE(m.backgrounds[2].loop_y);
         }},
        {"a background name that is not UTF-8 is kept but never loaded",
         block(1, "[background 1]\nimg: \"hills\xff[x\xf7\xff\xc3.bmp\"\n"), 1,
         [](const Map& m) {
             ASSERT_EQ(m.backgrounds.size(), 1u);
             // The name is stored exactly as read, but no image is loaded and the refusal is
             // logged.
             EXPECT_EQ(m.backgrounds[0].name, "hills\xff[x\xf7\xff\xc3.bmp");
             EXPECT_EQ(m.backgrounds[0].image, nullptr);
         },
         "level \"levels and maps/case.lv2\", background 1 \"hills?[x???.bmp\" refused: the name is not UTF-8 text"},
        {"bg color", block(1, "[params]\nbg color: 100,149,237\n"), 1,
         [](const Map& m) {
             EXPECT_EQ(m.bg_color, makecol(100, 149, 237));
             // bg_rgb packs red << 16 | green << 8 | blue from the three values.
             EXPECT_EQ(m.bg_rgb, (100 << 16) | (149 << 8) | 237);
         }},
        {"bg color without a comma is grey; green from the first comma, blue from the last",
         block(1, "[params]\nbg color: 60\n") + block(2, "[params]\nbg color: 10, 20, 30,40\n"), 1,
         [](const Map& m) { EXPECT_EQ(m.bg_rgb, (60 << 16) | (60 << 8) | 60); }},
        {"the [enemies] section of a block is skipped", block(1, "[enemies]\ntitle: Not Mine\n[params]\ntitle: Mine\n"),
         1, [](const Map& m) { EXPECT_EQ(m.title, "Mine"); }},
        {"the block ends at the next terminator",
         block(1, "[params]\ntitle: One\n") + block(2, "[params]\ntitle: Two\nwidth: 9\n"), 1,
         [](const Map& m) {
             // Block 1 ends at block 2's terminator, so "width: 9" is not applied and the default
             // 20 stays.
             EXPECT_EQ(m.title, "One");
             EXPECT_EQ(m.width, 20);
         }},
        {"the second block is found", block(1, "[params]\ntitle: One\n") + block(2, "[params]\ntitle: Two\nwidth: 9\n"),
         2,
         [](const Map& m) {
             EXPECT_EQ(m.title, "Two");
             EXPECT_EQ(m.width, 9);
         }},
        {"[map 1] with a blank after it is not the block", "[map 1] \n[params]\ntitle: No\n", 1,
         [](const Map& m) { EXPECT_EQ(m.title, "Empty Map"); },
         "map: map not found in lv2 file | levels and maps/case.lv2"},
        {"[map 1] with a blank before it is not the block", " [map 1]\n[params]\ntitle: No\n", 1,
         [](const Map& m) { EXPECT_EQ(m.title, "Empty Map"); },
         "map: map not found in lv2 file | levels and maps/case.lv2"},
        {"map 3 of a file with two blocks", block(1, "[params]\ntitle: One\n") + block(2, "[params]\ntitle: Two\n"), 3,
         [](const Map& m) {
             // A missing block leaves every default: the title, 20 × 15 and a spawn of 48, 48.
             EXPECT_EQ(m.title, "Empty Map");
             EXPECT_EQ(m.width, 20);
             EXPECT_EQ(m.height, 15);
             EXPECT_EQ(m.spawn_x, 48);
             EXPECT_EQ(m.spawn_y, 48);
         },
         "map: map not found in lv2 file | levels and maps/case.lv2"},
        {"a long line is cut, its rest is not a line of its own",
         block(1, "[params]\ntitle: " + std::string(248, 'b') + "width: 9\n"), 1,
         [](const Map& m) {
             // "title: " plus 248 'b' is 255 characters, and that much of the line is kept. The
             // rest of the same line, "width: 9", is thrown away, so width stays 20.
             EXPECT_EQ(m.title, std::string(248, 'b'));
             EXPECT_EQ(m.width, 20);
         }},
    };
    return cases;
}

TEST(MapReader, BlocksReadTheSameFromLfAndCrLf) {
    // One map is reused across all cases, so each read must reset whatever the previous case left.
    auto m = new_map();
    for (const MapCase& c : map_cases()) {
        for (bool crlf : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (crlf ? " (CR LF)" : " (LF)"));
            // Something left from the previous case must be cleared.
            m->title = "stale";
            m->cells[0][0].layer1 = 99;
            wait_log.clear();
            // The name given here is only used in messages. The text is read from memory.
            read_map_text(*m, crlf ? with_crlf(c.text) : c.text, c.number, "levels and maps/case.lv2");
            c.check(*m);
            if (c.message) {
                EXPECT_TRUE(wait_log_has(c.message)) << (wait_log.empty() ? "no message" : wait_log.back());
            } else {
                // Background pictures are absent here; nothing else may complain.
                for (const std::string& line : wait_log) EXPECT_EQ(line.rfind("images/backgrounds/", 0), 0u) << line;
            }
        }
    }
}

TEST(MapReader, FileEntryPointMessagesAndResults) {
    ScratchGameDir game_dir("map_file");
    auto m = new_map();
    m->title = "Kept";
    // A missing file returns 1, leaves the map as it was and logs the file name.
    EXPECT_EQ(read_map(*m, "levels and maps/missing.lv2", 1), 1);
    EXPECT_EQ(m->title, "Kept");
    EXPECT_TRUE(wait_log_has("unable to load map, cannot find .lv2 file | \"levels and maps/missing.lv2\""));

    game_dir.put_level("two.lv2", block(1, "[params]\ntitle: One\n") + block(2, "[params]\ntitle: Two\n"));
    // A file that is found returns 0, even when the block is missing, and the map is then reset to
    // defaults with a message.
    EXPECT_EQ(read_map(*m, "levels and maps/two.lv2", 2), 0);
    EXPECT_EQ(m->title, "Two");
    wait_log.clear();
    EXPECT_EQ(read_map(*m, "levels and maps/two.lv2", 3), 0);
    EXPECT_EQ(m->title, "Empty Map");
    EXPECT_TRUE(wait_log_has("map: map not found in lv2 file | levels and maps/two.lv2"));
}

TEST(MapReader, ClearMapZeroesTheWholeGrid) {
    auto m = new_map();
    // A full 400 × 300 map with tiles and a ramp, so clearing can be seen on the far corner and on
    // every list.
    read_map_text(*m, block(1, "[params]\nwidth: 400\nheight: 300\n[tile_index]\n1 \"a.bmp\"\n[ramp 1]\n\n"), 1, "x");
    m->cells[399][299].boundary = 5;
    m->cells[0][0].layer3 = 5;
    // clear_map zeroes the grid as far as (399,299), sets the width back to 20 and empties the
    // tile index and ramps.
    clear_map(*m);
    EXPECT_EQ(m->cells[399][299].boundary, 0);
    EXPECT_EQ(m->cells[0][0].layer3, 0);
    EXPECT_EQ(m->width, 20);
    EXPECT_TRUE(m->tile_index.empty());
    EXPECT_TRUE(m->ramps.empty());
}

}  // namespace
