// The level compiler as players run it: `pawbrawl --compile-level SOURCE
// OUTPUT` on a table of sources, good and faulty, with the status, the
// "FILE:LINE: what" messages and what is (not) written; the example of
// data/README.md compiles into a level the checker finds sound.
#include "level/level_source.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/level_check.h"
#include "level/map.h"
#include "shell/platform.h"
#include "tests/common/test_support.h"

namespace {

namespace fs = std::filesystem;

// Result of one compiler run. status stays -1 when popen fails, and errors then stays empty.
struct CompileRun {
    int status = -1;
    std::string errors;
};

// A scratch folder; the game is run from inside it.
class CompileLevel : public ::testing::Test {
  protected:
    // Each test gets a fresh scratch folder from make_temp_dir, so files from one test never reach
    // another.
    void SetUp() override { dir = make_temp_dir("compile_level"); }
    void TearDown() override {
        std::error_code ignored;
        // The folder is deleted only when its path begins with "/tmp/pawbrawl_compile_level", so a
        // folder made anywhere else is left on disk. Errors are swallowed so that teardown cannot
        // fail a test.
        if (dir.rfind("/tmp/pawbrawl_compile_level", 0) == 0) fs::remove_all(dir, ignored);
    }
    // name may hold subfolders: "looks/l.look" becomes dir + "/looks/l.look".
    std::string path(const std::string& name) const { return dir + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        // Parent folders are made first so nested names can be written. An ASSERT inside this void
        // helper ends only write(), not the calling test.
        fs::create_directories(fs::path(path(name)).parent_path());
        ASSERT_TRUE(write_file_bytes(path(name), text));
    }
    // `arguments` are shell words, relative to the scratch folder.
    CompileRun run(const std::string& arguments) const {
        // The command first changes into the scratch folder, so relative arguments such as "s.lvl"
        // resolve there. The two folder paths are single-quoted so blanks survive, while arguments
        // are pasted in as raw shell words.
        const std::string command = "cd '" + dir + "' && '" + game_dir() + "/pawbrawl' --compile-level " + arguments +
                                    " 2>&1 >/dev/null </dev/null";
        CompileRun r;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.errors.append(buffer, n);
        const int status = pclose(pipe);
        // A normal exit gives its exit code. A death by signal is mapped to 128 + the signal
        // number, the shell convention, so signal 11 gives 139.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return r;
    }
    std::string dir;
};

const char* const LEGEND =
    "legend:\n"
    "@ = spawn\n"
    "_ = l1 grass_top.bmp, solid\n"
    "G = goal\n"
    "y = enemy red bear\n"
    "k = item key\n"
    "1 = door 1\n"
    "a = arrive 1\n";

// Four rows 14 cells wide: a spawn, an enemy, a key, a two-column door block three rows high, its
// arrive cell 'a', a goal and a full row of ground. With door and LEGEND in front, it compiles
// without faults.
const char* const GOOD_MAP =
    "[map 1]\n"
    "grid:\n"
    "          11\n"
    "  k       11\n"
    "@    y  a 11 G\n"
    "______________\n";

// The example of data/README.md, "A complete level to start from": the
// first fenced block after that heading.
std::string readme_example() {
    // PAWBRAWL_SOURCE_DIR comes from the build. Each failed search returns "", and the test turns
    // an empty result into a failure.
    const std::string readme = read_file_bytes(std::string(PAWBRAWL_SOURCE_DIR) + "/data/README.md");
    const size_t heading = readme.find("### A complete level to start from");
    if (heading == std::string::npos) return "";
    const size_t open = readme.find("```\n", heading);
    if (open == std::string::npos) return "";
    // The body starts 4 characters after the opening fence (three backticks plus newline) and
    // stops before the next "```". An opening fence at 100 and a closing one at 150 give
    // substr(104, 46).
    const size_t close = readme.find("```", open + 4);
    if (close == std::string::npos) return "";
    return readme.substr(open + 4, close - open - 4);
}

}  // namespace

