// Which level file is in play. Every way a level starts records its file and
// its place in the world, and everything that works on "the level in play"
// (a restart, a door to another map, F4, finishing, the dump) follows it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

#include "actors/player.h"
#include "records/game_status.h"
#include "game/level_flow.h"
#include "records/resources.h"
#include "game/run_dump.h"
#include "game/tick.h"
#include "level/level.h"
#include "level/map.h"
#include "level/world.h"
#include "map/editor.h"
#include "game/transitions.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/waits.h"
#include "tests/common/test_support.h"
#include "tests/game/flow_fixture.h"

namespace {

constexpr int DOOR_1 = 800001;

// A level of two maps whose titles name the file, with door 1 leading to
// map 2: a map on screen tells which file it was read from.
std::string two_map_level(const std::string& name) {
    std::ostringstream out;
    out << "[params]\ntitle: " << name << "\nnumber of maps: 2\n\n"
        << "[door 1]\nnew map: 2\nspawn x: 48\nspawn y: 150\ntype: normal\n\n[enemies]\n\n[power_ups]\n\n";
    for (int map = 1; map <= 2; ++map) {
        out << "[////////////////]\n[////////////////]\n\n[map " << map << "]\n[params]\ntitle: " << name << " map "
            << map << "\nheight: 15\nwidth: 20\nspawn x: 48\nspawn y: 150\n[boundrys]\n";
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 20; ++x) out << (y >= 12 ? 11 : 0) << (x == 19 ? "\n" : " ");
    }
    return out.str();
}

bool logged(const std::string& text) { return std::find(wait_log.begin(), wait_log.end(), text) != wait_log.end(); }

std::string dumped_level() {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    write_run_dump(out, 0);
    fclose(out);
    std::istringstream lines(std::string(text, size));
    free(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("level ", 0) == 0) return line.substr(6);
    return "";
}

class LevelInPlayTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        for (const char* name : {"title_screen_level.lv2", "one.lv2", "two.lv2", "solo.lv2"})
            write_file_bytes(level_file(name), two_map_level(name));
        write_world({"one.lv2", "two.lv2", "gone.lv2"});
        exit_to_title();  // the title level in play, as after start-up
        ASSERT_EQ(game.current_level_name, "title_screen_level.lv2");
    }
    void TearDown() override {
        free_loaded_files();
        FlowTest::TearDown();
    }
    std::string level_file(const std::string& name) const { return data_dir + "/levels and maps/" + name; }
};

