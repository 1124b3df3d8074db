// The level-wide part of a level file: what stored files rely on, read from
// LF and CR LF files alike.
#include <gtest/gtest.h>

#include <functional>

#include "level/level.h"
#include "level/line_reader.h"
#include "tests/level/level_test_support.h"

namespace {

// One stored-file case: the text to read and a check that asserts on the Level read from it, run
// once as written and once with CR LF line ends.
struct LevelCase {
    const char* name;
    std::string text;
    std::function<void(const Level&)> check;
};

// Reads into a default-built Level, so each case sees the reader's defaults for whatever its text
// leaves out.
Level read_text(const std::string& text) {
    Level lv;
    read_level_text(lv, text);
    return lv;
}

// Wraps one key line as the only content of door 1, so each type or solution case reads exactly
// one line.
std::string door_with(const std::string& line) { return "[door 1]\n" + line + "\n"; }

// Built once, on the first call, and kept for the program's life; callers get a reference to it.
const std::vector<LevelCase>& level_cases() {
    static const std::vector<LevelCase> cases = {
        {"terminator only gives the defaults", "[////////////////]\n",
         [](const Level& lv) {
             // A file holding only the terminator leaves every default: times of 999999, no maps
             // counted, current map 1 and no doors.
             EXPECT_EQ(lv.title, "Untitled Level");
             EXPECT_EQ(lv.time_limit, 999999);
             EXPECT_EQ(lv.gold_time, 999999);
             EXPECT_EQ(lv.silver_time, 999999);
             EXPECT_EQ(lv.bronze_time, 999999);
             EXPECT_EQ(lv.map_count, 0);
             EXPECT_EQ(lv.current_map, 1);
             EXPECT_TRUE(lv.doors.empty());
         }},
        {"params keys",
         "[params]\ntitle:  Two  Blanks \ntime limit: 12000\ngold time: 3000\nsilver time: 4500\n"
         "bronze time: 6000\nnumber of maps: 4\nlevelshot: \"shot with blank.gif\"\n",
         [](const Level& lv) {
             // Only "title: " is taken off, so the second leading blank and the trailing one stay
             // in the title.
             EXPECT_EQ(lv.title, " Two  Blanks ");
             EXPECT_EQ(lv.time_limit, 12000);
             EXPECT_EQ(lv.gold_time, 3000);
             EXPECT_EQ(lv.silver_time, 4500);
             EXPECT_EQ(lv.bronze_time, 6000);
             EXPECT_EQ(lv.map_count, 4);
             // The quotes around the levelshot name are dropped, and the blank inside it is kept.
             EXPECT_EQ(lv.levelshot, "shot with blank.gif");
         }},
        {"numbers read as atoi does",
         "[params]\ntime limit:   +42xyz\ngold time: abc\nsilver time: -7\nbronze time: 4294967295\n",
         [](const Level& lv) {
             // Leading blanks and a plus sign are skipped, and reading stops at the first
             // non-digit, so "+42xyz" gives 42 and "abc" gives 0.
             EXPECT_EQ(lv.time_limit, 42);
             EXPECT_EQ(lv.gold_time, 0);
             EXPECT_EQ(lv.silver_time, -7);
             EXPECT_EQ(lv.bronze_time, -1);  // written back as an unsigned number
         }},
        {"content before any header is ignored", "title: Lost\n[params]\n",
         [](const Level& lv) { EXPECT_EQ(lv.title, "Untitled Level"); }},
        {"keys are case-sensitive and need their blank", "[params]\nTitle: A\ntitle:B\n",
         [](const Level& lv) { EXPECT_EQ(lv.title, "Untitled Level"); }},
        {"the terminator ends the level-wide part", "[params]\n[////////////////]\ntitle: After\n",
         [](const Level& lv) { EXPECT_EQ(lv.title, "Untitled Level"); }},
        {"a map block without a terminator overwrites the level's params",
         "[params]\ntitle: Level\ntime limit: 100\n[map 1]\n[params]\ntitle: Map\ntime limit: 7\n",
         [](const Level& lv) {
             // With no terminator, the map's [params] is read as level params too, and its later
             // values win.
             EXPECT_EQ(lv.title, "Map");
             EXPECT_EQ(lv.time_limit, 7);
         }},
        {"door keys",
         "[door 7]\nnew map: 2\nspawn x: 64\nspawn y: 96\ncamera start x: 10\ncamera start y: -1\n"
         "camera lock x: 100\ncamera lock y: 5\ncamera max x: 640\ncamera max y: 480\n"
         "camera min x: 3\ncamera min y: 16\ncamera max x: 1.9\n",
         [](const Level& lv) {
             ASSERT_EQ(lv.doors.size(), 1u);
             const Door& d = lv.doors[0];
             EXPECT_EQ(d.number, 7);
             EXPECT_EQ(d.type, DOOR_NORMAL);
             EXPECT_EQ(d.new_map, 2);
             EXPECT_EQ(d.spawn_x, 64);
             EXPECT_EQ(d.spawn_y, 96);
             // Camera values are stored as floats, and a -1 is taken as written.
             EXPECT_EQ(d.camera_start_x, 10.0f);
             EXPECT_EQ(d.camera_start_y, -1.0f);
             EXPECT_EQ(d.camera_lock_x, 100.0f);
             EXPECT_EQ(d.camera_lock_y, 5.0f);
             EXPECT_EQ(d.camera_max_x, 1.0f);  // whole numbers only
             EXPECT_EQ(d.camera_max_y, 480.0f);
             EXPECT_EQ(d.camera_min_x, 3.0f);
             EXPECT_EQ(d.camera_min_y, 16.0f);
         }},
        {"a new door has the defaults", "[door 4]\n\n",
         [](const Level& lv) {
             ASSERT_EQ(lv.doors.size(), 1u);
             const Door& d = lv.doors[0];
             // A door header followed by a blank line makes a record with defaults: start camera
             // 0, lock and max camera -1.
             EXPECT_EQ(d.number, 4);
             EXPECT_EQ(d.type, DOOR_NORMAL);
             EXPECT_EQ(d.solution, SOLUTION_NONE);
             EXPECT_EQ(d.camera_start_x, 0.0f);
             EXPECT_EQ(d.camera_lock_x, -1.0f);
             EXPECT_EQ(d.camera_max_y, -1.0f);
         }},
        {"the door number is read from the seventh character", "[door12]\n[door 12]\n",
         [](const Level& lv) {
             // "[door12]" has 2 at its seventh character, so it is door 2; the header right below
             // it is its content and makes no second door.
             ASSERT_EQ(lv.doors.size(), 1u);
             EXPECT_EQ(lv.doors[0].number, 2);
         }},
        {"two sections of one door fill one record", "[door 3]\nspawn x: 5\nspawn y: 6\n\n[door 3]\nspawn x: 9\n",
         [](const Level& lv) {
             // The second section of door 3 fills the same record: spawn x becomes 9, and spawn y
             // keeps the first section's 6.
             ASSERT_EQ(lv.doors.size(), 1u);
             EXPECT_EQ(lv.doors[0].spawn_x, 9);
             EXPECT_EQ(lv.doors[0].spawn_y, 6);
         }},
        {"a header right below a door header is its content", "[door 1]\n[door 2]\nspawn x: 77\n",
         [](const Level& lv) {
             // "[door 2]" is taken as door 1's content, so the spawn x line after it lands in door
             // 1.
             ASSERT_EQ(lv.doors.size(), 1u);
             EXPECT_EQ(lv.doors[0].number, 1);
             EXPECT_EQ(lv.doors[0].spawn_x, 77);
         }},
        {"switches on, off and repeated",
         "[switch 3]\non\n[switch 4]\noff\n[switch 5]\n\non\n[switch 3]\noff\n[switch 6]\nonly\n",
         [](const Level& lv) {
             // Five headers make four records, because the repeated [switch 3] adds none, unlike a
             // repeated door, whose sections merge.
             ASSERT_EQ(lv.switches.size(), 4u);
             EXPECT_EQ(lv.switches[0].number, 3);
             EXPECT_TRUE(lv.switches[0].on);  // the second [switch 3] is ignored
             EXPECT_EQ(lv.switches[1].number, 4);
             EXPECT_FALSE(lv.switches[1].on);
             EXPECT_EQ(lv.switches[2].number, 5);
             EXPECT_FALSE(lv.switches[2].on);  // the empty line was its content
             EXPECT_EQ(lv.switches[3].number, 6);
             EXPECT_TRUE(lv.switches[3].on);  // "on" is a prefix test
         }},
        {"the switch number is read from the ninth character", "[switch 12]\non\n[switch12]\non\n",
         [](const Level& lv) {
             // "[switch 12]" has 12 from its ninth character on, while "[switch12]" has only the 2
             // there.
             ASSERT_EQ(lv.switches.size(), 2u);
             EXPECT_EQ(lv.switches[0].number, 12);
             EXPECT_EQ(lv.switches[1].number, 2);
         }},
        {"enemy lines and their name cutting",
         "[enemies]\n2 red bear (320, 96)\n1 yellow bear (32,48)\n3 purple bear (40, 40)\n"
         "3 red bear(40, 40)\n\n4 blue bear (-8,9)\nblue bear (1,1)\n",
         [](const Level& lv) {
             // Of seven lines, three are taken; the unknown purple bear, the red bear with no
             // blank before its parenthesis and the blue bear without a map number are dropped,
             // and the blank line does not end the section.
             ASSERT_EQ(lv.enemies.size(), 3u);
             EXPECT_EQ(lv.enemies[0].spawn.map, 2);
             EXPECT_EQ(lv.enemies[0].spawn.kind, ENEMY_RED_BEAR);
             EXPECT_EQ(lv.enemies[0].spawn.x, 320);
             EXPECT_EQ(lv.enemies[0].spawn.y, 96);
             EXPECT_EQ(lv.enemies[1].spawn.kind, ENEMY_YELLOW_BEAR);
             EXPECT_EQ(lv.enemies[1].spawn.y, 48);
             EXPECT_EQ(lv.enemies[2].spawn.kind, ENEMY_BLUE_BEAR);
             EXPECT_EQ(lv.enemies[2].spawn.map, 4);
             // The body starts at the spawn point, as floats, with a negative x kept.
             EXPECT_EQ(lv.enemies[2].body.x, -8.0f);
             EXPECT_EQ(lv.enemies[2].body.y, 9.0f);
         }},
        {"item lines", "[power_ups]\n1 heart (40,40)\n2 silver_key (56, 41)\n3 diamond (0,0)\n1 coin (1,1)\n",
         [](const Level& lv) {
             // "coin" is not a known item, so three of the four lines are taken.
             ASSERT_EQ(lv.power_ups.size(), 3u);
             EXPECT_EQ(lv.power_ups[0].kind, POWERUP_HEART);
             EXPECT_EQ(lv.power_ups[1].kind, POWERUP_SILVER_KEY);
             EXPECT_EQ(lv.power_ups[1].map, 2);
             EXPECT_EQ(lv.power_ups[1].x, 56.0f);
             EXPECT_EQ(lv.power_ups[1].y, 41.0f);
             // Each item read gets a 24 x 24 body and starts active.
             EXPECT_EQ(lv.power_ups[1].width, 24);
             EXPECT_EQ(lv.power_ups[1].height, 24);
             EXPECT_TRUE(lv.power_ups[1].active);
             EXPECT_EQ(lv.power_ups[2].kind, POWERUP_DIAMOND);
         }},
        {"the line after [enemies] is content even when it is a header",
         "[enemies]\n[power_ups]\n1 heart (1,1)\n1 red bear (2,2)\n",
         [](const Level& lv) {
             // "[power_ups]" is read as the first enemy line, so the heart line is read as an
             // enemy too and dropped as an unknown kind; only the red bear is kept.
             EXPECT_TRUE(lv.power_ups.empty());
             ASSERT_EQ(lv.enemies.size(), 1u);
         }},
        {"a line longer than 255 characters is cut and its rest dropped",
         "[params]\ntitle: " + std::string(248, 'a') + "gold time: 5\nsilver time: 6\n",
         [](const Level& lv) {
             // "title: " and the 248 letters make 255 characters; "gold time: 5" follows on the
             // same line and is dropped, so gold time keeps its default while the next line is
             // still read.
             EXPECT_EQ(lv.title, std::string(248, 'a'));
             EXPECT_EQ(lv.gold_time, 999999);
             EXPECT_EQ(lv.silver_time, 6);
         }},
        {"a file without a final line break", "[params]\ntitle: End",
         [](const Level& lv) { EXPECT_EQ(lv.title, "End"); }},
    };
    return cases;
}

TEST(LevelReader, StoredFileQuirksReadTheSameFromLfAndCrLf) {
    // Each case is read as written and again after with_crlf, and the same check must pass both
    // times.
    for (const LevelCase& c : level_cases()) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("LF");
            c.check(read_text(c.text));
        }
        {
            SCOPED_TRACE("CR LF");
            c.check(read_text(with_crlf(c.text)));
        }
    }
}