// For each case: write s.lvl, run the command, and compare the exit status. Each expected message
// must appear as a substring, and s.lv2 must exist exactly when the status is 0. A success must
// also print nothing and match the in-process compiler byte for byte.
TEST_F(CompileLevel, SourcesGiveTheirStatusMessagesAndFile) {
    struct Case {
        const char* name;
        std::string source;
        int status;
        std::vector<std::string> messages;  // each must be printed
    };
    // The door line comes first, so it shifts every legend and map line down by one. The expected
    // line numbers below count it.
    const std::string door = "door 1: locked\n";
    std::string noise;
    // Forty faulty lines plus the unreadable first line pass the 20-fault limit, so the "rest is
    // not read" message must appear.
    for (int i = 0; i < 40; ++i) noise += "junk\n";
    const Case cases[] = {
        {"a sound level", door + LEGEND + GOOD_MAP, 0, {}},
        {"a character not in the legend",
         door + LEGEND + "[map 1]\ngrid:\n@Z\n",
         1,
         {"s.lvl:12: column 1: 'Z' is not in the legend"}},
        {"every faulty line is named in one run",
         "title: Two Faults\ncolour: red\n" + door + LEGEND + "Q = l1 a.bmp, bouncy\nswitch 2: maybe\n" + GOOD_MAP,
         1,
         {"s.lvl:2: not understood: \"colour: red\"", "s.lvl:12: unknown legend word \"bouncy\"",
          "s.lvl:13: a switch is on or off"}},
        {"an unknown door type",
         "door 1: revolving\n" + std::string(LEGEND) + GOOD_MAP,
         1,
         {"s.lvl:1: unknown door type \"revolving\""}},
        {"an unknown bear",
         door + LEGEND + "x = enemy green bear\n" + GOOD_MAP,
         1,
         {"s.lvl:10: unknown enemy \"green bear\""}},
        {"a number too large for any door",
         "door 99999999999: normal\n" + std::string(LEGEND) + GOOD_MAP,
         1,
         {"s.lvl:1: a door line reads \"door N: type | to map M\", N from 1 to 999"}},
        {"maps out of order stop the reading",
         door + LEGEND + "[map 2]\ngrid:\n@\nnonsense\n",
         1,
         {"s.lvl:10: maps are numbered 1, 2, 3 ... in order"}},
        {"a map without a spawn", door + LEGEND + "[map 1]\ngrid:\n_G\n", 1, {"s.lvl:10: map 1 has no spawn cell"}},
        {"a door that lands nowhere",
         door + LEGEND + "[map 1]\ngrid:\n@ 11 G\n",
         1,
         {"s.lvl:1: door 1 has no \"arrive 1\" cell"}},
        {"a grid wider than a map can be",
         std::string(LEGEND) + "[map 1]\ngrid:\n@" + std::string(400, '_') + "\n",
         1,
         {"s.lvl:9: the grid is larger than 400 x 300 cells"}},
        {"no map at all", door + LEGEND, 1, {"s.lvl:0: the level has no [map 1]"}},
        {"a look that is not there",
         "include nowhere.look\n" + std::string(LEGEND) + GOOD_MAP,
         1,
         {"nowhere.look:0: cannot open the file"}},
        {"looks that include each other without end",
         "include a.look\n" + std::string(LEGEND) + GOOD_MAP,
         1,
         {"include each other more than 8 deep"}},
        {"a file of noise",
         std::string(3000, '\x01') + "\n" + noise,
         1,
         {"s.lvl:1: not understood: \"??????", "...\ns.lvl:2: not understood: \"junk\"",
          "20 faults; the rest of the source is not read"}},
    };
    // a.look includes itself under ever longer names.
    write("a.look", "include ./a.look\n");
    // Only "./a.look" exists, and it includes itself under longer and longer names, so only the
    // depth limit of 8 can end that case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("s.lvl", c.source);
        std::error_code ignored;
        // The output is removed before each run, so the existence check reflects this case and not
        // an earlier success.
        fs::remove(path("s.lv2"), ignored);
        const CompileRun r = run("s.lvl s.lv2");
        EXPECT_EQ(r.status, c.status) << r.errors;
        // The whole output is streamed on failure, so a near miss in wording can be seen.
        for (const std::string& m : c.messages) EXPECT_NE(r.errors.find(m), std::string::npos) << m << "\n" << r.errors;
        EXPECT_EQ(fs::exists(path("s.lv2")), c.status == 0);
        if (c.status == 0) {
            EXPECT_EQ(r.errors, "");
            // The command writes exactly what the compiler makes.
            const CompiledLevel in_process = compile_level_source(path("s.lvl"));
            EXPECT_EQ(read_file_bytes(path("s.lv2")), in_process.text);
        }
    }
}

