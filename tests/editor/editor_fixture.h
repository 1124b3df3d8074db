#pragma once
// The editor driven through the same key and mouse seam the game reads, one
// tick at a time, over an empty map of the size a test asks for.
#include <allegro.h>
#include <gtest/gtest.h>

#include <vector>

#include "actors/camera.h"
#include "level/map.h"
#include "map/editor.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/waits.h"

// A screen point inside cell (cx, cy) with the camera at the origin.
inline int px(int cx) { return cx * 16 + 5; }
inline int py(int cy) { return cy * 16 + 5; }

class EditorFixture : public testing::Test {
  protected:
    // An empty width x height map, the editor at its start, the script's
    // keys and mouse in place of the devices.
    void start_editor(int width, int height) {
        clear_map(current_map);
        current_map.width = width;
        current_map.height = height;
        editor = MapEditor{};
        view_x = view_y = 0;
        script_active = true;
        active_frame = ScriptFrame{};
        if (!draw_buffer) draw_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
        wait_log.clear();
    }
    void TearDown() override {
        script_active = false;
        active_frame = ScriptFrame{};
    }
    // One editor tick with these keys down and the mouse at (x, y) (where it
    // rests when not given); drawn as the game draws it when asked.
    void tick(const std::vector<int>& keys) { tick(keys, idle_x, idle_y); }
    void tick(const std::vector<int>& keys, int mx, int my, int buttons = 0) {
        active_frame = ScriptFrame{};
        for (int k : keys) active_frame.keys[k] = true;
        active_frame.mouse_x = mx;
        active_frame.mouse_y = my;
        active_frame.mouse_b = buttons;
        update_editor();
        if (draw_each_tick) draw_editor();
    }
    // A press and release of the keys.
    void press(const std::vector<int>& keys) {
        tick(keys);
        tick({});
    }

    // F4, and Y when the editor asks first (the checker finds problems in
    // most of the tests' small levels: no goal, to begin with).
    void save_with_f4() {
        press({KEY_F4});
        if (editor.save_question) press({KEY_Y});
    }

    int idle_x = 160;  // the mouse between clicks: over the middle of the map
    int idle_y = 120;
    bool draw_each_tick = false;
};
