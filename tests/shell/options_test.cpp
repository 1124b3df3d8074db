// Command-line options of scripted runs.
#include "shell/options.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/common/test_support.h"

namespace {

// argv[0] is set to the program name, and the array is null-terminated; args is taken by value, so
// the char pointers into its strings stay valid while parse_options runs.
bool parse(std::vector<std::string> args, RunOptions& out, std::string& error) {
    args.insert(args.begin(), "pawbrawl");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return parse_options(static_cast<int>(args.size()), argv.data(), out, error);
}

// With no arguments every field keeps its default: nothing headless, no seed, no level, script,
// dump or shots, and ticks at -1.
TEST(Options, NoneMeansAnOrdinaryGame) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.seed_given);
    EXPECT_EQ(o.ticks, -1);
    EXPECT_TRUE(o.level.empty());
    EXPECT_TRUE(o.script_file.empty());
    EXPECT_TRUE(o.dump_file.empty());
    EXPECT_TRUE(o.shots.empty());
}

// Both the "--opt value" and the "--opt=value" forms appear; a value containing a slash and a
// space is kept whole, and "-" is accepted as the dump file.
TEST(Options, EveryOptionTogether) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--seed", "42", "--level", "level_2.lv2", "--script", "run.txt", "--ticks", "300",
                       "--shot", "10:a.bmp", "--shot=250:dir/b c.bmp", "--dump", "-", "--trace", "50", "--script-shift", "2",
                       "--every-frame", "--record", "run.rpl"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.seed_given);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.level, "level_2.lv2");
    EXPECT_EQ(o.script_file, "run.txt");
    EXPECT_EQ(o.ticks, 300);
    ASSERT_EQ(o.shots.size(), 2u);
    EXPECT_EQ(o.shots[0].tick, 10);
    EXPECT_EQ(o.shots[0].file, "a.bmp");
    EXPECT_EQ(o.shots[1].tick, 250);
    EXPECT_EQ(o.shots[1].file, "dir/b c.bmp");
    EXPECT_EQ(o.dump_file, "-");
    EXPECT_EQ(o.trace_every, 50);
    EXPECT_EQ(o.script_shift, 2);
    EXPECT_TRUE(o.every_frame);
    EXPECT_EQ(o.record_file, "run.rpl");
    // The same RunOptions is parsed into a second time, with --replay given in the equals form.
    ASSERT_TRUE(parse({"--headless", "--replay=best.rpl", "--record", "again.rpl", "--ticks", "5"}, o, error)) << error;
    EXPECT_EQ(o.replay_file, "best.rpl");
    EXPECT_EQ(o.record_file, "again.rpl");
}

TEST(Options, TheCompilerTakesASourceAndALevelFile) {
    RunOptions o;
    std::string error;
    // --compile-level takes two values: the source and the output file.
    ASSERT_TRUE(parse({"--compile-level", "my level.lvl", "out.lv2"}, o, error)) << error;
    EXPECT_EQ(o.compile_source, "my level.lvl");
    EXPECT_EQ(o.compile_output, "out.lv2");
    // In the equals form the source may start with dashes, and an output starting with a single
    // dash is still taken as a file name.
    ASSERT_TRUE(parse({"--compile-level=--odd.lvl", "-x.lv2"}, o, error)) << error;
    EXPECT_EQ(o.compile_source, "--odd.lvl");
    EXPECT_EQ(o.compile_output, "-x.lv2");
}

TEST(Options, DisplayChoicesAndVersion) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--fullscreen", "--scale", "3", "--version"}, o, error)) << error;
    EXPECT_TRUE(o.fullscreen);
    EXPECT_FALSE(o.windowed);
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(o.version);
    // --scale is also accepted in the equals form.
    ASSERT_TRUE(parse({"--windowed", "--scale=8"}, o, error)) << error;
    EXPECT_TRUE(o.windowed);
    EXPECT_EQ(o.scale, 8);
}

TEST(Options, TheUsageNamesEveryOptionAndKey) {
    for (const char* word :
         {"--windowed",   "--fullscreen", "--scale", "--help", "--version", "--headless", "--seed",
          "--level",      "--script",     "--ticks", "--shot", "--dump",    "--script-shift", "--every-frame", "--record", "--replay", "arrows",     "SPACE",
          "LEFT CONTROL", "UP",           "DOWN",    "X ",     "ENTER",     "F12",        "Shift+ESC",
          "F1 ",          "F2 ",          "F4 ",     "F6 ",    "ALT+ENTER", "F11"}) {
        // Some words end in a space ("X ", "F1 ") so that they cannot match inside longer text
        // such as "F11" or "F12".
        EXPECT_NE(std::string(options_usage).find(word), std::string::npos) << word;
    }
}

TEST(Options, AValueThatLooksLikeAnOptionIsGivenWithAnEqualsSign) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--level=--odd.lv2", "--dump", "-"}, o, error)) << error;
    EXPECT_EQ(o.level, "--odd.lv2");
    EXPECT_EQ(o.dump_file, "-");
}