TEST_F(LevelInPlayTest, EveryWayALevelStartsRecordsItsFile) {
    struct Case {
        const char* what;
        std::function<int()> start;
        std::string file;
        int index;         // place in the world, -1 outside it
        std::string next;  // what finishing it goes on to
    };
    const Case cases[] = {
        {"--level with a file the world does not list", [] { return start_named_level("solo.lv2"); }, "solo.lv2", -1,
         "one.lv2"},
        {"--level with a listed file", [] { return start_named_level("two.lv2"); }, "two.lv2", 1, "two.lv2"},
        {"new game from the title", start_world, "one.lv2", 0, "two.lv2"},
        {"a plain load of a listed file", [] { return load_level("one.lv2"); }, "one.lv2", 0, "two.lv2"},
    };
    write_world({"one.lv2", "two.lv2"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exit_to_title();
        const std::string title_before = read_file_bytes(level_file("title_screen_level.lv2"));
        ASSERT_EQ(c.start(), 0);
        EXPECT_EQ(game.current_level_name, c.file);
        EXPECT_EQ(world.current_level_index, c.index);
        EXPECT_EQ(current_map.title, c.file + " map 1");
        EXPECT_EQ(dumped_level(), c.file);

        // A door to map 2 reads map 2 of this file.
        ASSERT_EQ(go_through_door(DOOR_1), 0);
        EXPECT_EQ(current_map.title, c.file + " map 2");

        // F4 in the editor saves this file, never the title level's.
        script_active = true;
        active_frame = ScriptFrame{};
        active_frame.keys[KEY_F4] = true;
        editor = MapEditor{};
        update_editor();
        // A level the checker finds problems in: the editor asks first, and Y saves.
        active_frame = ScriptFrame{};
        update_editor();
        active_frame.keys[KEY_Y] = true;
        update_editor();
        script_active = false;
        active_frame = ScriptFrame{};
        EXPECT_NE(read_file_bytes(level_file(c.file)).find("made with the Pawbrawl map editor"), std::string::npos);
        EXPECT_EQ(read_file_bytes(level_file("title_screen_level.lv2")), title_before);

        // A death restarts this level at its first map.
        start_playing();
        game.lives = 3;
        const int lives = game.lives;
        player.health = 0;
        run_tick();
        EXPECT_EQ(game.lives, lives - 1);
        EXPECT_EQ(game.current_level_name, c.file);
        EXPECT_EQ(current_map.title, c.file + " map 1");
        EXPECT_EQ(game.state, STATE_INTRO);

        // Finishing it goes on in the world (a level outside it to the first entry).
        ASSERT_EQ(next_level(), 0);
        EXPECT_EQ(game.current_level_name, c.next);
        EXPECT_EQ(current_map.title, c.next + " map 1");
        write_file_bytes(level_file(c.file), two_map_level(c.file));
    }
}

TEST_F(LevelInPlayTest, AMissingLevelChangesNothingWhetherListedOrNot) {
    ASSERT_EQ(start_named_level("solo.lv2"), 0);
    for (const char* missing : {"gone.lv2", "nowhere.lv2"}) {
        SCOPED_TRACE(missing);
        wait_log.clear();
        level.power_ups.push_back(PowerUp{});
        const size_t items = level.power_ups.size();
        EXPECT_NE(start_named_level(missing), 0);
        EXPECT_TRUE(logged(std::string("unable to load level | \"levels and maps/") + missing + "\""));
        EXPECT_EQ(game.current_level_name, "solo.lv2");
        EXPECT_EQ(world.current_level_index, -1);
        EXPECT_EQ(level.title, "solo.lv2");
        EXPECT_EQ(level.power_ups.size(), items) << "the level in play keeps its items";
        EXPECT_EQ(current_map.title, "solo.lv2 map 1");
    }
}

TEST_F(LevelInPlayTest, ALevelWhoseFileWentAwayDiesBackToTheTitle) {
    ASSERT_EQ(start_named_level("solo.lv2"), 0);
    start_playing();
    std::remove(level_file("solo.lv2").c_str());
    const int lives = game.lives;
    player.health = 0;
    run_tick();
    EXPECT_EQ(game.state, STATE_TITLE);
    EXPECT_EQ(game.current_level_name, "title_screen_level.lv2");
    run_tick();
    EXPECT_EQ(game.lives, lives - 1) << "one life lost, not one per tick";
}

// The real program: `--level` with a listed or an unlisted missing file ends
// the same way, naming the file, with exit status 2, before start-up.
TEST(LevelOption, AMissingLevelExitsWithStatusTwoListedOrNot) {
    const std::string dir = make_temp_dir("missing_level");
    const std::string copy = "cp '" + game_dir() + "/pawbrawl' '" + dir + "/pawbrawl'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    for (const char* shared : {"images", "sounds", "fonts", "dat"})
        ASSERT_EQ(symlink((game_dir() + "/" + shared).c_str(), (dir + "/" + shared).c_str()), 0);
    ASSERT_EQ(std::system(("mkdir '" + dir + "/levels and maps'").c_str()), 0);
    write_file_bytes(dir + "/levels and maps/title_screen_level.lv2", two_map_level("title"));
    write_file_bytes(dir + "/levels and maps/world1.gw2", "[levels]\n1 gone.lv2\n");
    for (const char* missing : {"gone.lv2", "nowhere.lv2"}) {
        SCOPED_TRACE(missing);
        const std::string command = "XDG_CONFIG_HOME='" + dir + "' XDG_DATA_HOME='" + dir + "' '" + dir +
                                    "/pawbrawl' --headless --level " + missing + " --ticks 5 --dump - 2>&1";
        FILE* out = popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        std::string text;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
        const int status = pclose(out);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        // Said before start-up, naming the level and where it was looked for.
        EXPECT_NE(text.find(std::string("no level \"") + missing + "\" in "), std::string::npos) << text;
        EXPECT_NE(text.find("levels and maps/"), std::string::npos) << text;
        EXPECT_EQ(text.find("level title"), std::string::npos) << "nothing is played: " << text;
    }
}

}  // namespace
