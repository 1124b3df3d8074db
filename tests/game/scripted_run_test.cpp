// The game as a whole, headless and scripted: the first level played from
// start to finish (key, lever bridge, locked door, exit), the results, and
// the next level of the campaign.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "tests/common/test_support.h"

namespace {

// Runs the game on `level` with `script` for `ticks` ticks and returns the
// dump as name -> value (the first word after the name).
std::map<std::string, std::string> run_game(const std::string& level, const std::string& script, int ticks) {
    const std::string dir = make_temp_dir("flowrun");
    const std::string script_file = dir + "/script.txt";
    write_file_bytes(script_file, script);
    const std::string command = "'" + game_dir() + "/pawbrawl' --headless --seed 1 --level " + level +
                                " --script '" + script_file + "' --ticks " + std::to_string(ticks) +
                                " --dump - 2>/dev/null";
    std::map<std::string, std::string> values;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return values;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        std::istringstream words(line);
        std::string name, value;
        words >> name >> value;
        if (!name.empty() && !values.count(name)) values[name] = value;
    }
    pclose(out);
    return values;
}

// Through the first level: over the step, up to the key on the planks, over
// the lever (the bridge over the spikes comes up), into the locked door,
// through it, over the bump and on to the flag.
const char* const LEVEL_ONE_RUN =
    "1\n"
    "260 RIGHT\n"
    "390 RIGHT SPACE\n"
    "420 RIGHT\n"
    "465 RIGHT SPACE\n"
    "500 RIGHT\n"
    "779\n"
    "810 UP\n"
    "820\n"
    "880 UP\n"
    "890\n"
    "900 RIGHT\n"
    "985 RIGHT SPACE\n"
    "1010 RIGHT\n";

// Through the second level: hopping along the gate (the gun on the bump,
// the breakable stack), into the castle door, up to the silver key, back to
// the silver door and through it to the flag.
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
    "693\n"
    "730 UP\n"
    "740\n"
    "760 RIGHT\n"
    "880 RIGHT SPACE\n"
    "905 RIGHT\n"
    "960 RIGHT SPACE\n"
    "985 RIGHT\n"
    "1000 RIGHT SPACE\n"
    "1025 RIGHT\n"
    "1040 RIGHT SPACE\n"
    "1065 RIGHT\n"
    "1080 RIGHT SPACE\n"
    "1105 RIGHT\n"
    "1130 LEFT\n"
    "1147\n"
    "1170 UP\n"
    "1180\n"
    "1240 UP\n"
    "1250\n"
    "1260 RIGHT\n";

}  // namespace

TEST(ScriptedRun, TheFirstLevelCanBeFinished) {
    auto intro = run_game("level_1.lv2", LEVEL_ONE_RUN, 250);
    EXPECT_EQ(intro["state"], "0");

    auto on_bridge = run_game("level_1.lv2", LEVEL_ONE_RUN, 700);
    EXPECT_EQ(on_bridge["player_gold_keys"], "1");  // the key from the planks
    EXPECT_EQ(on_bridge["player_y"], "154.000");    // standing over the spikes

    auto through = run_game("level_1.lv2", LEVEL_ONE_RUN, 900);
    EXPECT_GT(std::stof(through["player_x"]), 1150.0f);  // out of the locked door, past the wall
    EXPECT_EQ(through["player_gold_keys"], "0");

    auto finished = run_game("level_1.lv2", LEVEL_ONE_RUN, 1250);
    EXPECT_EQ(finished["state"], "2");
    EXPECT_EQ(finished["lives"], "4");  // the one-up on the way

    auto next = run_game("level_1.lv2", LEVEL_ONE_RUN, 1800);
    EXPECT_EQ(next["level"], "level_2.lv2");  // after the results
    EXPECT_EQ(next["state"], "0");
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
    auto inside = run_game("level_2.lv2", LEVEL_TWO_RUN, 1000);
    EXPECT_EQ(inside["map"], "2");  // through the castle door
    EXPECT_EQ(inside["player_has_gun"], "1");
    EXPECT_EQ(inside["player_silver_keys"], "1");

    auto finished = run_game("level_2.lv2", LEVEL_TWO_RUN, 1300);
    EXPECT_EQ(finished["player_silver_keys"], "0");  // spent on the silver door
    EXPECT_EQ(finished["state"], "2");

    // The last level of the world: the results lead to it again.
    auto again = run_game("level_2.lv2", LEVEL_TWO_RUN, 1850);
    EXPECT_EQ(again["level"], "level_2.lv2");
    EXPECT_EQ(again["state"], "0");
    EXPECT_EQ(again["map"], "1");
}