// Status 2 is for files that cannot be read or written, kept apart from status 1 for faults in the
// source.
TEST_F(CompileLevel, FilesThatCannotBeReadOrWrittenEndWithStatusTwo) {
    write("s.lvl", std::string("door 1: locked\n") + LEGEND + GOOD_MAP);
    write("looks/l.look", LEGEND);
    write("t.lvl", std::string("include looks/l.look\ndoor 1: locked\n") + GOOD_MAP);

    CompileRun r = run("missing.lvl out.lv2");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("missing.lvl: cannot be read"), std::string::npos) << r.errors;
    // A folder given as the source must also give status 2.
    r = run("looks s.lv2");  // a folder is no source
    EXPECT_EQ(r.status, 2);

    // Never over the source, nor over a look it reads, however spelt.
    const std::string source_before = read_file_bytes(path("s.lvl"));
    // "./s.lvl" is the source under another spelling. It must be refused by the file it names, and
    // the source must stay byte-identical.
    r = run("s.lvl ./s.lvl");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("is the source"), std::string::npos) << r.errors;
    EXPECT_EQ(read_file_bytes(path("s.lvl")), source_before);
    // "looks/../looks/l.look" resolves to the look that t.lvl includes. It is refused too, and the
    // look keeps its text.
    r = run("t.lvl looks/../looks/l.look");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(read_file_bytes(path("looks/l.look")), LEGEND);

    // Missing folders on the output path are not created, and the run fails with the path in its
    // message.
    r = run("s.lvl no/such/folder/s.lv2");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("no/such/folder/s.lv2: cannot be written"), std::string::npos) << r.errors;

    // A source with faults leaves an older level file as it was.
    write("old.lv2", "an older level\n");
    // bad.lvl has no legend, so its '@' cannot be compiled and the run ends with status 1.
    write("bad.lvl", "[map 1]\ngrid:\n@\n");
    r = run("bad.lvl old.lv2");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file_bytes(path("old.lv2")), "an older level\n");
    // A good one replaces it, leaving no temporary file beside it.
    r = run("t.lvl old.lv2");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(read_file_bytes(path("old.lv2")), compile_level_source(path("t.lvl")).text);
    // Counts the entries whose name begins with "old.lv2". Only the level file itself may be
    // there.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        files += entry.path().filename().string().find("old.lv2") == 0;
    EXPECT_EQ(files, 1);
}

TEST_F(CompileLevel, TheGuidesExampleMakesASoundLevel) {
    const std::string example = readme_example();
    ASSERT_FALSE(example.empty()) << "no example in data/README.md";
    // Read from memory: no file is needed beside it.
    const auto from_memory = [&](const std::string& name, std::string& text) {
        if (name != "example.lvl") return false;
        text = example;
        return true;
    };
    const CompiledLevel compiled = compile_level_source("example.lvl", from_memory);
    // gtest evaluates the streamed faults[0] only when the assertion fails, that is, when faults
    // is non-empty.
    ASSERT_TRUE(compiled.faults.empty()) << compiled.faults[0];

    const std::string kept = executable_path;
    // executable_path is swapped only around the check, and the old value is put back right after.
    executable_path = game_dir() + "/pawbrawl";  // the checker looks for the game's tile pictures
    const std::vector<std::string> problems = check_level_text(compiled.text, "example.lv2");
    executable_path = kept;
    // As above, problems[0] is read only when problems is non-empty.
    EXPECT_TRUE(problems.empty()) << problems[0];

    auto lv = std::make_unique<Level>();
    // The compiled text is read back as the game reads a level: two maps and one locked door
    // leading into map 2.
    read_level_text(*lv, compiled.text);
    EXPECT_EQ(lv->map_count, 2);
    ASSERT_EQ(lv->doors.size(), 1u);
    EXPECT_EQ(lv->doors[0].type, DOOR_LOCKED);
    EXPECT_EQ(lv->doors[0].new_map, 2);
}
