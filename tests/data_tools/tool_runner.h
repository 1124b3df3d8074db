#pragma once
// Runs one of the build-time data tools (build/tools/NAME) on files in a
// scratch folder and collects its exit status and error text.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/common/test_support.h"

struct ToolRun {
    int status = -1;
    std::string errors;  // what the tool printed on stderr
};

inline std::string tool_path(const std::string& name) {
    return (std::filesystem::path(game_dir()).parent_path() / "tools" / name).string();
}

inline std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

inline ToolRun run_tool(const std::string& name, const std::string& source, const std::string& output) {
    ToolRun run;
    std::string errors = output + ".stderr";
    std::string command = shell_quote(tool_path(name)) + " " + shell_quote(source) + " " + shell_quote(output) +
                          " 2> " + shell_quote(errors) + " < /dev/null";
    int raw = std::system(command.c_str());
    run.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
    run.errors = read_file_bytes(errors);
    std::filesystem::remove(errors);
    return run;
}

// A scratch folder that is removed with everything in it at the end of a test.
class ScratchFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        start_headless_allegro();
        dir = make_temp_dir("data_tools");
        ASSERT_TRUE(std::filesystem::exists(tool_path(tool_name())))
            << "the tool " << tool_path(tool_name()) << " has not been built";
    }
    void TearDown() override {
        // Only ever a folder that make_temp_dir really made.
        if (dir.rfind("/tmp/pawbrawl_data_tools_", 0) != 0) return;
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    virtual std::string tool_name() const = 0;
    std::string file(const std::string& name) const { return dir + "/" + name; }
    std::string write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        EXPECT_TRUE(write_file_bytes(file(name), text));
        return file(name);
    }
    ToolRun run(const std::string& source, const std::string& output) const {
        return run_tool(tool_name(), file(source), file(output));
    }
    std::string dir;
};
