// The world file and picking levels from it.
#include "level/world.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/level_flow.h"
#include "records/game_status.h"
#include "tests/level/level_test_support.h"

namespace {

struct WorldCase {
    const char* name;
    std::string text;
    std::string title;
    std::vector<std::pair<int, std::string>> entries;
};

// Each case is read twice, once as written and once turned into CR LF line ends by with_crlf, so
// the reader must treat both line ends alike and never leave a '\r' in a title or file name.
TEST(WorldReader, TitleAndEntriesFromLfAndCrLf) {
    // Worked case for the cut: "1 " plus 300 letters makes a 302-character line, kept to 255
    // characters, and after the two characters of "1 " that leaves 253 letters in the file name. A
    // number that does not parse, as "x" or "title:", is stored as 0.
    const WorldCase cases[] = {
        {"title and list",
         "title: The Woods\n[levels]\n1 Level_1.lv2\n2 Level_2.lv2\n",
         "The Woods",
         {{1, "Level_1.lv2"}, {2, "Level_2.lv2"}}},
        {"a file name with blanks is kept whole", "[levels]\n3 My Level 3.lv2\n", "", {{3, "My Level 3.lv2"}}},
        {"a line without a blank is skipped", "[levels]\nLevel_1.lv2\n\n7 b.lv2\n", "", {{7, "b.lv2"}}},
        {"numbers are kept, not used for the order", "[levels]\n9 a.lv2\nx b.lv2\n", "", {{9, "a.lv2"}, {0, "b.lv2"}}},
        {"no [levels] line gives an empty list", "title: Lonely\n1 a.lv2\n", "Lonely", {}},
        {"lines before the list other than the title are ignored", "hello there\ntitle: T\n[levels]\n", "T", {}},
        {"a title inside the list is an entry", "[levels]\ntitle: late\n", "", {{0, "late"}}},
        {"a second [levels] line only goes on with the list",
         "[levels]\n1 a.lv2\n[levels]\n2 b.lv2\n[levels] more\n",
         "",
         {{1, "a.lv2"}, {2, "b.lv2"}}},
        {"a long line is cut at 255 characters",
         "[levels]\n1 " + std::string(300, 'n') + "\n",
         "",
         {{1, std::string(253, 'n')}}},
    };
    for (const WorldCase& c : cases) {
        for (bool crlf : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (crlf ? " (CR LF)" : " (LF)"));
            // The world starts with a stale title and entry, so each case also shows that
            // read_world_text replaces all earlier content instead of adding to it, and resets
            // current_level_index to 0 even when the list comes out empty.
            World w;
            w.title = "stale";
            w.levels.push_back(WorldEntry{5, "stale.lv2"});
            read_world_text(w, crlf ? with_crlf(c.text) : c.text);
            EXPECT_EQ(w.title, c.title);
            EXPECT_EQ(w.current_level_index, 0);
            // ASSERT stops this test on a count mismatch, so the per-entry loop below never
            // indexes past the end of w.levels.
            ASSERT_EQ(w.levels.size(), c.entries.size());
            for (size_t i = 0; i < c.entries.size(); ++i) {
                EXPECT_EQ(w.levels[i].number, c.entries[i].first);
                EXPECT_EQ(w.levels[i].file, c.entries[i].second);
            }
        }
    }
}

// Works on the global world through read_world and a path inside the scratch game folder; a
// missing file must return 1, empty the list, set the index to -1 and log the path.
TEST(WorldReader, MissingFileGivesAnEmptyWorldAndAMessage) {
    ScratchGameDir dir("world_missing");
    world.title = "old";
    world.levels.push_back(WorldEntry{1, "a.lv2"});
    world.current_level_index = 0;
    EXPECT_EQ(read_world("levels and maps/world1.gw2"), 1);
    EXPECT_TRUE(world.levels.empty());
    EXPECT_EQ(world.current_level_index, -1);
    EXPECT_TRUE(wait_log_has("unable to load world \"levels and maps/world1.gw2\". file not found"));

    // put_level writes where "levels and maps/world1.gw2" points, so the same call that just
    // failed now finds a CR LF world file and returns 0.
    dir.put_level("world1.gw2", "title: W\r\n[levels]\r\n1 a.lv2\r\n");
    EXPECT_EQ(read_world("levels and maps/world1.gw2"), 0);
    EXPECT_EQ(world.title, "W");
    ASSERT_EQ(world.levels.size(), 1u);
    EXPECT_EQ(world.levels[0].file, "a.lv2");
}

// Three level files are created but the list has four entries; the fourth names a file that is
// never written, to see what next_level does when loading fails.
TEST(WorldOperations, PickLevelsAndReportWhatCannotStart) {
    ScratchGameDir dir("world_ops");
    for (const char* name : {"first.lv2", "second.lv2", "third.lv2"})
        dir.put_level(name, std::string("[params]\ntitle: ") + name + "\nnumber of maps: 1\n");
    world = World{};
    read_world_text(world, "[levels]\n1 first.lv2\n2 second.lv2\n3 third.lv2\n4 gone.lv2\n");

    // One call of start_world or next_level, the value it must return, and the world index and
    // level name that must hold after it.
    struct Step {
        const char* what;
        std::function<int()> action;
        int result;
        int index;
        const char* level_name;
    };
    // Worked run: start gives index 0, two nexts reach index 2, then each next toward gone.lv2
    // returns 3 and keeps index 2 and third.lv2 in play; start_world afterwards still goes back to
    // index 0.
    const Step steps[] = {
        {"start", start_world, 0, 0, "first.lv2"},
        {"next", next_level, 0, 1, "second.lv2"},
        {"next", next_level, 0, 2, "third.lv2"},
        // A listed file that is not there: nothing in play changes.
        {"next to a missing file", next_level, 3, 2, "third.lv2"},
        {"next to it again", next_level, 3, 2, "third.lv2"},
        {"start again", start_world, 0, 0, "first.lv2"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.action(), s.result);
        EXPECT_EQ(world.current_level_index, s.index);
        EXPECT_EQ(game.current_level_name, s.level_name);
    }
    // The failure message and the path are logged on one line, joined by " | ".
    EXPECT_TRUE(wait_log_has("unable to load level | \"levels and maps/gone.lv2\""));

    // With gone.lv2 removed, index 2 is the last entry, so next_level has nowhere further to go
    // and loads the last level again, returning 0.
    world.levels.pop_back();
    world.current_level_index = 2;
    EXPECT_EQ(next_level(), 0) << "after the last the last plays again";
    EXPECT_EQ(world.current_level_index, 2);
    EXPECT_EQ(game.current_level_name, "third.lv2");

    wait_log.clear();
    game.current_level_name = "kept.lv2";
    // Index 3 with three levels and index -1 are both outside the list: load_current_level returns
    // 1 and leaves game.current_level_name as it was.
    world.current_level_index = 3;
    EXPECT_EQ(load_current_level(), 1);
    EXPECT_TRUE(wait_log_has("current_level_index out of bounds"));
    world.current_level_index = -1;
    EXPECT_EQ(load_current_level(), 1);
    EXPECT_EQ(game.current_level_name, "kept.lv2");

    // Text without a "[levels]" line leaves an empty list; both start_world and next_level then
    // return 2 and load nothing.
    read_world_text(world, "title: nothing to play\n");
    wait_log.clear();
    EXPECT_EQ(start_world(), 2);
    EXPECT_EQ(next_level(), 2);
    EXPECT_TRUE(wait_log_has("no levels to load"));
    EXPECT_EQ(game.current_level_name, "kept.lv2");
}

}  // namespace
