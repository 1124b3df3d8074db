// The assists in whole headless runs of the real game: a two-map level whose
// second map has a jewel, spikes and a pit. The assists come from the
// player's settings file, as they do in play.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "tests/common/test_support.h"

namespace {

constexpr int W = 30, H = 15;
constexpr int FLOOR_ROW = 12;
constexpr int SPIKES = 18;
constexpr int DOOR_ONE = 800001;

// Map 1: the bear starts inside door 1 (two cells wide, three high), which
// leads to map 2. Map 2: arrival at (48, 154), a medium jewel, spikes on the
// floor at columns 10-11, a pit down and out of the map at columns 20-21.
std::string two_map_level() {
    std::ostringstream out;
    out << "[params]\ntitle: assists\nnumber of maps: 2\n\n";
    out << "[door 1]\ntype: normal\nnew map: 2\nspawn x: 48\nspawn y: 154\ncamera start x: -1\ncamera start y: -1\n\n";
    out << "[enemies]\n\n\n[power_ups]\n\n2 medium_jewel (120,176)\n\n[////////////////]\n[////////////////]\n\n";
    for (int map = 1; map <= 2; ++map) {
        out << "[map " << map << "]\n[params]\nheight: " << H << "\nwidth: " << W << "\n";
        out << (map == 1 ? "spawn x: 88\nspawn y: 150\n" : "spawn x: 48\nspawn y: 150\n") << "bg color: 10,20,30\n";
        out << "[boundrys]\n";
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                int code = y >= FLOOR_ROW ? 11 : 0;
                if (map == 1 && (x == 5 || x == 6) && y >= FLOOR_ROW - 3 && y < FLOOR_ROW) code = DOOR_ONE;
                if (map == 2 && (x == 10 || x == 11) && y == FLOOR_ROW - 1) code = SPIKES;
                if (map == 2 && (x == 20 || x == 21) && y >= FLOOR_ROW) code = 0;
                out << code << (x + 1 < W ? " " : "\n");
            }
        }
        out << "\n[////////////////]\n\n";
    }
    return out.str();
}

// Plays the level headless with `assists` as the [assists] lines of the
// settings file; the dump as name -> first value.
std::map<std::string, std::string> play(const std::string& assists, const std::string& script, int ticks) {
    const std::string home = make_temp_dir("assistsrun");
    const std::string config = home + "/config/pawbrawl";
    const std::string levels = home + "/data/pawbrawl/levels and maps";
    for (const std::string& dir : {home + "/config", config, home + "/data", home + "/data/pawbrawl", levels})
        mkdir(dir.c_str(), 0755);
    write_file_bytes(config + "/pawbrawl.cfg", "[assists]\n" + assists);
    write_file_bytes(levels + "/assists_two_maps.lv2", two_map_level());
    write_file_bytes(home + "/script.txt", script);
    const std::string command = "XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home + "/data' '" +
                                game_dir() + "/pawbrawl' --headless --seed 1 --level assists_two_maps.lv2 --script '" +
                                home + "/script.txt' --ticks " + std::to_string(ticks) + " --dump - 2>/dev/null";
    std::map<std::string, std::string> values;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return values;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        std::istringstream words(line);
        std::string name, value;
        words >> name >> value;
        if (name == "item") {
            std::string kind, active;
            words >> kind >> active;
            values["item " + value] = active;
            continue;
        }
        if (!name.empty() && !values.count(name)) values[name] = value;
    }
    pclose(out);
    return values;
}

// Through the door as soon as play starts, right over the jewel into the
// spikes, then nothing held.
const char* const INTO_THE_SPIKES = "265 UP\n270\n275 RIGHT\n420\n";

}  // namespace

TEST(AssistsRun, ALifeLostOnMapTwoStartsAgainAtItsDoorOnlyWithCheckpoints) {
    std::map<std::string, std::string> classic = play("checkpoints = off\n", INTO_THE_SPIKES, 700);
    std::map<std::string, std::string> kept = play("checkpoints = on\n", INTO_THE_SPIKES, 700);
    ASSERT_FALSE(classic.empty());
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(classic["lives_lost"], "1");
    EXPECT_EQ(kept["lives_lost"], "1");

    // Off: the level's start, on map 1 at its spawn point.
    EXPECT_EQ(classic["map"], "1");
    EXPECT_EQ(classic["player_x"], "88.000");
    // On: map 2 at the door's arrival point, with the jewel picked up after
    // the door lying there again and not counted.
    EXPECT_EQ(kept["map"], "2");
    EXPECT_EQ(kept["player_x"], "48.000");
    EXPECT_EQ(kept["state"], "1");
    EXPECT_EQ(kept["item 0"], "1");
    EXPECT_EQ(kept["jewels"], "0");
    EXPECT_EQ(kept["player_health"], "30.000");
    // The level time went on from the door's time instead of starting again.
    EXPECT_GT(std::stoi(kept["elapsed_time"]), std::stoi(classic["elapsed_time"]) + 100);
}

TEST(AssistsRun, InvincibilityCrossesSpikesAndSurvivesAFallOutOfTheMap) {
    // Right all the way: over the spikes, into the pit and out of the map,
    // back on the ground before the pit, and into it again.
    const char* const script = "265 UP\n270\n275 RIGHT\n";
    std::map<std::string, std::string> classic = play("invincibility = off\n", script, 600);
    std::map<std::string, std::string> invincible = play("invincibility = on\n", script, 600);
    EXPECT_EQ(classic["lives_lost"], "1");
    EXPECT_EQ(invincible["lives_lost"], "0");
    EXPECT_EQ(invincible["lives"], "3");
    EXPECT_EQ(invincible["player_health"], "30.000");
    EXPECT_EQ(invincible["map"], "2");
    // Never further than the pit's left edge, never below the map.
    EXPECT_LT(std::stof(invincible["player_x"]), 16.0f * 21);
    EXPECT_LT(std::stof(invincible["player_y"]), 16.0f * H);
}
