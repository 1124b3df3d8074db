// Saving a level: everything read comes back, saving over the level file
// itself loses nothing, and a failed save leaves the old file as it was.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <sstream>

#include "records/game_status.h"
#include "level/level.h"
#include "level/level_writer.h"
#include "level/map.h"
#include "support/save_file.h"
#include "tests/level/level_test_support.h"

namespace {

// Number of maps the fixture level declares; FixtureHoldsEveryKindOfRecord checks it, and the
// in-place save test expects this many maps back.
constexpr int FIXTURE_MAPS = 3;

// Raw bytes of the fixture, so tests can copy it unchanged into a scratch folder or parse it with
// read_level_text.
std::string fixture_text() { return read_file_bytes(test_data_dir() + "/levels/every_record.lv2"); }

// A level file read as the game holds it: the level-wide part, and all maps.
struct ReadBack {
    Level lv;
    // One map per map number, index i holding map i + 1.
    std::vector<MapPtr> maps;
};

// Reads the level part, then maps 1 to map_count in turn into new maps; a failed read is recorded
// with EXPECT and reading goes on, so every test still gets all the maps the count names.
ReadBack read_everything(const std::string& path) {
    ReadBack r;
    EXPECT_EQ(read_level(r.lv, path), 0);
    for (int n = 1; n <= r.lv.map_count; ++n) {
        r.maps.push_back(new_map());
        EXPECT_EQ(read_map(*r.maps.back(), path, n), 0);
    }
    return r;
}

// Puts the fixture in play as the game would: level read, map `in_play` entered.
void play_fixture(ScratchGameDir& dir, int in_play) {
    // The fixture is copied into the scratch "levels and maps" folder and its name set as the
    // level in play, so write_level sees the same state as in the game.
    dir.put_level("every_record.lv2", fixture_text());
    game.current_level_name = "every_record.lv2";
    level = Level{};
    ASSERT_EQ(read_level(level, "levels and maps/every_record.lv2"), 0);
    // level.current_map is set before read_map so the level's own record of the map in play agrees
    // with what current_map holds; the ASSERTs only leave this helper, not the calling test.
    level.current_map = in_play;
    ASSERT_EQ(read_map(current_map, "levels and maps/every_record.lv2", in_play), 0);
}

// Lists the names in a folder, leaving out every name that starts with '.', including "." and
// "..", and sorts them so the result can be compared with a fixed list; a folder that cannot be
// opened gives an empty list.
std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(LevelWriter, FixtureHoldsEveryKindOfRecord) {
    // Guards the round trip below against a fixture that lost its variety.
    Level lv;
    read_level_text(lv, fixture_text());
    std::set<int> types, solutions, enemies, items;
    // The comma operator puts each door's type and solution into their two sets in one statement.
    for (const Door& d : lv.doors) types.insert(d.type), solutions.insert(d.solution);
    for (const Enemy& e : lv.enemies) enemies.insert(e.spawn.kind);
    for (const PowerUp& p : lv.power_ups) items.insert(p.kind);
    EXPECT_EQ(types.size(), 8u);
    EXPECT_EQ(solutions, (std::set<int>{0, 1, 2, 3, 4, 1012, 2004}));
    EXPECT_EQ(enemies.size(), 3u);
    EXPECT_EQ(items.size(), 11u);
    EXPECT_EQ(lv.map_count, FIXTURE_MAPS);
}

// Map 2 is in play, so cell edits go into current_map only; original is read from disk and the
// same edits are copied into original.maps[1], which is map 2.
TEST(LevelWriter, RoundTripGivesEqualRecords) {
    ScratchGameDir dir("writer_round_trip");
    play_fixture(dir, 2);
    // Edits in memory must be what is saved for the map in play.
    current_map.cells[3][1].boundary = 19;
    current_map.cells[6][2].layer2 = 4321;
    ReadBack original = read_everything("levels and maps/every_record.lv2");
    original.maps[1]->cells[3][1].boundary = 19;
    original.maps[1]->cells[6][2].layer2 = 4321;

    wait_log.clear();
    ASSERT_EQ(write_level("levels and maps/copy.lv2"), 0);
    // The log line names the level by its title and gives the path after " | ".
    EXPECT_TRUE(wait_log_has("level 'Every Record' saved. | \"levels and maps/copy.lv2\""));

    ReadBack copy = read_everything("levels and maps/copy.lv2");
    {
        SCOPED_TRACE("level");
        expect_same_level(original.lv, copy.lv);
    }
    ASSERT_EQ(copy.maps.size(), original.maps.size());
    for (size_t i = 0; i < copy.maps.size(); ++i) {
        SCOPED_TRACE("map " + std::to_string(i + 1));
        expect_same_map(*original.maps[i], *copy.maps[i]);
    }

    // A second save of what was read back writes the very same file.
    std::string first = read_file_bytes(dir.levels_path("copy.lv2"));
    game.current_level_name = "copy.lv2";
    level = copy.lv;
    ASSERT_EQ(read_map(current_map, "levels and maps/copy.lv2", level.current_map), 0);
    ASSERT_EQ(write_level("levels and maps/copy2.lv2"), 0);
    EXPECT_EQ(read_file_bytes(dir.levels_path("copy2.lv2")), first);
}

// Maps 1 and 3 are the first and the last, so both ends of the map list are saved while the level
// is written over the same file it was read from.
TEST(LevelWriter, SavingOverTheLevelFileItselfLosesNothing) {
    for (int in_play : {1, 3}) {
        SCOPED_TRACE(in_play);
        ScratchGameDir dir("writer_in_place");
        play_fixture(dir, in_play);
        ReadBack original = read_everything("levels and maps/every_record.lv2");
        ASSERT_EQ(write_level("levels and maps/every_record.lv2"), 0);
        ReadBack saved = read_everything("levels and maps/every_record.lv2");
        expect_same_level(original.lv, saved.lv);
        ASSERT_EQ(saved.maps.size(), static_cast<size_t>(FIXTURE_MAPS));
        for (int i = 0; i < FIXTURE_MAPS; ++i) expect_same_map(*original.maps[i], *saved.maps[i]);
        // The folder must hold only the level file afterwards: no second file is left behind by
        // the save.
        EXPECT_EQ(files_in(dir.dir + "/levels and maps"), std::vector<std::string>{"every_record.lv2"});
    }
}

TEST(LevelWriter, LargeCameraValuesComeBackWhole) {
    // Door cameras are read as integers, map cameras as floats: neither may
    // come back as the first digit of an exponent or with digits rounded off.
    ScratchGameDir dir("writer_large_camera");
    play_fixture(dir, 1);
    ASSERT_FALSE(level.doors.empty());
    // With six significant digits, as printf's %g gives, 2000000 would come out as "2e+06" and
    // 1234567 as "1.23457e+06"; 0.5 checks that a fraction survives in a map camera value.
    level.doors[0].camera_max_x = 2000000.0f;
    level.doors[0].camera_min_y = -1500000.0f;
    current_map.camera_lock_x = 1234567.0f;
    current_map.camera_max_y = 0.5f;
    ASSERT_EQ(write_level("levels and maps/every_record.lv2"), 0);
    ReadBack saved = read_everything("levels and maps/every_record.lv2");
    EXPECT_EQ(saved.lv.doors[0].camera_max_x, 2000000.0f);
    EXPECT_EQ(saved.lv.doors[0].camera_min_y, -1500000.0f);
    EXPECT_EQ(saved.maps[0]->camera_lock_x, 1234567.0f);
    EXPECT_EQ(saved.maps[0]->camera_max_y, 0.5f);
}

// Builds a one-map level by hand in the globals, writes it, then checks pieces of the text, the
// grid layout and what reading the text back gives.
TEST(LevelWriter, WritesTheFileFormat) {
    ScratchGameDir dir("writer_format");
    game.current_level_name = "none.lv2";
    level = Level{};
    level.title = "Format";
    level.map_count = 1;
    level.doors.resize(3);
    level.doors[0].number = 1;
    level.doors[0].type = DOOR_LOCKED;
    level.doors[1].number = 2;
    level.doors[1].type = DOOR_LOCKED_SILVER;
    level.doors[1].camera_max_x = 0.75f;
    level.doors[2].number = 3;
    level.doors[2].type = DOOR_LOCKED_SECRET;
    level.doors[2].solution = 5;  // no name of its own; must still come back
    add_enemy(level, 1, ENEMY_RED_BEAR, 30, 40, false);
    level.enemies[0].body.x = 999.0f;  // walked away: the placed position is saved
    // Kind 4242 is not a known enemy: it is written as "unknown enemy" and dropped when the file
    // is read back.
    add_enemy(level, 1, 4242, 8, 9, false);
    // The last field is false here, yet the item is still written and comes back active when read.
    level.power_ups.push_back(PowerUp{1, 50.0f, 60.0f, 24, 24, POWERUP_GUN, false});
    clear_map(current_map);
    // The last cell of the 20 by 15 grid, which makes the grid's last value a 3, seen in the tail
    // check below.
    current_map.cells[19][14].environment = 3;
    ASSERT_EQ(write_level("levels and maps/format.lv2"), 0);
    std::string text = read_file_bytes(dir.levels_path("format.lv2"));

    struct Expect {
        const char* what;
        const char* text;
    };
    const Expect present[] = {
        {"comment lines first", "//.lv2 file for Pawbrawl"},
        {"CR LF line ends", "[params]\r\ntitle: Format\r\n"},
        {"door type 2", "[door 1]\r\n"},
        {"locked", "\r\ntype: locked\r\n"},
        {"locked silver", "\r\ntype: locked silver\r\n"},
        {"-1 written as -1", "camera lock x: -1\r\n"},
        {"three quarters", "camera max x: 0.75\r\n"},
        {"odd solution kept", "solution: fer of -995\r\n"},
        {"enemy at its placed position", "1 red bear (30,40)\r\n"},
        {"unknown enemy", "1 unknown enemy (8,9)\r\n"},
        {"collected item still written", "1 gun (50,60)\r\n"},
        {"levelshot in quotes", "levelshot: \"\"\r\n"},
        {"map block", "[////////////////]\r\n[////////////////]\r\n\r\n[map 1]\r\n\r\n[params]\r\n"},
        {"bg color", "bg color: 0,0,0\r\n"},
        {"block images without their folder", "destructable: \"stone_broken.bmp\"\r\n"},
        {"grids of 20 x 15 as 30 lines of ten", "[environment]\r\n0 0 0 0 0 0 0 0 0 0 \r\n"},
    };
    for (const Expect& e : present) EXPECT_NE(text.find(e.text), std::string::npos) << e.what;
    // Any bare "\n\n" would mean a blank line written without CR; every line, blank ones included,
    // must end in "\r\n".
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << "every line ends with CR LF";

    // 300 values on 30 lines of ten per grid.
    size_t grid = text.find("[environment]\r\n");
    // 15 is the length of "[environment]\r\n": 13 characters of header plus CR LF.
    std::string tail = text.substr(grid + 15);
    int lines = 0, values = 0;
    std::istringstream in(tail);
    // getline splits at '\n' and leaves '\r' at each line end, so the blank line after the grid
    // reads as "\r" and ends the loop; each data line ends "0 \r", and >> stops at the '\r'.
    for (std::string line; std::getline(in, line) && line != "\r";) {
        ++lines;
        std::istringstream numbers(line);
        int v, n = 0;
        while (numbers >> v) ++n;
        EXPECT_EQ(n, 10);
        values += n;
    }
    EXPECT_EQ(lines, 30);
    EXPECT_EQ(values, 300);
    // tail runs to the end of the file, so this shows the environment grid is the last section
    // written: its final row ends with the cell set above, and a blank line follows.
    EXPECT_TRUE(tail.size() >= 8 && tail.compare(tail.size() - 8, 8, "0 3 \r\n\r\n") == 0);

    Level back;
    read_level_text(back, text);
    ASSERT_EQ(back.doors.size(), 3u);
    EXPECT_EQ(back.doors[0].type, DOOR_LOCKED);
    EXPECT_EQ(back.doors[1].type, DOOR_LOCKED_SILVER);
    EXPECT_EQ(back.doors[2].solution, 5);
    ASSERT_EQ(back.enemies.size(), 1u);  // the unknown one is dropped
    EXPECT_EQ(back.enemies[0].spawn.x, 30);
    ASSERT_EQ(back.power_ups.size(), 1u);
    EXPECT_TRUE(back.power_ups[0].active);
}

// Every "[map N]" block of a level file: its text from the header line up
// to the next separator line, in file order.
std::vector<std::string> map_blocks(const std::string& text) {
    std::vector<std::string> blocks;
    size_t at = 0;
    while ((at = text.find("[map ", at)) != std::string::npos) {
        if (at > 0 && text[at - 1] != '\n') {
            ++at;
            continue;
        }
        size_t end = text.find("[////////////////]", at);
        if (end == std::string::npos) end = text.size();
        blocks.push_back(text.substr(at, end - at));
        at = end;
    }
    return blocks;
}

// Replaces only the first occurrence; if `from` is missing, the test fails and the text comes back
// unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The second block's "width: ..." line set to 401 cells, which the reader rejects.
std::string with_map_too_wide(std::string text, int number) {
    // Searches for "[map N]" and the first "width: " after it, and replaces that line up to its CR
    // LF.
    const size_t block = text.find("[map " + std::to_string(number) + "]");
    const size_t width = text.find("width: ", block);
    const size_t end = text.find("\r\n", width);
    return text.replace(width, end - width, "width: 401");
}

// Each case writes a level in place and requires every map block to come back byte for byte,
// whatever the "number of maps" line says and whichever map is in play.
TEST(LevelWriter, SavingKeepsEveryMapBlockOfTheFile) {
    // The fixture as the writer itself puts it down, so every block the
    // game reads and writes again comes back byte for byte.
    std::string canonical;
    {
        ScratchGameDir dir("writer_blocks_base");
        play_fixture(dir, 1);
        // Saving once puts the fixture in the writer's own layout, so later byte comparisons do
        // not trip over formatting differences in the fixture file.
        ASSERT_EQ(write_level("levels and maps/every_record.lv2"), 0);
        canonical = read_file_bytes(dir.levels_path("every_record.lv2"));
    }
    ASSERT_EQ(map_blocks(canonical).size(), 3u);
    const std::string count_line = "number of maps: 3\r\n";

    struct Case {
        const char* what;
        std::string before;
        int in_play;
        std::string count_after;  // the "number of maps" line written
    };
    // The expected counts: a count of 0 or a missing line is written as 1, a count smaller than
    // the blocks present is kept while all three blocks stay, and a count larger than the blocks,
    // up to 2,000,000,000, is kept without writing blocks for the missing maps.
    const Case cases[] = {
        {"an unchanged level", canonical, 2, count_line},
        {"another map the reader rejects (401 cells wide)", with_map_too_wide(canonical, 2), 1, count_line},
        {"the map in play rejected: the file's text, not the empty stand-in", with_map_too_wide(canonical, 1), 1,
         count_line},
        {"number of maps 0, map 1 in play", replaced(canonical, count_line, "number of maps: 0\r\n"), 1,
         "number of maps: 1\r\n"},
        {"no number of maps line", replaced(canonical, count_line, ""), 1, "number of maps: 1\r\n"},
        {"blocks past number of maps", replaced(canonical, count_line, "number of maps: 1\r\n"), 1,
         "number of maps: 1\r\n"},
        {"number of maps 300 with three real blocks", replaced(canonical, count_line, "number of maps: 300\r\n"), 3,
         "number of maps: 300\r\n"},
        {"number of maps 2,000,000,000", replaced(canonical, count_line, "number of maps: 2000000000\r\n"), 1,
         "number of maps: 2000000000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchGameDir dir("writer_blocks");
        dir.put_level("every_record.lv2", c.before);
        game.current_level_name = "every_record.lv2";
        level = Level{};
        ASSERT_EQ(read_level(level, "levels and maps/every_record.lv2"), 0);
        level.current_map = c.in_play;
        ASSERT_EQ(read_map(current_map, "levels and maps/every_record.lv2", c.in_play), 0);

        ASSERT_EQ(write_level("levels and maps/every_record.lv2"), 0);  // what F4 does
        const std::string after = read_file_bytes(dir.levels_path("every_record.lv2"));
        EXPECT_EQ(map_blocks(after), map_blocks(c.before));
        EXPECT_NE(after.find(c.count_after), std::string::npos);
        // 64 bytes of slack allow for a longer count line, while a single made-up map block with
        // its grids would exceed it.
        EXPECT_LT(after.size(), c.before.size() + 64) << "no blocks made up for maps that are not there";
    }
}

// With map_count 0 the writer still saves one map, taken from current_map, and writes a count of
// 1.
TEST(LevelWriter, ALevelWithoutMapsSavesTheMapInPlay) {
    ScratchGameDir dir("writer_no_maps");
    game.current_level_name = "empty.lv2";
    level = Level{};
    level.map_count = 0;
    clear_map(current_map);
    current_map.title = "The only map";
    ASSERT_EQ(write_level("levels and maps/empty.lv2"), 0);
    const std::string text = read_file_bytes(dir.levels_path("empty.lv2"));
    EXPECT_NE(text.find("number of maps: 1\r\n"), std::string::npos);
    ASSERT_EQ(map_blocks(text).size(), 1u);
    EXPECT_NE(map_blocks(text)[0].find("title: The only map\r\n"), std::string::npos);
}

TEST(LevelWriter, ColourChangedInMemoryIsSavedFromTheScreenColour) {
    ScratchGameDir dir("writer_colour");
    level = Level{};
    level.map_count = 1;
    clear_map(current_map);
    // The second call of format_level follows a direct change to bg_color, so the text must come
    // from bg_color each time and not from the value set_bg_color was given.
    set_bg_color(current_map, 100, 149, 237);
    std::string text;
    format_level(text);
    EXPECT_NE(text.find("bg color: 100,149,237\r\n"), std::string::npos);
    current_map.bg_color = makecol(255, 0, 0);
    format_level(text);
    EXPECT_NE(text.find("bg color: 255,0,0\r\n"), std::string::npos);
}

TEST(LevelWriter, SaveIntoAFolderThatIsAFileFails) {
    ScratchGameDir dir("writer_no_folder");
    level = Level{};
    ASSERT_TRUE(write_file_bytes(dir.dir + "/plain_file", "x"));
    wait_log.clear();
    // A path under a regular file fails with ENOTDIR; write_level returns 1, logs strerror's text,
    // and the file standing in the way keeps its one byte.
    EXPECT_EQ(write_level(dir.dir + "/plain_file/level.lv2"), 1);
    EXPECT_TRUE(wait_log_has("unable to save map: Not a directory | \"" + dir.dir + "/plain_file/level.lv2\""));
    EXPECT_EQ(read_file_bytes(dir.dir + "/plain_file"), "x");
}

// Stands in for write: the first call with more than one byte writes half of them and returns that
// short count; the next call fails with ENOSPC. The static flag is reset on failure, so the
// pattern repeats on later saves.
ssize_t write_half_then_fail(int fd, const void* data, size_t size) {
    static bool wrote_once = false;
    if (!wrote_once && size > 1) {
        wrote_once = true;
        return ::write(fd, data, size / 2);
    }
    wrote_once = false;
    errno = ENOSPC;
    return -1;
}

TEST(LevelWriter, FailedWriteLeavesTheOldFileUntouched) {
    ScratchGameDir dir("writer_disk_full");
    play_fixture(dir, 1);
    std::string before = read_file_bytes(dir.levels_path("every_record.lv2"));
    level.title = "Changed";
    save_write_function = write_half_then_fail;
    wait_log.clear();
    int result = write_level("levels and maps/every_record.lv2");
    // ::write is put back right after the call, before any check, so later tests save through the
    // normal function.
    save_write_function = ::write;
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(wait_log_has("unable to save map: No space left on device | \"levels and maps/every_record.lv2\""));
    EXPECT_FALSE(wait_log_has("level 'Changed' saved. | \"levels and maps/every_record.lv2\""));
    // The failed save must leave the old bytes in place and no extra file in the folder.
    EXPECT_EQ(read_file_bytes(dir.levels_path("every_record.lv2")), before);
    EXPECT_EQ(files_in(dir.dir + "/levels and maps"), std::vector<std::string>{"every_record.lv2"});
}

}  // namespace
