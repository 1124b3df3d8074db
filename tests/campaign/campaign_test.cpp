// The campaign's guard: every level of the world passes the level checker
// and is played headless from its start with its solution script to the
// Finished state, with no life lost and the secret doors of its route open,
// whatever the random seed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "level/level_check.h"
#include "tests/common/test_support.h"

namespace {

const std::string LEVELS_DIR = game_dir() + "/levels and maps/";
const std::string SOLUTIONS_DIR = std::string(PAWBRAWL_SOURCE_DIR) + "/data/levels/solutions/";
constexpr unsigned SEEDS[] = {1, 29, 4242};

std::vector<std::string> campaign_levels() {
    std::vector<std::string> files;
    std::istringstream world(read_file_bytes(LEVELS_DIR + "world1.gw2"));
    std::string line;
    bool in_list = false;
    while (std::getline(world, line)) {
        if (line.rfind("[levels]", 0) == 0) {
            in_list = true;
            continue;
        }
        const size_t blank = line.find(' ');
        if (in_list && blank != std::string::npos) files.push_back(line.substr(blank + 1));
    }
    return files;
}

// "# key: value" comment lines of a solution script.
std::string script_note(const std::string& script, const std::string& key) {
    std::istringstream lines(script);
    std::string line;
    const std::string prefix = "# " + key + ": ";
    while (std::getline(lines, line))
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "";
}

// The dump of a headless run as its lines, keyed by their first one or two words.
std::map<std::string, std::string> play(const std::string& level, const std::string& script_file, int ticks,
                                        unsigned seed) {
    const std::string scratch = make_temp_dir("campaign");
    const std::string command = "XDG_CONFIG_HOME='" + scratch + "' XDG_DATA_HOME='" + scratch + "' '" + game_dir() +
                                "/pawbrawl' --headless --seed " + std::to_string(seed) + " --level '" + level +
                                "' --script '" + script_file + "' --ticks " + std::to_string(ticks) +
                                " --dump - 2>/dev/null";
    std::map<std::string, std::string> values;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return values;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) {
        std::istringstream words(buffer);
        std::string name, value, rest;
        words >> name >> value;
        if (name == "item" || name == "door" || name == "enemy") {
            std::getline(words, rest);
            values[name + " " + value] = rest;
        } else {
            values[name] = value;
        }
    }
    pclose(out);
    return values;
}

}  // namespace

TEST(Campaign, HasLevels) { EXPECT_FALSE(campaign_levels().empty()); }

TEST(Campaign, EveryLevelPassesTheChecker) {
    for (const std::string& file : campaign_levels()) {
        SCOPED_TRACE(file);
        const std::vector<std::string> problems = check_level_text(read_file_bytes(LEVELS_DIR + file), file);
        for (const std::string& p : problems) ADD_FAILURE() << p;
    }
}

// One test per level, so the levels play side by side and a broken
// solution names its level.
class CampaignLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(CampaignLevel, IsFinishedByItsSolutionWithAnySeed) {
    const std::string file = GetParam();
    const std::string name = file.substr(0, file.rfind(".lv2"));
    const std::string script_file = SOLUTIONS_DIR + name + ".keys";
    const std::string script = read_file_bytes(script_file);
    ASSERT_FALSE(script.empty()) << "level " << file << " has no solution script " << script_file;
    const int ticks = std::atoi(script_note(script, "finished by tick").c_str());
    ASSERT_GT(ticks, 0) << "solution of " << file << " lacks \"# finished by tick: T\"";
    std::vector<std::string> secret_doors;
    std::istringstream opens(script_note(script, "opens secret doors"));
    for (std::string d; opens >> d;) secret_doors.push_back(d);
    for (unsigned seed : SEEDS) {
        SCOPED_TRACE("level " + file + ", seed " + std::to_string(seed));
        std::map<std::string, std::string> dump = play(file, script_file, ticks, seed);
        EXPECT_EQ(dump["state"], "2") << "level " << file << " is not finished by its solution at tick " << ticks
                                      << " (the bear is at " << dump["player_x"] << ", " << dump["player_y"]
                                      << " on map " << dump["map"] << ")";
        EXPECT_EQ(dump["lives_lost"], "0") << "level " << file << " lost a life";
        for (const std::string& d : secret_doors) {
            std::istringstream words(dump["door " + d]);
            int type = 0;
            words >> type;
            EXPECT_EQ(type, 7) << "level " << file << ": the secret door " << d << " is not open";
        }
    }
}

// Test names may hold only letters, digits and underscores.
std::string level_test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(0, info.param.rfind(".lv2"));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(World, CampaignLevel, ::testing::ValuesIn(campaign_levels()), level_test_name);
