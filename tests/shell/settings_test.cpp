// The settings file: what is written reads back the same, and a damaged,
// truncated or unreadable file gives the defaults where it could not be read
// and one message, never a crash.
#include "shell/settings.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/common/test_support.h"

namespace {

// Points XDG_CONFIG_HOME at a fresh folder for the test's life.
class SettingsTest : public testing::Test {
  protected:
    // Keeps any existing XDG_CONFIG_HOME so TearDown can restore it, then points it at a new
    // temporary folder so settings_path lands there. Also resets the global settings so no earlier
    // test leaks in.
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        had_old_ = old != nullptr;
        if (old) old_ = old;
        dir_ = make_temp_dir("settings");
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        settings = default_settings();
    }
    // Puts the variable back, or unsets it if it was absent, and resets the global settings for
    // the next test.
    void TearDown() override {
        if (had_old_)
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        settings = default_settings();
    }
    std::string dir_;
    std::string old_;
    bool had_old_ = false;
};

// Compares by formatted text, so every field that format_settings writes takes part without an
// equality operator.
bool same(const Settings& a, const Settings& b) { return format_settings(a) == format_settings(b); }

TEST_F(SettingsTest, WhatIsSavedLoadsBackAfterARestart) {
    Settings changed = default_settings();
    changed.display_mode = DisplayMode::Fullscreen;
    changed.scale = 3;
    changed.sfx_volume = 0;
    changed.music_volume = 77;
    changed.keys[1] = KEY_Z;      // jump
    changed.joy_buttons[3] = 7;   // run
    changed.joy_buttons[0] = -1;  // confirm: no button
    changed.assists.jump_grace = true;
    changed.assists.game_speed = 70;
    changed.assists.invincibility = true;
    settings = changed;
    std::string error;
    ASSERT_TRUE(save_settings(&error)) << error;
    // The file lives in a folder of the game's own under XDG_CONFIG_HOME.
    EXPECT_EQ(settings_path(), dir_ + "/pawbrawl/pawbrawl.cfg");
    // Resetting to defaults before loading shows that the values come from the file, not from
    // memory.
    settings = default_settings();
    EXPECT_EQ(load_settings(), "");
    EXPECT_TRUE(same(settings, changed)) << format_settings(settings);
}

TEST_F(SettingsTest, DamagedFilesGiveTheDefaultsWhereTheyCouldNotBeReadAndOneMessage) {
    const Settings defaults = default_settings();
    Settings jump_on_z = defaults;
    jump_on_z.keys[1] = KEY_Z;
    struct Case {
        const char* what;
        std::string text;
        bool message;
        Settings expected;
    };
    // This text is both the complete case and the source of the truncated one. The cut falls right
    // after "jump =", so the jump value is lost. jump_on_z differs from the defaults only there,
    // so that case expects the defaults.
    const std::string whole = format_settings(jump_on_z);
    // Bad entries fall back one by one. An out-of-range volume or an assist value the page does
    // not offer gives a message, while the valid jump = 26 still loads. Unknown sections and names
    // are skipped without a message.
    const Case cases[] = {
        {"missing file", "", false, defaults},
        {"complete", whole, false, jump_on_z},
        {"truncated in the middle of a value", whole.substr(0, whole.find("jump = ") + 6), true, defaults},
        {"binary garbage", std::string("\x00\xff\x12[keys\n\x89PNG", 12), true, defaults},
        {"value out of range", "[sound]\neffects volume = 999\n[keys]\njump = 26\n", true, jump_on_z},
        {"key code out of range", "[keys]\njump = 100000\n", true, defaults},
        {"unknown keys and sections are ignored", "[future]\nthing = 1\n[keys]\nfly = 3\njump = 26\n", false,
         jump_on_z},
        {"not a number", "[display]\nscale = big\n", true, defaults},
        {"assists that are no choice of the page", "[assists]\ngame speed = 75\njump grace = yes\n[keys]\njump = 26\n",
         true, jump_on_z},
    };
    for (const Case& c : cases) {
        // Each case starts from an existing folder and no file, so the missing-file case writes
        // nothing.
        make_folders(user_config_dir());
        std::remove(settings_path().c_str());
        if (std::string(c.what) != "missing file") {
            ASSERT_TRUE(write_file_bytes(settings_path(), c.text));
        }
        settings = jump_on_z;  // a load replaces everything
        const std::string message = load_settings();
        EXPECT_EQ(!message.empty(), c.message) << c.what << ": " << message;
        if (c.message) {
            // Any message must name the file it is about.
            EXPECT_NE(message.find(settings_path()), std::string::npos) << c.what;
        }
        EXPECT_TRUE(same(settings, c.expected)) << c.what << "\n" << format_settings(settings);
    }
}