TEST(LevelReader, DoorTypesAndSolutionsMatchInTheirFixedOrder) {
    struct KeyCase {
        const char* line;
        int32_t type;
        int32_t solution;
    };
    // Longer or mistyped values still match a known name: "locked silverware" gives 4, "lockedx"
    // gives 2, and "open" matches none and stays normal (1). "chain of" gives 2000 plus its count
    // and "fer of" 1000 plus its number, or 1000 when no number follows; a bare "trigger" matches
    // neither trigger solution.
    const KeyCase cases[] = {
        {"type: normal", 1, 0},
        {"type: locked", 2, 0},
        {"type: unlocked", 3, 0},
        {"type: locked silver", 4, 0},
        {"type: unlocked silver", 5, 0},
        {"type: locked secret", 6, 0},
        {"type: unlocked secret", 7, 0},
        {"type: exit only", 8, 0},
        {"type: locked silverware", 4, 0},
        {"type: lockedx", 2, 0},
        {"type: open", 1, 0},
        {"solution: kill bears", 1, 1},
        {"solution: collect jewels", 1, 2},
        {"solution: trigger all", 1, 3},
        {"solution: trigger ordered", 1, 4},
        {"solution: chain of 4", 1, 2004},
        {"solution: fer of 12", 1, 1012},
        {"solution: fer of x", 1, 1000},
        {"solution: trigger", 1, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Each line is read alone as door 1's only content, so the type and solution keep their
        // defaults, 1 and 0, unless the line sets them.
        Level lv = read_text(door_with(c.line));
        ASSERT_EQ(lv.doors.size(), 1u);
        EXPECT_EQ(lv.doors[0].type, c.type);
        EXPECT_EQ(lv.doors[0].solution, c.solution);
    }
}

TEST(LevelReader, ClearLevelKeepsLevelshotEnemiesAndItems) {
    Level lv;
    read_level_text(lv,
                    "[params]\ntitle: A\nlevelshot: \"a.gif\"\n[door 2]\n\n[switch 1]\non\n"
                    "[enemies]\n1 red bear (1,2)\n[power_ups]\n1 gun (3,4)\n");
    // Set to 3 so that clear_level's reset to map 1 can be seen.
    lv.current_map = 3;
    // clear_level resets the title, the current map, the doors and the switches, but leaves the
    // levelshot, enemies and items as read.
    clear_level(lv);
    EXPECT_EQ(lv.title, "Untitled Level");
    EXPECT_EQ(lv.current_map, 1);
    EXPECT_TRUE(lv.doors.empty());
    EXPECT_TRUE(lv.switches.empty());
    EXPECT_EQ(lv.levelshot, "a.gif");
    EXPECT_EQ(lv.enemies.size(), 1u);
    EXPECT_EQ(lv.power_ups.size(), 1u);
}

TEST(LevelReader, MissingFileShowsTheErrorBoxAndLeavesTheLevelAlone) {
    ScratchGameDir game_dir("level_missing");
    Level lv;
    lv.title = "Kept";
    lv.doors.push_back(Door{});
    // A missing file returns 1, and the Level keeps everything it held before the call.
    EXPECT_EQ(read_level(lv, "levels and maps/nowhere.lv2"), 1);
    EXPECT_EQ(lv.title, "Kept");
    EXPECT_EQ(lv.doors.size(), 1u);
    EXPECT_TRUE(wait_log_has("unable to load level | \"levels and maps/nowhere.lv2\""));
    // The box is drawn straight onto the screen.
    EXPECT_EQ(getpixel(visible_surface(), 101, 101), makecol(64, 16, 0));
    EXPECT_EQ(getpixel(visible_surface(), SCREEN_WIDTH - 101, SCREEN_HEIGHT - 101), makecol(64, 16, 0));
}

TEST(LevelText, OnlyWellFormedUtf8ReachesAllegro) {
    struct Utf8Case {
        std::string text;
        bool valid;
        std::string printable;
    };
    const Utf8Case cases[] = {
        {"plain.bmp", true, "plain.bmp"},
        {"caf\xc3\xa9", true, "caf\xc3\xa9"},
        {"\xe2\x82\xac \xf0\x9f\x90\xbb", true, "\xe2\x82\xac \xf0\x9f\x90\xbb"},
        {"a\xff", false, "a?"},
        {"ends in a lead \xf7", false, "ends in a lead ?"},
        {"cut \xe2\x82", false, "cut ??"},
        {"overlong \xc0\xaf", false, "overlong ??"},
        {"surrogate \xed\xa0\x80", false, "surrogate ???"},
        {"beyond \xf4\x90\x80\x80", false, "beyond ????"},
        {"stray \x80 continuation", false, "stray ? continuation"},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.printable);
        EXPECT_EQ(valid_utf8(c.text), c.valid);
        EXPECT_EQ(printable_utf8(c.text), c.printable);
    }
}

