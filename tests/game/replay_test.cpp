// Recorded runs: the replay file's text both ways, its reader against
// damaged and hostile files, and whole runs of the real game recorded with
// --record and played back with --replay to the same dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/ghost_track.h"
#include "game/replay_file.h"
#include "tests/common/test_support.h"

namespace {

Replay sample_replay() {
    Replay r;
    r.game_version = "pawbrawl 1.0";
    r.level = "level_1.lv2";
    r.level_hash = 0x0123456789abcdefull;
    r.seed = 4242;
    r.assists.jump_grace = true;
    r.assists.game_speed = 70;
    r.start_lives = 5;
    r.start_score = 1200;
    r.start_jewels = 17;
    r.start_inside_tick = true;
    r.finish_tick = 800;
    r.finish_time = 790;
    r.end_tick = 900;
    r.changes = {{0, 0}, {260, 0x80}, {270, 0x82}, {300, 0x80}, {776, 0}, {800, 0x10}, {805, 0x05}};
    r.clocks = {{1, 3}, {270, 280}, {900, 905}};
    return r;
}

TEST(ReplayFile, WritesAndReadsBackEveryField) {
    const Replay r = sample_replay();
    const std::string text = format_replay(r);
    Replay back;
    std::string problem;
    ASSERT_TRUE(parse_replay(text, back, problem)) << problem << "\n" << text;
    EXPECT_EQ(back.game_version, r.game_version);
    EXPECT_EQ(back.level, r.level);
    EXPECT_EQ(back.level_hash, r.level_hash);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_TRUE(back.assists.jump_grace);
    EXPECT_EQ(back.assists.game_speed, 70);
    EXPECT_EQ(back.start_lives, 5);
    EXPECT_EQ(back.start_score, 1200);
    EXPECT_EQ(back.start_jewels, 17);
    EXPECT_TRUE(back.start_inside_tick);
    EXPECT_EQ(back.finish_tick, 800);
    EXPECT_EQ(back.finish_time, 790);
    EXPECT_EQ(back.end_tick, 900);
    ASSERT_EQ(back.changes.size(), r.changes.size());
    for (size_t i = 0; i < r.changes.size(); ++i) {
        EXPECT_EQ(back.changes[i].tick, r.changes[i].tick);
        EXPECT_EQ(back.changes[i].actions, r.changes[i].actions);
    }
    ASSERT_EQ(back.clocks.size(), r.clocks.size());
    for (size_t i = 0; i < r.clocks.size(); ++i) {
        EXPECT_EQ(back.clocks[i].tick, r.clocks[i].tick);
        EXPECT_EQ(back.clocks[i].clock, r.clocks[i].clock);
    }
    EXPECT_EQ(replay_actions_at(back, 269), 0x80);
    EXPECT_EQ(replay_actions_at(back, 270), 0x82);
    EXPECT_EQ(replay_actions_at(back, 5000), 0x05);
}

TEST(ReplayFile, KeysAreTheDefaultKeysInTheScriptFormat) {
    const std::string text = format_replay(sample_replay());
    // The body reads as a --script: tick, then the default key of each action.
    EXPECT_NE(text.find("\n260 RIGHT\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n270 SPACE RIGHT\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n805 A X\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n# clock 270 280\n"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("# pawbrawl replay 1\n", 0), 0u);
}

// Damaged and hostile files: each is refused with a message naming the fault.
TEST(ReplayFile, DamagedFilesAreRefusedWithAReason) {
    const std::string good = format_replay(sample_replay());
    const std::string header_end = good.substr(0, good.find("\n0\n") + 1);
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"empty", "", "empty"},
        {"not a replay", "hello\n", "not a replay"},
        {"newer format", "# pawbrawl replay 7\n", "format 7"},
        {"truncated in the header", good.substr(0, good.find("# seed")), "truncated"},
        {"keys before the header ends", "# pawbrawl replay 1\n# level level_1.lv2\n0 RIGHT\n", "header is complete"},
        {"huge tick", header_end + "0\n99999999999 RIGHT\n", "is not a tick"},
        {"tick past the end", header_end + "0\n901 RIGHT\n", "after the end tick"},
        {"ticks out of order", header_end + "0\n300 RIGHT\n200\n", "does not come after"},
        {"unknown key", header_end + "0\n5 RIGHT F1\n", "unknown key \"F1\""},
        {"made-up key", header_end + "0\n5 BANANA\n", "unknown key"},
        {"level outside the folders", "# pawbrawl replay 1\n# level ../../etc/passwd\n", "refused"},
        {"absolute level", "# pawbrawl replay 1\n# level /etc/passwd\n", "refused"},
        {"bad hash", "# pawbrawl replay 1\n# level hash 12zz\n", "16 hexadecimal"},
        {"huge end tick", "# pawbrawl replay 1\n# end tick 999999999999\n", "end tick"},
        {"finish after the end", "# pawbrawl replay 1\n# level a.lv2\n# level hash 0000000000000000\n# seed 1\n"
                                 "# finish tick 50 time 40\n# end tick 10\n",
         "finish tick comes after"},
        {"bad clock", header_end + "0\n# clock 0 5\n", "clock line"},
        {"bad assists", "# pawbrawl replay 1\n# assists flying\n", "unknown assists"},
        {"NUL byte", std::string("# pawbrawl replay 1\n# le\0vel\n", 28), "NUL"},
    };
    for (const Case& c : cases) {
        Replay out;
        std::string problem;
        EXPECT_FALSE(parse_replay(c.text, out, problem)) << c.what;
        EXPECT_NE(problem.find(c.message), std::string::npos) << c.what << ": " << problem;
        EXPECT_TRUE(out.changes.empty()) << c.what;
    }
}