TEST_F(SettingsTest, AnUnreadableFileOrFolderGivesTheDefaultsAndAMessage) {
    make_folders(user_config_dir());
    // A folder at the file's path makes both reading and writing fail.
    ASSERT_EQ(mkdir(settings_path().c_str(), 0700), 0);  // a folder where the file should be
    settings.keys[1] = KEY_Z;
    // Load still drops the Z set just before and returns a message; save returns false with a
    // nonempty error.
    EXPECT_NE(load_settings(), "");
    EXPECT_TRUE(same(settings, default_settings()));
    std::string error;
    EXPECT_FALSE(save_settings(&error));
    EXPECT_NE(error, "");
}

// Accepts only bytes from space to tilde. A newline or tab fails too, so the message must be a
// single line.
bool all_printable(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7F) return false;
    return true;
}

TEST_F(SettingsTest, HostileFilesGiveOneShortPrintableMessage) {
    // Whatever the file holds, the message is one line a player can read:
    // no raw bytes, the first few problems and a count of the rest.
    std::string many_bad_lines;
    // One hundred thousand lines, none of them a name = value entry.
    for (int i = 0; i < 100000; ++i) many_bad_lines += "nonsense\n";
    // Control and high bytes followed by 5000 z's, all on one line.
    const std::string escape_line = "\x1b[2J\x07\xff\xfe" + std::string(5000, 'z') + "\n";
    struct Case {
        const char* what;
        std::string text;
        const char* expected_in_message;
    };
    // Files over SETTINGS_FILE_MAX_BYTES are refused whole. With 100,000 bad lines the message
    // shows the first three and counts the rest: 100000 - 3 = 99997. Unprintable bytes in a quoted
    // line show as ? and the long line is cut. A bad value is named by its section/key.
    const Case cases[] = {
        {"5 MB of garbage", std::string(5 * 1024 * 1024, '\x9b'), "larger than 1 MB"},
        {"just over the cap", std::string(SETTINGS_FILE_MAX_BYTES + 1, '#'), "larger than 1 MB"},
        {"100,000 bad lines", many_bad_lines, "and 99997 more"},
        {"terminal escapes and a long line", escape_line, "line 1 \"?[2J???zzz"},
        {"a bad value with raw bytes in its name", "[keys]\njump = \x01\n[so\x1bund]\n", "keys/jump"},
    };
    for (const Case& c : cases) {
        make_folders(user_config_dir());
        ASSERT_TRUE(write_file_bytes(settings_path(), c.text));
        const std::string message = load_settings();
        EXPECT_NE(message.find(c.expected_in_message), std::string::npos) << c.what << ": " << message;
        EXPECT_TRUE(all_printable(message)) << c.what << ": " << message;
        // Under 400 characters, however large the file.
        EXPECT_LT(message.size(), 400u) << c.what;
        EXPECT_TRUE(same(settings, default_settings())) << c.what;
    }
}

// format_settings writes keys by name. parse_settings accepts the name in any case, with a KEY_
// prefix, or as Allegro's number (75 for SPACE), and reports an unknown name such as SPACEBAR
// under its section/key path.
TEST_F(SettingsTest, KeysAreStoredByNameAndReadByNameOrNumber) {
    Settings s = default_settings();
    s.keys[1] = KEY_SPACE;  // jump
    s.keys[3] = KEY_LCONTROL;
    const std::string text = format_settings(s);
    EXPECT_NE(text.find("jump = SPACE\n"), std::string::npos) << text;
    EXPECT_NE(text.find("run = LCONTROL\n"), std::string::npos) << text;
    for (const char* line : {"jump = SPACE", "jump = space", "jump = KEY_SPACE", "jump = 75"}) {
        std::string problem;
        const Settings read = parse_settings(std::string("[keys]\n") + line + "\n", &problem);
        EXPECT_EQ(problem, "") << line;
        EXPECT_EQ(read.keys[1], KEY_SPACE) << line;
    }
    std::string problem;
    parse_settings("[keys]\njump = SPACEBAR\n", &problem);
    EXPECT_NE(problem.find("keys/jump"), std::string::npos) << "an unknown key name is a bad value";
}

