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
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        had_old_ = old != nullptr;
        if (old) old_ = old;
        dir_ = make_temp_dir("settings");
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        settings = default_settings();
    }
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
    EXPECT_EQ(settings_path(), dir_ + "/pawbrawl/pawbrawl.cfg");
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
    const std::string whole = format_settings(jump_on_z);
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
        make_folders(user_config_dir());
        std::remove(settings_path().c_str());
        if (std::string(c.what) != "missing file") {
            ASSERT_TRUE(write_file_bytes(settings_path(), c.text));
        }
        settings = jump_on_z;  // a load replaces everything
        const std::string message = load_settings();
        EXPECT_EQ(!message.empty(), c.message) << c.what << ": " << message;
        if (c.message) {
            EXPECT_NE(message.find(settings_path()), std::string::npos) << c.what;
        }
        EXPECT_TRUE(same(settings, c.expected)) << c.what << "\n" << format_settings(settings);
    }
}

TEST_F(SettingsTest, AnUnreadableFileOrFolderGivesTheDefaultsAndAMessage) {
    make_folders(user_config_dir());
    ASSERT_EQ(mkdir(settings_path().c_str(), 0700), 0);  // a folder where the file should be
    settings.keys[1] = KEY_Z;
    EXPECT_NE(load_settings(), "");
    EXPECT_TRUE(same(settings, default_settings()));
    std::string error;
    EXPECT_FALSE(save_settings(&error));
    EXPECT_NE(error, "");
}

}  // namespace