// --- Whole runs of the real game ---------------------------------------

struct RunResult {
    std::string dump;
    std::string errors;
    int status = -1;
};

RunResult run_pawbrawl(const std::string& arguments, const std::string& dir) {
    const std::string dump = dir + "/dump.txt";
    const std::string errors = dir + "/errors.txt";
    std::remove(dump.c_str());
    const std::string command = "XDG_DATA_HOME='" + dir + "/data' XDG_CONFIG_HOME='" + dir + "/config' '" +
                                game_dir() + "/pawbrawl' --headless " + arguments + " --dump '" + dump + "' >/dev/null 2>'" +
                                errors + "'";
    RunResult r;
    r.status = std::system(command.c_str());
    r.dump = read_file_bytes(dump);
    r.errors = read_file_bytes(errors);
    return r;
}

std::string solution(const std::string& level) {
    return read_file_bytes(std::string(PAWBRAWL_SOURCE_DIR) + "/data/levels/solutions/" + level + ".keys");
}

struct RecordedRun {
    const char* what;
    const char* level;
    std::string script;
    int ticks;
};

// Each run recorded with --record, then played back with --replay alone:
// the dump at the end must be the same, to the last enemy.
TEST(RecordedRuns, PlayBackToTheSameDump) {
    const std::vector<RecordedRun> runs = {
        {"level 1 to the flag (a locked door, a lever)", "level_1.lv2", solution("level_1"), 1200},
        {"level 2 to the flag (a door, shots)", "level_2.lv2", solution("level_2"), 1450},
        {"a ladder level to the flag", "w02_hill_and_ladder.lv2", solution("w02_hill_and_ladder"), 0},
        {"paused twice on the way", "level_1.lv2", "1\n260 RIGHT\n400 RIGHT X\n402 RIGHT\n520 X\n521\n600 RIGHT SPACE\n640 RIGHT\n", 900},
        {"a death and the restart", "level_1.lv2", "1\n260 RIGHT\n", 2400},
        {"on into the next level", "level_1.lv2", solution("level_1"), 2000},
    };
    const std::string dir = make_temp_dir("replayrun");
    for (const RecordedRun& run : runs) {
        const std::string script = dir + "/script.txt";
        const std::string record = dir + "/run.rpl";
        std::remove(record.c_str());
        ASSERT_TRUE(write_file_bytes(script, run.script)) << run.what;
        const std::string ticks = run.ticks > 0 ? " --ticks " + std::to_string(run.ticks) : " --ticks 2600";
        const RunResult original = run_pawbrawl(std::string("--seed 7 --level ") + run.level + " --script '" + script +
                                                    "'" + ticks + " --record '" + record + "'",
                                                dir);
        ASSERT_EQ(original.status, 0) << run.what << ": " << original.errors;
        const std::string recorded = read_file_bytes(record);
        ASSERT_FALSE(recorded.empty()) << run.what;
        const RunResult again = run_pawbrawl("--replay '" + record + "'", dir);
        EXPECT_EQ(again.status, 0) << run.what << ": " << again.errors;
        EXPECT_EQ(again.dump, original.dump) << run.what << "\n" << recorded;
    }
}

TEST(RecordedRuns, ADeathAndAFinishAreInTheRun) {
    const std::string dir = make_temp_dir("replaydeath");
    const std::string script = dir + "/script.txt";
    const std::string record = dir + "/run.rpl";
    write_file_bytes(script, solution("level_1"));
    const RunResult run = run_pawbrawl("--seed 3 --level level_1.lv2 --script '" + script + "' --ticks 1300 --record '" +
                                           record + "'",
                                       dir);
    ASSERT_EQ(run.status, 0) << run.errors;
    Replay r;
    std::string problem;
    ASSERT_TRUE(parse_replay(read_file_bytes(record), r, problem)) << problem;
    EXPECT_EQ(r.level, "level_1.lv2");
    EXPECT_EQ(r.seed, 3u);
    EXPECT_EQ(r.end_tick, 1300);
    EXPECT_GT(r.finish_tick, 1000);
    EXPECT_LT(r.finish_tick, 1300);
    EXPECT_FALSE(r.start_inside_tick);
}