// Saving keeps comments in both # and ; styles, the unknown fly entry and the [future] section. It
// rewrites jump = 26 in place as jump = SPACE and adds missing entries such as music volume and
// the [joystick] section.
TEST_F(SettingsTest, SavingKeepsThePlayersCommentsAndWhatTheGameDoesNotKnow) {
    const std::string before =
        "# my settings\n"
        "[keys]\n"
        "; jump was Z once\n"
        "jump = 26\n"
        "fly = F\n"
        "\n"
        "[future]\n"
        "thing = 1\n";
    make_folders(user_config_dir());
    ASSERT_TRUE(write_file_bytes(settings_path(), before));
    EXPECT_EQ(load_settings(), "");
    EXPECT_EQ(settings.keys[1], KEY_Z);
    settings.keys[1] = KEY_SPACE;
    settings.music_volume = 12;
    std::string error;
    ASSERT_TRUE(save_settings(&error)) << error;
    const std::string after = read_file_bytes(settings_path());
    for (const char* kept : {"# my settings\n", "; jump was Z once\njump = SPACE\nfly = F\n", "[future]\nthing = 1\n",
                             "music volume = 12\n", "[joystick]\n"})
        EXPECT_NE(after.find(kept), std::string::npos) << kept << " in\n" << after;
    // No trace of the old value 26 may remain anywhere in the file.
    EXPECT_EQ(after.find("26"), std::string::npos) << after;
    // Saved again with nothing changed, the file stays as it is.
    ASSERT_TRUE(save_settings(&error)) << error;
    // A second save with nothing changed must give identical bytes.
    EXPECT_EQ(read_file_bytes(settings_path()), after);
    settings = default_settings();
    EXPECT_EQ(load_settings(), "");
    EXPECT_EQ(settings.keys[1], KEY_SPACE);
    EXPECT_EQ(settings.music_volume, 12);
}

TEST_F(SettingsTest, WithoutAHomeFolderNothingOfThePlayersIsKept) {
    // Never a shared folder such as /tmp: no folder at all, and a reason.
    const char* old_home = std::getenv("HOME");
    // Copied into strings because a later setenv may overwrite the storage getenv returned.
    const std::string kept_home = old_home ? old_home : "";
    const char* old_data = std::getenv("XDG_DATA_HOME");
    const std::string kept_data = old_data ? old_data : "";
    const std::string a_file = dir_ + "/plain_file";
    ASSERT_TRUE(write_file_bytes(a_file, "x"));
    struct Case {
        const char* home;  // nullptr: unset
        const char* reason;
    };
    // HOME unset, empty, relative or naming a plain file each turns off the player folders, each
    // with its own reason.
    const Case cases[] = {{nullptr, "HOME is not set"},
                          {"", "HOME is not set"},
                          {"relative/home", "HOME is not an absolute folder"},
                          {a_file.c_str(), "HOME is not a folder"}};
    // With both XDG variables gone, HOME alone decides where player folders go.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    for (const Case& c : cases) {
        if (c.home)
            setenv("HOME", c.home, 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(user_config_dir(), "") << c.reason;
        EXPECT_EQ(user_data_dir(), "") << c.reason;
        EXPECT_EQ(player_folders_problem(), c.reason);
        // Keys are set to Z before each load to show that load resets to defaults even with no
        // folder to read.
        settings.keys[1] = KEY_Z;
        EXPECT_EQ(load_settings(), "") << "nothing to read is no fault";
        EXPECT_TRUE(same(settings, default_settings()));
        std::string error;
        EXPECT_FALSE(save_settings(&error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // An XDG folder still counts without a home.
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    // XDG_DATA_HOME alone suffices for the data folder, with the game's folder name appended.
    EXPECT_EQ(user_data_dir(), dir_ + "/pawbrawl");
    if (old_home)
        setenv("HOME", kept_home.c_str(), 1);
    else
        unsetenv("HOME");
    if (old_data)
        setenv("XDG_DATA_HOME", kept_data.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // XDG_CONFIG_HOME is set back to the test folder rather than left unset, so TearDown restores
    // it properly. With a config folder set again, no problem may be reported.
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    EXPECT_EQ(player_folders_problem(), "");
}

}  // namespace
