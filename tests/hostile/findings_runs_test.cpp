// The real game, headless, on the files and key scripts that once broke it:
// held editor keys while the title loads, a save near the counters' limit,
// levels that kill the bear at once, a ramp and places far outside the map,
// and a bear standing up under a low ceiling.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/test_support.h"

namespace {

std::string finding(const std::string& name) { return test_data_dir() + "/findings/" + name; }

// A copy of the laid-out game in a scratch folder: the executable and the
// level folder are copied (so a run that writes a level writes it there),
// everything else is linked. The player's folders are the copy's own.
class GameCopy {
  public:
    GameCopy() : dir_(make_temp_dir("findings_run")) {
        const std::string game = game_dir();
        const std::string setup = "cd '" + game + "' && for f in *; do if [ \"$f\" = 'levels and maps' ] || [ \"$f\" = " +
                                  "pawbrawl ]; then cp -r \"$f\" '" + dir_ + "/'; else ln -s \"$PWD/$f\" '" + dir_ +
                                  "/'; fi; done";
        ok_ = std::system(setup.c_str()) == 0;
    }
    ~GameCopy() {
        if (std::system(("rm -rf '" + dir_ + "'").c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
    }
    bool ok() const { return ok_; }
    const std::string& dir() const { return dir_; }
    std::string levels() const { return dir_ + "/levels and maps/"; }
    std::string save_folder() const { return dir_ + "/xdg_data/pawbrawl"; }

    struct Run {
        int status = -1;
        std::string out;  // standard output and error together
    };
    Run run(const std::string& arguments) const {
        const std::string command = "cd '" + dir_ + "' && XDG_CONFIG_HOME='" + dir_ + "/xdg_config' XDG_DATA_HOME='" +
                                    dir_ + "/xdg_data' ./pawbrawl --headless --seed 1 " + arguments + " 2>&1";
        Run r;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
        const int status = pclose(pipe);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return r;
    }

  private:
    std::string dir_;
    bool ok_ = false;
};

// The value of "name VALUE" in a dump.
std::string dump_value(const std::string& dump, const std::string& name) {
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
    return "";
}

// The longest run of trace lines with the bear inside solid cells.
int longest_in_wall(const std::string& trace) {
    std::istringstream lines(trace);
    int run = 0, longest = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" state ") == std::string::npos) continue;
        run = line.size() >= 9 && line.compare(line.size() - 9, 9, "in_wall 1") == 0 ? run + 1 : 0;
        if (run > longest) longest = run;
    }
    return longest;
}

// A level of one map: `map_params` go into its [params], `boundary` are its
// rows of codes (width x height as the params say).
std::string one_map_level(const std::string& map_block) {
    return "[params]\ntitle: hostile\nnumber of maps: 1\n\n[enemies]\n\n[power_ups]\n\n[////////////////]\n" +
           map_block + "\n[////////////////]\n";
}

std::string grid(int w, int h, int code) {
    std::string rows;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) rows += (x ? " " : "") + std::to_string(code);
        rows += "\n";
    }
    return rows;
}

}  // namespace

// F2 and F4 held from the first tick: the title level's load runs one tick
// before the Title state is set, and the editor must not save in it.
TEST(FindingsRuns, EditorKeysHeldWhileTheTitleLoadsSaveNothing) {
    GameCopy game;
    ASSERT_TRUE(game.ok());
    const std::string title = game.levels() + "title_screen_level.lv2";
    const std::string before = read_file_bytes(title);
    ASSERT_FALSE(before.empty());
    const GameCopy::Run r = game.run("--script '" + finding("title_save.keys") + "' --ticks 60");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("saved"), std::string::npos) << r.out;
    EXPECT_EQ(read_file_bytes(title), before) << "the title level was rewritten";
}