TEST(RecordedRuns, AReplayOfAChangedLevelIsRefused) {
    const std::string dir = make_temp_dir("replaychanged");
    const std::string script = dir + "/script.txt";
    const std::string record = dir + "/run.rpl";
    write_file_bytes(script, "1\n260 RIGHT\n");
    ASSERT_EQ(run_pawbrawl("--seed 1 --level level_1.lv2 --script '" + script + "' --ticks 400 --record '" + record + "'", dir)
                  .status,
              0);
    // The player's own level folder comes first: a changed copy of the level there.
    const std::string own = dir + "/data/pawbrawl/levels and maps";
    ASSERT_EQ(std::system(("mkdir -p '" + own + "'").c_str()), 0);
    std::string level = read_file_bytes(game_dir() + "/levels and maps/level_1.lv2");
    ASSERT_FALSE(level.empty());
    level += "\n";
    ASSERT_TRUE(write_file_bytes(own + "/level_1.lv2", level));
    const RunResult refused = run_pawbrawl("--replay '" + record + "'", dir);
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.errors.find("has changed since this run was recorded"), std::string::npos) << refused.errors;
    EXPECT_TRUE(refused.dump.empty());
    // The same file with the level as it was plays.
    std::remove((own + "/level_1.lv2").c_str());
    EXPECT_EQ(run_pawbrawl("--replay '" + record + "'", dir).status, 0);
}

TEST(RecordedRuns, ADamagedReplayFileGivesAMessageAndNoRun) {
    const std::string dir = make_temp_dir("replaydamaged");
    const std::string record = dir + "/bad.rpl";
    write_file_bytes(record, "# pawbrawl replay 1\n# level ../secret.lv2\n");
    const RunResult r = run_pawbrawl("--replay '" + record + "'", dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.errors.find("is damaged: line 2: the level name"), std::string::npos) << r.errors;
    EXPECT_TRUE(r.dump.empty());
}

// The solution of `level` with every tick moved on by `by`.
std::string shifted(const std::string& script, int by) {
    std::string out;
    size_t at = 0;
    while (at < script.size()) {
        size_t nl = script.find('\n', at);
        if (nl == std::string::npos) nl = script.size();
        std::string line = script.substr(at, nl - at);
        at = nl + 1;
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        const int tick = std::stoi(line.substr(0, space));
        out += std::to_string(tick + by) + (space == std::string::npos ? "" : line.substr(space)) + "\n";
    }
    return out;
}

// The value of a "NAME VALUE" line of a dump.
std::string dump_value(const std::string& dump, const std::string& name) {
    const size_t at = dump.find(name + " ");
    if (at == std::string::npos) return "nan";
    const size_t start = at + name.size() + 1;
    return dump.substr(start, dump.find('\n', start) - start);
}

std::vector<std::string> lines_without_tick(const std::string& dump) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < dump.size()) {
        size_t nl = dump.find('\n', at);
        if (nl == std::string::npos) nl = dump.size();
        std::string line = dump.substr(at, nl - at);
        at = nl + 1;
        if (line.rfind("tick ", 0) != 0) out.push_back(line);
    }
    return out;
}

