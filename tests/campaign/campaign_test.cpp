// The campaign's guard: every level of the world passes the level checker
// and is played headless from its start with its solution script to the
// Finished state, with no life lost and the secret doors of its route open,
// whatever the random seed; and again with its key changes moved by a few
// ticks, as a person's timing wanders. The solutions press only the player's
// keys, and every jump is held as long as a quick human tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "level/level_check.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "tests/common/test_support.h"

namespace {

const std::string LEVELS_DIR = game_dir() + "/levels and maps/";
const std::string SOLUTIONS_DIR = std::string(PAWBRAWL_SOURCE_DIR) + "/data/levels/solutions/";
constexpr unsigned SEEDS[] = {1, 29, 4242};

// A person's timing: every key change early or late by up to this many ticks,
// replayed with seeds of its own.
constexpr int HUMAN_TIMING_SHIFT = 2;
constexpr unsigned SHIFT_SEEDS[] = {3, 58, 777};

// Past a solution's finish: the results count down (500 ticks), the prompt
// is answered, and the next level plays a while.
constexpr int PAST_THE_RESULTS_TICKS = 700;

// The shortest jump tap a person makes (8 ticks = 80 ms).
constexpr int SHORTEST_JUMP_TICKS = 8;

// The keys a player presses: the arrows, jump, run/fire, pause, confirm, and
// the four number keys that stand for them.
const int PLAYER_KEYS[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_SPACE, KEY_LCONTROL, KEY_X,
                           KEY_A,    KEY_ENTER, KEY_1,  KEY_2,    KEY_3,     KEY_4};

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

// The standard output of a headless run ending in its dump.
std::string run_output(const std::string& level, const std::string& script_file, int ticks, unsigned seed,
                       int script_shift, const std::string& more_options = "") {
    const std::string scratch = make_temp_dir("campaign");
    const std::string command = "XDG_CONFIG_HOME='" + scratch + "' XDG_DATA_HOME='" + scratch + "' '" + game_dir() +
                                "/pawbrawl' --headless --seed " + std::to_string(seed) + " --level '" + level +
                                "' --script '" + script_file + "' --script-shift " + std::to_string(script_shift) +
                                " --ticks " + std::to_string(ticks) + " " + more_options + " --dump - 2>/dev/null";
    std::string text;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return text;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    pclose(out);
    return text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The dump of a headless run as its lines, keyed by their first one or two words.
std::map<std::string, std::string> play(const std::string& level, const std::string& script_file, int ticks,
                                        unsigned seed, int script_shift = 0) {
    std::map<std::string, std::string> values;
    std::istringstream output(run_output(level, script_file, ticks, seed, script_shift));
    for (std::string line; std::getline(output, line);) {
        std::istringstream words(line);
        std::string name, value, rest;
        words >> name >> value;
        if (name == "item" || name == "door" || name == "enemy") {
            std::getline(words, rest);
            values[name + " " + value] = rest;
        } else {
            values[name] = value;
        }
    }
    return values;
}

}  // namespace

TEST(Campaign, HasLevels) { EXPECT_FALSE(campaign_levels().empty()); }

TEST(Campaign, EveryLevelPassesTheChecker) {
    // Tile pictures are looked for in the built game's data.
    const std::string kept = executable_path;
    executable_path = std::string(PAWBRAWL_GAME_DIR) + "/pawbrawl";
    for (const std::string& file : campaign_levels()) {
        SCOPED_TRACE(file);
        const std::vector<std::string> problems = check_level_text(read_file_bytes(LEVELS_DIR + file), file);
        for (const std::string& p : problems) ADD_FAILURE() << p;
    }
    executable_path = kept;
}

// One test per level, so the levels play side by side and a broken
// solution names its level.
class CampaignLevel : public ::testing::TestWithParam<std::string> {};

struct Solution {
    std::string file;  // the key script
    int ticks = 0;     // "# finished by tick: T"
    std::vector<std::string> secret_doors;
};

Solution solution_of(const std::string& level) {
    Solution s;
    s.file = SOLUTIONS_DIR + level.substr(0, level.rfind(".lv2")) + ".keys";
    const std::string script = read_file_bytes(s.file);
    s.ticks = std::atoi(script_note(script, "finished by tick").c_str());
    std::istringstream opens(script_note(script, "opens secret doors"));
    for (std::string d; opens >> d;) s.secret_doors.push_back(d);
    return s;
}

// Plays the level with its solution and checks the finish: no life lost, the
// route's secret doors open.
void expect_finished(const std::string& level, const Solution& solution, unsigned seed, int script_shift) {
    SCOPED_TRACE("level " + level + ", seed " + std::to_string(seed) + ", keys moved by up to " +
                 std::to_string(script_shift) + " ticks");
    std::map<std::string, std::string> dump = play(level, solution.file, solution.ticks, seed, script_shift);
    EXPECT_EQ(dump["state"], "2") << "level " << level << " is not finished by its solution at tick "
                                  << solution.ticks << " (the bear is at " << dump["player_x"] << ", "
                                  << dump["player_y"] << " on map " << dump["map"] << ")";
    EXPECT_EQ(dump["lives_lost"], "0") << "level " << level << " lost a life";
    for (const std::string& d : solution.secret_doors) {
        std::istringstream words(dump["door " + d]);
        int type = 0;
        words >> type;
        EXPECT_EQ(type, 7) << "level " << level << ": the secret door " << d << " is not open";
    }
}

TEST_P(CampaignLevel, IsFinishedByItsSolutionWithAnySeed) {
    const Solution solution = solution_of(GetParam());
    ASSERT_FALSE(read_file_bytes(solution.file).empty())
        << "level " << GetParam() << " has no solution script " << solution.file;
    ASSERT_GT(solution.ticks, 0) << "solution of " << GetParam() << " lacks \"# finished by tick: T\"";
    for (unsigned seed : SEEDS) expect_finished(GetParam(), solution, seed, 0);
}

// A person never hits a tick exactly: the route must survive every key change
// coming a little early or late.
TEST_P(CampaignLevel, IsFinishedWithAPersonsTiming) {
    const Solution solution = solution_of(GetParam());
    ASSERT_GT(solution.ticks, 0) << "solution of " << GetParam() << " lacks \"# finished by tick: T\"";
    for (unsigned seed : SHIFT_SEEDS) expect_finished(GetParam(), solution, seed, HUMAN_TIMING_SHIFT);
}

// A frame is drawn from the game and never changes it: the run played with
// every frame drawn and the run that draws none agree in every trace line,
// message and the final dump. Each plays on past the finish through the
// results prompt into the next level (the ending after the last).
TEST_P(CampaignLevel, PlaysTheSameWithAndWithoutFrames) {
    const Solution solution = solution_of(GetParam());
    ASSERT_GT(solution.ticks, 0) << "solution of " << GetParam() << " lacks \"# finished by tick: T\"";
    const int ticks = solution.ticks + PAST_THE_RESULTS_TICKS;
    const std::string undrawn = run_output(GetParam(), solution.file, ticks, SEEDS[0], 0, "--trace 10");
    const std::string drawn = run_output(GetParam(), solution.file, ticks, SEEDS[0], 0, "--trace 10 --every-frame");
    ASSERT_NE(undrawn.find("\nstate "), std::string::npos) << "no dump from " << GetParam();
    const std::vector<std::string> with_frames = lines_of(drawn), without = lines_of(undrawn);
    for (size_t i = 0; i < std::max(with_frames.size(), without.size()); ++i) {
        const std::string a = i < with_frames.size() ? with_frames[i] : "(no line)";
        const std::string b = i < without.size() ? without[i] : "(no line)";
        ASSERT_EQ(a, b) << GetParam() << ", line " << i + 1 << " of the output (drawn, then undrawn)";
    }
}

// The solutions are played as a person plays: the player's keys only (no
// debug or editor keys, no mouse), and no jump shorter than a quick tap.
TEST_P(CampaignLevel, SolutionPressesOnlyThePlayersKeysWithHumanJumps) {
    const Solution solution = solution_of(GetParam());
    InputScript script;
    std::string error;
    ASSERT_TRUE(load_script(solution.file, script, error)) << error;
    int32_t space_down_since = -1;
    for (const ScriptLine& line : script.lines) {
        EXPECT_FALSE(line.moves_mouse || line.mouse_b) << solution.file << " tick " << line.tick << " uses the mouse";
        bool space = false;
        for (int pressed : line.keys) {
            if (pressed == KEY_SPACE) space = true;
            bool players = false;
            for (int allowed : PLAYER_KEYS) players = players || pressed == allowed;
            EXPECT_TRUE(players) << solution.file << " tick " << line.tick << " presses " << key_name_of(pressed)
                                 << ", which is not one of the player's keys";
        }
        if (space && space_down_since < 0) space_down_since = line.tick;
        if (!space && space_down_since >= 0) {
            EXPECT_GE(line.tick - space_down_since, SHORTEST_JUMP_TICKS)
                << solution.file << ": the jump from tick " << space_down_since << " is let go at tick " << line.tick
                << ", quicker than a person taps";
            space_down_since = -1;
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