// A save whose score is near the limit, continued and finished: the new save
// keeps the score at the limit the reader takes, and loads again.
TEST(FindingsRuns, ASaveNearTheLimitIsWrittenSoItReadsBack) {
    GameCopy game;
    ASSERT_TRUE(game.ok());
    ASSERT_EQ(std::system(("mkdir -p '" + game.save_folder() + "'").c_str()), 0);
    const std::string slot = game.save_folder() + "/slot1.sav";
    ASSERT_TRUE(write_file_bytes(slot, read_file_bytes(finding("slot1_score.sav"))));
    const GameCopy::Run r = game.run("--script '" + finding("load_w01.keys") + "' --ticks 4700");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string saved = read_file_bytes(slot);
    EXPECT_NE(saved.find("[levels]\nw01_first_steps.lv2 = "), std::string::npos) << "First Steps was finished\n"
                                                                                   << saved;
    EXPECT_NE(saved.find("score = 1000000000\n"), std::string::npos) << saved;

    // The next start finds the slot ready: the load screen continues it.
    const std::string keys = game.dir() + "/continue.keys";
    ASSERT_TRUE(write_file_bytes(keys, "0\n300 DOWN\n310\n320 A\n330\n400 A\n401\n"));
    const GameCopy::Run again = game.run("--script '" + keys + "' --ticks 500 --dump -");
    EXPECT_EQ(again.out.find("damaged"), std::string::npos) << again.out;
    EXPECT_EQ(dump_value(again.out, "score"), "1000000000") << again.out;
}

// Levels whose start kills the bear in the intro, where no key reaches it:
// after a few such deaths the game says the level cannot be played and ends
// (--level: status 2).
TEST(FindingsRuns, ALevelThatKillsTheBearAtItsStartIsGivenUp) {
    struct Case {
        const char* what;
        std::string level;
    };
    const std::string solid_params = "[map 1]\n[params]\ntitle: m\nheight: 15\nwidth: 20\nspawn x: 100\nspawn y: 100\n";
    const Case cases[] = {
        {"all solid, the start in a wall", one_map_level(solid_params + "\n[boundrys]\n" + grid(20, 15, 11))},
        {"a width the reader refuses",
         one_map_level("[map 1]\n[params]\ntitle: m\nheight: 15\nwidth: 5000\n\n[boundrys]\n" + grid(20, 15, 11))},
        {"no [map 1] block", one_map_level("")},
        {"spikes at the start", one_map_level(solid_params + "\n[boundrys]\n" + grid(20, 15, 18))},
    };
    GameCopy game;
    ASSERT_TRUE(game.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_file_bytes(game.levels() + "deadly.lv2", c.level));
        const GameCopy::Run r = game.run("--level deadly.lv2 --ticks 20000 --trace 1");
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find("the level \"deadly.lv2\" cannot be played"), std::string::npos) << r.out;
        // Stopped after a few deaths, long before the tick limit.
        const size_t last = r.out.rfind(" state ");
        ASSERT_NE(last, std::string::npos) << r.out;
        const size_t line = r.out.rfind('\n', last);
        EXPECT_LT(std::atoi(r.out.c_str() + (line == std::string::npos ? 0 : line + 1)), 2000) << r.out;
    }
}

// A level the bear gets to play in is never given up, however often it dies.
TEST(FindingsRuns, ALevelThePlayerPlaysIsNeverGivenUp) {
    GameCopy game;
    ASSERT_TRUE(game.ok());
    // A floor, and spikes a few steps to the right of the start.
    std::string cells = grid(20, 11, 0) + "0 0 0 0 0 0 0 0 0 0 0 0 18 0 0 0 0 0 0 0\n" + grid(20, 3, 11);
    const std::string map = "[map 1]\n[params]\ntitle: m\nheight: 15\nwidth: 20\nspawn x: 100\nspawn y: 150\n"
                            "\n[boundrys]\n" +
                            cells;
    ASSERT_TRUE(write_file_bytes(game.levels() + "pit.lv2", one_map_level(map)));
    const std::string keys = game.dir() + "/steer.keys";
    ASSERT_TRUE(write_file_bytes(keys, "0 RIGHT\n"));
    const GameCopy::Run r = game.run("--level pit.lv2 --script '" + keys + "' --ticks 3000 --dump -");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("cannot be played"), std::string::npos) << r.out;
    EXPECT_GE(std::atoi(dump_value(r.out, "lives_lost").c_str()), 4) << r.out;
}