// A new game from the title: the first level is loaded inside the tick that
// chose "New game", finished with a first (so best) time, and its run is
// kept beside slot 1; played back, it ends where the game stood at the finish.
TEST(BestRuns, ANewBestTimeKeepsItsRunBesideTheSlot) {
    const std::string dir = make_temp_dir("bestrun");
    const int chosen_at = 20;  // the tick "New game" is chosen in
    const std::string script = dir + "/script.txt";
    // The solution's first line (tick 1, no keys) lets A go in the next tick.
    write_file_bytes(script, std::to_string(chosen_at) + " A\n" + shifted(solution("w01_first_steps"), chosen_at));
    const RunResult campaign = run_pawbrawl("--seed 5 --script '" + script + "' --ticks 4200", dir);
    ASSERT_EQ(campaign.status, 0) << campaign.errors;
    ASSERT_FALSE(read_file_bytes(dir + "/data/pawbrawl/slot1.sav").empty());
    const std::string best = dir + "/data/pawbrawl/replays/slot1/w01_first_steps.lv2.rpl";
    Replay r;
    std::string problem;
    ASSERT_TRUE(parse_replay(read_file_bytes(best), r, problem)) << problem;
    EXPECT_EQ(r.level, "w01_first_steps.lv2");
    EXPECT_TRUE(r.start_inside_tick);
    EXPECT_EQ(r.seed, 5u);
    ASSERT_GT(r.finish_tick, 3000);
    EXPECT_EQ(r.end_tick, r.finish_tick);

    const RunResult at_finish = run_pawbrawl(
        "--seed 5 --script '" + script + "' --ticks " + std::to_string(chosen_at + r.finish_tick), dir);
    const RunResult replayed = run_pawbrawl("--replay '" + best + "'", dir);
    ASSERT_EQ(replayed.status, 0) << replayed.errors;
    EXPECT_EQ(lines_without_tick(replayed.dump), lines_without_tick(at_finish.dump));
    EXPECT_NE(replayed.dump.find("state 2\n"), std::string::npos);  // finished

    // Its ghost beside it: a sample for every tick of the run, the last one
    // where the bear stood at the finish.
    GhostTrack ghost;
    ASSERT_TRUE(parse_ghost_track(read_file_bytes(dir + "/data/pawbrawl/replays/slot1/w01_first_steps.lv2.ghost"),
                                  ghost, problem))
        << problem;
    EXPECT_EQ(ghost.level_hash, r.level_hash);
    ASSERT_EQ(ghost.samples.size(), static_cast<size_t>(r.finish_tick) + 1);
    EXPECT_EQ(ghost.samples.back().x, static_cast<int>(std::stof(dump_value(at_finish.dump, "player_x"))));
    EXPECT_EQ(ghost.samples.back().y, static_cast<int>(std::stof(dump_value(at_finish.dump, "player_y"))));
}

// A line "KEY = VALUE" of a saved game.
std::string save_value(const std::string& save, const std::string& key) {
    const size_t at = save.find("\n" + key + " = ");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 4;
    return save.substr(start, save.find('\n', start) - start);
}

// A finished level played again from the load screen's "Play a finished
// level": a better time replaces the slot's record and its best run, the
// campaign (next level, lives, score) stays as it was, and the results lead
// back to the list, not on through the campaign.
TEST(BestRuns, AFinishedLevelPlayedAgainOnlyImprovesItsRecord) {
    const std::string dir = make_temp_dir("trial");
    const std::string script = dir + "/script.txt";
    // A campaign whose first level was finished slowly (the bear waits 300
    // ticks at the start), then went on into the second level.
    write_file_bytes(script, "20 A\n21\n" + shifted(solution("w01_first_steps"), 320));
    ASSERT_EQ(run_pawbrawl("--seed 2 --script '" + script + "' --ticks 4500", dir).status, 0);
    const std::string slot = dir + "/data/pawbrawl/slot1.sav";
    const std::string best = dir + "/data/pawbrawl/replays/slot1/w01_first_steps.lv2.rpl";
    const std::string before = read_file_bytes(slot);
    const std::string slow = save_value(before, "w01_first_steps.lv2");
    ASSERT_FALSE(slow.empty()) << before;
    ASSERT_EQ(save_value(before, "next level"), "w02_hill_and_ladder.lv2") << before;
    Replay slow_run;
    std::string problem;
    ASSERT_TRUE(parse_replay(read_file_bytes(best), slow_run, problem)) << problem;

    // Title: down to "Load a saved game"; slot 1 is selected; down three
    // times to "Play a finished level"; the list opens on the first level;
    // A plays it, this time without waiting.
    const int chosen_at = 44;
    write_file_bytes(script, "20 DOWN\n22\n24 A\n26\n28 DOWN\n30\n32 DOWN\n34\n36 DOWN\n38\n40 A\n42\n" +
                                 std::to_string(chosen_at) + " A\n" + shifted(solution("w01_first_steps"), chosen_at));
    const RunResult trial = run_pawbrawl("--seed 2 --script '" + script + "' --ticks 4300", dir);
    ASSERT_EQ(trial.status, 0) << trial.errors;
    const std::string after = read_file_bytes(slot);
    const std::string fast = save_value(after, "w01_first_steps.lv2");
    EXPECT_LT(std::stoi(fast), std::stoi(slow)) << after;
    EXPECT_EQ(save_value(after, "next level"), save_value(before, "next level")) << "the campaign stays";
    EXPECT_EQ(save_value(after, "lives"), save_value(before, "lives"));
    EXPECT_EQ(save_value(after, "score"), save_value(before, "score"));
    Replay fast_run;
    ASSERT_TRUE(parse_replay(read_file_bytes(best), fast_run, problem)) << problem;
    EXPECT_LT(fast_run.finish_tick, slow_run.finish_tick);
    EXPECT_EQ(fast_run.finish_time, std::stoi(fast));
    // Back on the title's level list, not in the second level.
    EXPECT_NE(trial.dump.find("state -1\n"), std::string::npos) << trial.dump;
    EXPECT_NE(trial.dump.find("level title_screen_level.lv2\n"), std::string::npos) << trial.dump;
}

}  // namespace