// The README's usage block is --help's text, and the manual page names
// every option and key --help names.
TEST(Options, TheReadmeAndTheManualPageSayWhatHelpSays) {
    const std::string readme = read_file_bytes(std::string(PAWBRAWL_SOURCE_DIR) + "/README.md");
    // The usage block opens with a code fence; block + 4 skips the fence and its newline, and the
    // text up to the closing fence must equal options_usage exactly.
    const size_t block = readme.find("```\nusage: pawbrawl");
    ASSERT_NE(block, std::string::npos);
    const size_t block_end = readme.find("```", block + 3);
    EXPECT_EQ(readme.substr(block + 4, block_end - block - 4), options_usage);

    const std::string man = read_file_bytes(std::string(PAWBRAWL_SOURCE_DIR) + "/data/desktop/pawbrawl.6.in");
    ASSERT_FALSE(man.empty());
    const std::string usage = options_usage;
    // Each option name in the usage text is looked up in the manual page, where every hyphen is
    // written as "\-": "--seed" is searched for as "\-\-seed".
    const std::regex option("--[a-z][a-z-]*");
    int options = 0;
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it) {
        std::string escaped;
        for (char c : it->str()) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(man.find(escaped), std::string::npos) << it->str() << " is not in the manual page";
        ++options;
    }
    // Finding at least 14 options shows that the regular expression really matched, so the loop
    // above could not pass just by checking nothing.
    EXPECT_GE(options, 14);
    for (const char* key : {"SPACE", "LEFT CONTROL", "ENTER", "ALT+ENTER", "F11", "F12", "Shift+ESC", "F1", "F2",
                            "F4", "F6"}) {
        EXPECT_NE(usage.find(key), std::string::npos) << key;
        EXPECT_NE(man.find(key), std::string::npos) << key << " is not in the manual page";
    }
}

// "-h" is accepted as well as "--help", even after another option.
TEST(Options, HelpIsAskedFor) {
    for (const char* flag : {"--help", "-h"}) {
        RunOptions o;
        std::string error;
        ASSERT_TRUE(parse({"--headless", flag}, o, error)) << flag;
        EXPECT_TRUE(o.help) << flag;
    }
}

// Each case must be refused, with an error that contains the given text. A script shift of -1 or
// 1001 is refused while 2 is accepted above; a level path with ".." or a leading slash is refused;
// --replay cannot be combined with --level or --script.
TEST(Options, BadOnesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* expected_in_error;
    } cases[] = {
        {{"--fly"}, "--fly"},
        {{"headless"}, "headless"},
        {{"--seed"}, "--seed"},
        {{"--seed", "abc"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "99999999999"}, "--seed"},
        {{"--ticks", "-5"}, "--ticks"},
        {{"--ticks", "5x"}, "--ticks"},
        {{"--ticks", ""}, "--ticks"},
        {{"--shot", "12"}, "--shot"},
        {{"--shot", "12:"}, "--shot"},
        {{"--shot", ":a.bmp"}, "--shot"},
        {{"--shot", "x:a.bmp"}, "--shot"},
        {{"--level"}, "--level"},
        {{"--level", "../../etc/passwd"}, "--level"},
        {{"--level", "/abs.lv2"}, "--level"},
        {{"--dump", ""}, "--dump"},
        {{"--trace", "0"}, "--trace"},
        {{"--script-shift", "-1"}, "--script-shift"},
        {{"--script-shift", "1001"}, "--script-shift"},
        {{"--script-shift"}, "--script-shift"},
        {{"--script", ""}, "--script"},
        {{"--headless=yes"}, "--headless"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "9"}, "--scale"},
        {{"--scale"}, "--scale"},
        {{"--windowed", "--fullscreen"}, "exclude"},
        {{"--version=2"}, "--version"},
        // A forgotten value: the next option is not taken for it.
        {{"--level", "--ticks", "5"}, "--level needs a value before --ticks"},
        {{"--script", "--headless"}, "--script needs a value before --headless"},
        {{"--dump", "--level", "a.lv2"}, "--dump needs a value before --level"},
        {{"--check-level", "--help"}, "--check-level needs a value before --help"},
        // The compiler's two files: both needed, and the output is never an option.
        {{"--compile-level"}, "--compile-level needs a value"},
        {{"--compile-level", "a.lvl"}, "--compile-level needs the level file to write after the source"},
        {{"--compile-level", "a.lvl", "--headless"}, "--compile-level needs the level file to write before --headless"},
        {{"--compile-level", "--headless", "a.lv2"}, "--compile-level needs a value before --headless"},
        {{"--compile-level=", "a.lv2"}, "--compile-level needs a source file name"},
        {{"--record"}, "--record"},
        {{"--replay", ""}, "--replay"},
        {{"--replay", "a.rpl", "--level", "level_1.lv2"}, "--replay"},
        {{"--script", "keys.txt", "--replay", "a.rpl"}, "--replay"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        std::string error;
        // The first argument labels the failure message.
        EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.expected_in_error), std::string::npos) << c.args[0] << " -> " << error;
    }
}

}  // namespace
