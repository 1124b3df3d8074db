// The game as a whole, headless and scripted: the two hand-written fixture
// levels played from start to finish with their bears walking (stomped,
// jumped over or shot on the way), the results, the level the world plays
// next, and the shipped levels' bears standing on their ground.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/test_support.h"

namespace {

// The dump of a headless run, line by line.
std::vector<std::string> dump_lines(const std::string& level, const std::string& script, int ticks) {
    const std::string dir = make_temp_dir("flowrun");
    const std::string script_file = dir + "/script.txt";
    write_file_bytes(script_file, script);
    const std::string command = "'" + game_dir() + "/pawbrawl' --headless --seed 1 --level " + level + " --script '" +
                                script_file + "' --ticks " + std::to_string(ticks) + " --dump - 2>/dev/null";
    std::vector<std::string> lines;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return lines;
    char line[512];
    while (std::fgets(line, sizeof line, out)) lines.emplace_back(line);
    pclose(out);
    return lines;
}

// The level the game plays after the results of `level`: the next entry of
// the world file, or its first entry when `level` is not one of the world's.
std::string level_after(const std::string& level) {
    std::istringstream world(read_file_bytes(game_dir() + "/levels and maps/world1.gw2"));
    std::vector<std::string> files;
    bool in_list = false;
    for (std::string line; std::getline(world, line);) {
        if (line.rfind("[levels]", 0) == 0) {
            in_list = true;
            continue;
        }
        std::istringstream words(line);
        std::string number, file;
        if (in_list && (words >> number >> file)) files.push_back(file);
    }
    for (size_t i = 0; i + 1 < files.size(); ++i)
        if (files[i] == level) return files[i + 1];
    return files.empty() ? "" : files.front();
}

// Runs the game on `level` with `script` for `ticks` ticks and returns the
// dump as name -> value (the first word after the name). Numbered lines
// keep their number in the name: "enemy 2" -> "KIND ALIVE X Y".
std::map<std::string, std::string> run_game(const std::string& level, const std::string& script, int ticks) {
    std::map<std::string, std::string> values;
    for (const std::string& line : dump_lines(level, script, ticks)) {
        std::istringstream words(line);
        std::string name, value;
        words >> name >> value;
        if (name == "enemy" || name == "item" || name == "door" || name == "switch") {
            std::string rest, word;
            while (words >> word) rest += (rest.empty() ? "" : " ") + word;
            values[name + " " + value] = rest;
            continue;
        }
        if (!name.empty() && !values.count(name)) values[name] = value;
    }
    return values;
}

// The alive flag of a dumped enemy line ("KIND ALIVE X Y"), or "" when the
// enemy is not listed.
std::string alive_flag(std::map<std::string, std::string>& values, int index) {
    std::istringstream words(values["enemy " + std::to_string(index)]);
    std::string kind, alive;
    words >> kind >> alive;
    return alive;
}

// Through the first level: a hop onto the yellow bear coming along the
// meadow (stomped), a jump onto the bear on the step (stomped, the bounce
// lands on the planks with the key), down over the lever (the bridge over
// the spikes comes up), into the locked door (unlocked, then entered),
// out of the exit door over the bear walking there, over the bump, past
// the one-up and on to the flag before the last bear comes near.
const char* const LEVEL_ONE_RUN =
    "1\n"
    "260 RIGHT\n"
    "270 RIGHT SPACE\n"
    "300 RIGHT\n"
    "405 RIGHT SPACE\n"
    "435 RIGHT\n"
    "776\n"
    "800 UP\n"
    "805\n"
    "870 UP\n"
    "875\n"
    "885 RIGHT SPACE\n"
    "915 RIGHT\n"
    "955 RIGHT SPACE\n"
    "985 RIGHT\n";

// Through the second level: hopping along the gate (the gun on the bump,
// the blue bear and the yellow bear stomped on the way), back a little
// into the castle door; inside, a hop onto the yellow bear coming from the
// right, up onto the planks for the silver key, a jump from the planks onto
// the next yellow bear, two shots at the red bear guarding the silver door
// (it takes two hits; the second shot waits until it stops blinking), over
// the last bump into the silver door (unlocked, then entered) and on to the
// flag.
const char* const LEVEL_TWO_RUN =
    "1\n"
    "260 RIGHT\n"
    "300 RIGHT SPACE\n"
    "325 RIGHT\n"
    "340 RIGHT SPACE\n"
    "365 RIGHT\n"
    "380 RIGHT SPACE\n"
    "405 RIGHT\n"
    "420 RIGHT SPACE\n"
    "445 RIGHT\n"
    "460 RIGHT SPACE\n"
    "485 RIGHT\n"
    "500 RIGHT SPACE\n"
    "525 RIGHT\n"
    "540 RIGHT SPACE\n"
    "565 RIGHT\n"
    "580 RIGHT SPACE\n"
    "605 RIGHT\n"
    "620 RIGHT SPACE\n"
    "645 RIGHT\n"
    "682 LEFT\n"
    "695\n"
    "730 UP\n"
    "740\n"
    "760 RIGHT\n"
    "777 RIGHT SPACE\n"
    "807 RIGHT\n"
    "890 RIGHT SPACE\n"
    "920 RIGHT\n"
    "935 RIGHT SPACE\n"
    "965 RIGHT\n"
    "1000 LEFT\n"
    "1013\n"
    "1045 RIGHT\n"
    "1046\n"
    "1050 LCONTROL\n"
    "1051\n"
    "1110 LCONTROL\n"
    "1111\n"
    "1140 RIGHT SPACE\n"
    "1155 RIGHT\n"
    "1180 LEFT\n"
    "1186\n"
    "1210 UP\n"
    "1215\n"
    "1280 UP\n"
    "1285\n"
    "1300 RIGHT\n";

constexpr int YELLOW_BEAR_KILL_VALUE = 250;

}  // namespace