// A ramp with cells near 2^31 and places outside the map: refused with a
// message naming the value, and the game plays on without an overflow (the
// sanitizer build stops on one).
TEST(FindingsRuns, PlacesOutsideTheMapAreRefusedWhereTheyAreRead) {
    GameCopy game;
    ASSERT_TRUE(game.ok());
    for (const char* name : {"h3_ramp_huge.lv2", "h12_absurd_positions.lv2"})
        ASSERT_TRUE(write_file_bytes(game.levels() + name, read_file_bytes(finding(name))));

    GameCopy::Run r = game.run("--level h3_ramp_huge.lv2 --ticks 600");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ramp 1: its bottom cell (200000000, 11) is far outside the 60 x 15 cells of the map"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("ramp 3: its bottom cell (-200000000, 11)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ramp 2:"), std::string::npos) << "a ramp inside the map is kept\n" << r.out;

    r = game.run("--level h12_absurd_positions.lv2 --ticks 300");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
    for (const char* refused : {"red bear at (2147483647, 100) is far outside every map",
                                "blue bear at (-2147483648, -2147483648)", "yellow bear at (100, 2147483647)",
                                "gun at (2147483647, -2147483648)"})
        EXPECT_NE(r.out.find(refused), std::string::npos) << refused << "\n" << r.out;

    // The checker: every place it reports is a real one, never a wrapped sum.
    r = game.run("--check-level 'levels and maps/h12_absurd_positions.lv2'");
    EXPECT_NE(r.out.find("map 1 (-6250, 9): diamond outside the map"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
}

// A start far outside the map: the bear starts inside it and falls.
TEST(FindingsRuns, AStartFarOutsideTheMapIsMovedIn) {
    GameCopy game;
    ASSERT_TRUE(game.ok());
    std::string floor = grid(20, 12, 0) + grid(20, 3, 11);
    const std::string level = one_map_level(
        "[map 1]\n[params]\ntitle: m\nheight: 15\nwidth: 20\nspawn x: 2147483647\nspawn y: -2147483648\n\n"
        "[boundrys]\n" +
        floor);
    ASSERT_TRUE(write_file_bytes(game.levels() + "far.lv2", level));
    const GameCopy::Run r = game.run("--level far.lv2 --ticks 400 --dump -");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("the bear's start (2147483647, -2147483648) is outside the map; it starts at (304, -48)"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(dump_value(r.out, "player_on_ground"), "1") << r.out;
    EXPECT_EQ(dump_value(r.out, "lives_lost"), "0") << r.out;
}

// The bear slides ducking into a passage two cells high and lets go of
// down: it stays ducked with its head below the ceiling, crawls on while
// right is held, and stands up where there is room (here: at the goal).
TEST(FindingsRuns, ABearUnderALowCeilingStaysDuckedAndCrawlsOut) {
    GameCopy game;
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(write_file_bytes(game.levels() + "h14_low_tunnel.lv2", read_file_bytes(finding("h14_low_tunnel.lv2"))));
    const std::string keys = game.dir() + "/tunnel.keys";
    ASSERT_TRUE(write_file_bytes(keys, read_file_bytes(finding("low_tunnel_standup.keys")) + "700 RIGHT\n"));

    GameCopy::Run r = game.run("--level h14_low_tunnel.lv2 --script '" + keys + "' --ticks 690 --trace 1 --dump -");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(longest_in_wall(r.out), 0) << r.out;
    EXPECT_EQ(dump_value(r.out, "player_ducking"), "1") << "down was let go under the ceiling";
    const float x = std::strtof(dump_value(r.out, "player_x").c_str(), nullptr);
    EXPECT_GT(x, 330.0f) << "inside the passage";
    EXPECT_LT(x, 620.0f) << "inside the passage";

    r = game.run("--level h14_low_tunnel.lv2 --script '" + keys + "' --ticks 1400 --trace 1 --dump -");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(longest_in_wall(r.out), 0) << r.out;
    EXPECT_EQ(dump_value(r.out, "state"), "2") << "the goal beyond the passage is reached\n" << r.out;
    EXPECT_EQ(dump_value(r.out, "player_ducking"), "0") << "standing again where there is room";
}
