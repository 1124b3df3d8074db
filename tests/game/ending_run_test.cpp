// The whole game, headless, through a tiny world of two levels: both are
// finished (the goal is a step from the start), the results of the last one
// lead to the ending with the campaign's totals, and the ending to the title.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/common/test_support.h"

namespace fs = std::filesystem;

namespace {

// A game folder of its own: a copy of the executable (it finds its data
// beside its real path), the shipped pictures and sounds, and the tiny
// world in place of the campaign.
std::string make_tiny_game() {
    const std::string dir = make_temp_dir("ending_run");
    fs::copy_file(game_dir() + "/pawbrawl", dir + "/pawbrawl");
    for (const char* shared : {"images", "sounds", "music", "fonts", "dat"})
        fs::create_symlink(game_dir() + "/" + shared, dir + "/" + shared);
    const std::string levels = dir + "/levels and maps";
    fs::create_directory(levels);
    for (const auto& entry : fs::directory_iterator(test_data_dir() + "/ending_world"))
        fs::copy_file(entry.path(), levels + "/" + entry.path().filename().string());
    fs::copy_file(game_dir() + "/levels and maps/title_screen_level.lv2", levels + "/title_screen_level.lv2");
    return dir;
}

struct GameRun {
    std::map<std::string, std::string> dump;
    std::string messages;  // the waits a headless run answered, in order
};

GameRun run_tiny_game(int ticks) {
    const std::string dir = make_tiny_game();
    write_file_bytes(dir + "/script.txt", "1\n260 RIGHT\n");  // the goal is a few steps to the right
    const std::string scratch = dir + "/home";
    const std::string command = "XDG_CONFIG_HOME='" + scratch + "' XDG_DATA_HOME='" + scratch + "' '" + dir +
                                "/pawbrawl' --headless --seed 3 --level tiny_1.lv2 --script '" + dir +
                                "/script.txt' --ticks " + std::to_string(ticks) + " --dump - 2>/dev/null";
    GameRun run;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        std::string text(line);
        if (text.rfind("message: ", 0) == 0) {
            run.messages += text;
            continue;
        }
        std::istringstream words(text);
        std::string name, value;
        words >> name >> value;
        if (!name.empty() && !run.dump.count(name)) run.dump[name] = value;
    }
    pclose(out);
    std::error_code ignored;
    if (dir.rfind("/tmp/", 0) == 0) fs::remove_all(dir, ignored);
    return run;
}

}  // namespace

TEST(EndingRun, TheLastResultsLeadToTheEndingAndThenTheTitle) {
    // Level two is under way: one level in the totals, no ending yet.
    GameRun middle = run_tiny_game(1000);
    EXPECT_EQ(middle.dump["level"], "tiny_2.lv2");
    EXPECT_EQ(middle.dump["campaign_levels"], "1");
    EXPECT_EQ(middle.dump["endings_shown"], "0");
    EXPECT_EQ(middle.dump["music"], "cave");  // its file names the cave's music

    GameRun end = run_tiny_game(2200);
    EXPECT_EQ(end.dump["state"], "-1");  // back on the title
    EXPECT_EQ(end.dump["level"], "title_screen_level.lv2");
    EXPECT_EQ(end.dump["endings_shown"], "1");
    EXPECT_EQ(end.dump["campaign_levels"], "2");
    EXPECT_EQ(end.dump["campaign_jewels"], "2");  // the jewel at each start
    EXPECT_EQ(end.dump["campaign_bears"], "0");
    EXPECT_EQ(end.dump["music"], "title");
    EXPECT_GT(std::stoi(end.dump["campaign_time"]), 0);
    // Two results prompts, then the ending's own.
    const size_t ending = end.messages.find("The End");
    ASSERT_NE(ending, std::string::npos) << end.messages;
    EXPECT_EQ(end.messages.find("The End", ending + 1), std::string::npos);
}