TEST(ScriptedRun, TheFirstLevelCanBeFinished) {
    auto intro = run_game("level_1.lv2", LEVEL_ONE_RUN, 250);
    EXPECT_EQ(intro["state"], "0");
    EXPECT_EQ(intro["enemies_alive"], "5");

    // Nothing picked up yet: the score is the first bear's kill value alone.
    auto first_stomp = run_game("level_1.lv2", LEVEL_ONE_RUN, 330);
    EXPECT_EQ(first_stomp["enemies_alive"], "4");
    EXPECT_EQ(alive_flag(first_stomp, 0), "0");
    EXPECT_EQ(first_stomp["score"], std::to_string(YELLOW_BEAR_KILL_VALUE));
    EXPECT_EQ(first_stomp["player_health"], "30.000");  // landed on it, never touched from the side

    auto second_stomp = run_game("level_1.lv2", LEVEL_ONE_RUN, 480);
    EXPECT_EQ(second_stomp["enemies_alive"], "3");
    EXPECT_EQ(alive_flag(second_stomp, 1), "0");
    EXPECT_EQ(second_stomp["score"], std::to_string(2 * YELLOW_BEAR_KILL_VALUE));

    auto on_bridge = run_game("level_1.lv2", LEVEL_ONE_RUN, 660);
    EXPECT_EQ(on_bridge["player_gold_keys"], "1");        // the key from the planks
    EXPECT_EQ(on_bridge["switch 1"], "1");                // the lever was passed
    EXPECT_GT(std::stof(on_bridge["player_x"]), 704.0f);  // over the spike pit...
    EXPECT_LT(std::stof(on_bridge["player_x"]), 880.0f);
    EXPECT_EQ(on_bridge["player_y"], "154.000");  // ...standing on the bridge

    auto through = run_game("level_1.lv2", LEVEL_ONE_RUN, 900);
    EXPECT_GT(std::stof(through["player_x"]), 1150.0f);  // out of the locked door, past the wall
    EXPECT_EQ(through["player_gold_keys"], "0");

    // At the flag a few ticks before the last bear comes by.
    auto finished = run_game("level_1.lv2", LEVEL_ONE_RUN, 1140);
    EXPECT_EQ(finished["state"], "2");
    EXPECT_EQ(finished["lives"], "4");               // the one-up on the way
    EXPECT_EQ(finished["player_health"], "30.000");  // no bear ever touched the player
    EXPECT_EQ(finished["enemies_alive"], "3");       // the bear in the pit and the two jumped over
    EXPECT_EQ(alive_flag(finished, 3), "1");
    EXPECT_EQ(alive_flag(finished, 4), "1");
    EXPECT_EQ(finished["last_kill_time"], "-1");  // not every bear was killed

    auto next = run_game("level_1.lv2", LEVEL_ONE_RUN, 1800);
    EXPECT_EQ(next["level"], level_after("level_1.lv2"));  // after the results
    EXPECT_EQ(next["state"], "0");
    EXPECT_EQ(next["lives"], "4");  // the one-up is kept into the next level
}

