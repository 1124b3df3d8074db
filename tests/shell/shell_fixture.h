/*
 * ShellTest is a gtest fixture whose reset() runs both in SetUp and at the end of TearDown, so
 * each test starts from the same flags, tick counters, input latches, script state, hooks, display
 * state, colour depth, game status and settings, and leaves them that way. Subclasses that
 * override SetUp call ShellTest::SetUp first and then swap in their own hooks. hold() drives keys
 * through the script path instead of a real keyboard.
 */
#pragma once
// Puts every shell global back to a known state around each test, so tests
// can play keyboard, joystick and script without a display.
#include <allegro.h>
#include <gtest/gtest.h>

#include "records/game_status.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/waits.h"

class ShellTest : public testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        // In page flipping draw_buffer can point at one of the two pages, so it is destroyed on
        // its own only when it is a separate bitmap; otherwise the page deletions below would free
        // it a second time.
        if (draw_buffer && draw_buffer != page_a && draw_buffer != page_b) destroy_bitmap(draw_buffer);
        if (page_a) destroy_bitmap(page_a);
        if (page_b) destroy_bitmap(page_b);
        page_a = page_b = nullptr;
        draw_buffer = nullptr;
        executable_path = saved_executable_path_;
        reset();
    }

    void reset() {
        quit_requested = false;
        page_flipping = true;
        headless_mode = false;
        keyboard_present = mouse_present = joystick_present = sound_present = false;
        logic_ticks = 0;
        clock_ticks = 0;
        main_loop_ticks = 0;
        clear_latches();
        forget_taps();
        forget_pending_taps();
        forget_held_over();
        take_display_toggle();
        script_active = false;
        active_script = InputScript{};
        active_frame = ScriptFrame{};
        read_joystick = read_real_joystick;
        test_wait_source = nullptr;
        wait_log.clear();
        tick_function = nullptr;
        frame_function = nullptr;
        run_control = RunControl{};
        startup_hooks = real_startup_hooks();
        page_memory_short = windowed_fallback = false;
        display = DisplayState{};
        display_request = DisplayRequest{};
        set_color_depth(16);
        game = GameStatus{};
        settings = default_settings();
    }

    // Holds exactly these keys from now on (through a one-line script).
    void hold(std::vector<int> keys) {
        script_active = true;
        active_frame = ScriptFrame{};
        for (int k : keys) active_frame.keys[k] = true;
    }

    // Captured when the fixture object is built, before SetUp, so a test that points
    // executable_path at a temporary directory gets the real path back in TearDown.
    std::string saved_executable_path_ = executable_path;
};