TEST(LevelReader, ReadsAFileBesideTheProgram) {
    ScratchGameDir game_dir("level_file");
    game_dir.put_level("small.lv2", with_crlf("[params]\ntitle: Small\n[////////////////]\n"));
    Level lv;
    // A CR LF file in the scratch game's level folder reads with result 0, and nothing is written
    // to the wait log.
    EXPECT_EQ(read_level(lv, "levels and maps/small.lv2"), 0);
    EXPECT_EQ(lv.title, "Small");
    EXPECT_TRUE(wait_log.empty());
}

TEST(EnemyKinds, NewBearsGetTheirKindsSettings) {
    struct KindCase {
        int32_t kind;
        int width, height;
        float walk_speed, health, jump_speed, jump_boost;
        int anim_delay, kill_value;
        bool walks_off_edges, jumps_at_edges;
        int phase_mask;  // anim_counter must fit it; 0 = always 0
    };
    const KindCase cases[] = {
        {ENEMY_YELLOW_BEAR, 14, 28, 0.5f, 1.0f, 0.0f, 0.0f, 18, 250, false, false, 17},
        {ENEMY_RED_BEAR, 12, 24, 1.5f, 2.0f, 4.0f, 0.0f, 7, 500, true, false, 0},
        {ENEMY_BLUE_BEAR, 12, 35, 1.0f, 1.0f, 3.75f, 2.0f, 14, 250, false, true, 13},
        {1999, 14, 28, 1.5f, 1.0f, 0.0f, 0.0f, 15, 250, true, false, 0},  // unknown kind: the defaults
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        Level lv;
        // Twenty bears of one kind are added alike; the fields below are checked on the first one
        // added, and anim_counter on all twenty.
        for (int i = 0; i < 20; ++i) add_enemy(lv, 3, c.kind, 40, -12, false);
        const Enemy& e = lv.enemies.front();
        EXPECT_EQ(e.spawn.map, 3);
        EXPECT_EQ(e.spawn.kind, c.kind);
        EXPECT_EQ(e.spawn.x, 40);
        EXPECT_EQ(e.spawn.y, -12);
        // The body starts at the spawn point, as floats, with the negative y kept.
        EXPECT_EQ(e.body.x, 40.0f);
        EXPECT_EQ(e.body.y, -12.0f);
        EXPECT_EQ(e.body.width, c.width);
        EXPECT_EQ(e.body.height, c.height);
        EXPECT_EQ(e.body.walk_speed, c.walk_speed);
        EXPECT_EQ(e.body.health, c.health);
        // Contact damage is 5 for every kind in the table, the unknown one included.
        EXPECT_EQ(e.body.contact_damage, 5.0f);
        EXPECT_EQ(e.body.jump_speed, c.jump_speed);
        EXPECT_EQ(e.body.jump_boost, c.jump_boost);
        EXPECT_EQ(e.body.anim_delay, c.anim_delay);
        EXPECT_EQ(e.body.kill_value, c.kill_value);
        EXPECT_EQ(e.body.walks_off_edges, c.walks_off_edges);
        EXPECT_EQ(e.body.jumps_at_edges, c.jumps_at_edges);
        // A new bear faces left, is not on the ground, cannot air-jump, has no switch (-1) and is
        // neither hurt nor knocked back.
        EXPECT_FALSE(e.body.facing_right);
        EXPECT_FALSE(e.body.can_air_jump);
        EXPECT_FALSE(e.body.on_ground);
        EXPECT_EQ(e.body.last_switch, -1);
        EXPECT_EQ(e.body.hurt_timer, 0);
        EXPECT_EQ(e.body.knockback_speed, 0.0f);
        // anim_counter may set only the bits of the mask, so with 17 it can be 0, 1, 16 or 17, and
        // with 0 it must be 0.
        for (const Enemy& each : lv.enemies) EXPECT_EQ(each.body.anim_counter & ~c.phase_mask, 0);
    }
}

}  // namespace