TEST(ScriptedRun, PausingKeepsTheLevelTimeStill) {
    // Pause at 400 for 300 ticks: the level time lags the unpaused run by
    // exactly the paused span.
    auto plain = run_game("level_1.lv2", "1\n", 900);
    auto paused = run_game("level_1.lv2", "1\n400 X\n401\n700 X\n701\n", 900);
    ASSERT_FALSE(plain["elapsed_time"].empty());
    ASSERT_FALSE(paused["elapsed_time"].empty());
    EXPECT_EQ(std::stoi(plain["elapsed_time"]) - std::stoi(paused["elapsed_time"]), 300);
    EXPECT_EQ(paused["state"], "1");
}

TEST(ScriptedRun, TheSecondLevelCanBeFinished) {
    auto at_the_door = run_game("level_2.lv2", LEVEL_TWO_RUN, 700);
    EXPECT_EQ(at_the_door["map"], "1");
    EXPECT_EQ(at_the_door["player_has_gun"], "1");  // from the bump
    EXPECT_EQ(at_the_door["enemies_alive"], "3");   // both bears of the gate stomped
    EXPECT_EQ(alive_flag(at_the_door, 0), "0");
    EXPECT_EQ(alive_flag(at_the_door, 1), "0");

    auto inside = run_game("level_2.lv2", LEVEL_TWO_RUN, 1000);
    EXPECT_EQ(inside["map"], "2");  // through the castle door
    EXPECT_EQ(inside["player_has_gun"], "1");
    EXPECT_EQ(inside["player_silver_keys"], "1");
    EXPECT_EQ(inside["enemies_alive"], "1");  // the two yellow bears of the hall stomped
    EXPECT_EQ(alive_flag(inside, 4), "1");    // the red bear still guards the silver door

    auto shot = run_game("level_2.lv2", LEVEL_TWO_RUN, 1140);
    EXPECT_EQ(shot["enemies_alive"], "0");  // two bullets for the red bear
    EXPECT_EQ(alive_flag(shot, 4), "0");
    EXPECT_EQ(shot["player_health"], "30.000");

    auto finished = run_game("level_2.lv2", LEVEL_TWO_RUN, 1400);
    EXPECT_EQ(finished["player_silver_keys"], "0");  // spent on the silver door
    EXPECT_EQ(finished["state"], "2");
    EXPECT_EQ(finished["player_health"], "30.000");
    EXPECT_NE(finished["last_kill_time"], "-1");  // every bear of the level was killed
    EXPECT_FALSE(finished["last_kill_time"].empty());

    // The results lead on to the level the world plays next, from its first map.
    auto next = run_game("level_2.lv2", LEVEL_TWO_RUN, 1950);
    EXPECT_EQ(next["level"], level_after("level_2.lv2"));
    EXPECT_EQ(next["state"], "0");
    EXPECT_EQ(next["map"], "1");
    EXPECT_EQ(next["endings_shown"], "0");
}

// Bears placed even one pixel inside the ground drop through it and out of
// the map at once; standing ones are all still alive after a while of the
// level running untouched (the intro included).
struct ShippedLevel {
    const char* file;
    int bears;  // how many the dump lists
};

constexpr ShippedLevel SHIPPED_LEVELS[] = {
    {"level_1.lv2", 5}, {"level_2.lv2", 5}, {"title_screen_level.lv2", 0},  // no bears on purpose
};

TEST(ShippedLevels, EveryBearStandsOnTheGround) {
    for (const ShippedLevel& shipped : SHIPPED_LEVELS) {
        SCOPED_TRACE(shipped.file);
        const std::vector<std::string> lines = dump_lines(shipped.file, "1\n", 150);
        ASSERT_FALSE(lines.empty());
        int listed = 0;
        for (const std::string& line : lines) {
            std::istringstream words(line);
            std::string name, index, kind, alive;
            words >> name >> index >> kind >> alive;
            if (name != "enemy") continue;
            listed += 1;
            EXPECT_EQ(alive, "1") << line;
        }
        EXPECT_EQ(listed, shipped.bears);
    }
}
