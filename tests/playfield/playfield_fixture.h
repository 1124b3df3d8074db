#pragma once
// Small maps built in code and a tick that drives the player and the camera
// the way a tick of play does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "actors/camera.h"
#include "actors/physics.h"
#include "actors/player.h"
#include "actors/player_draw.h"
#include "records/game_status.h"
#include "game/lifetimes.h"
#include "level/level.h"
#include "level/map.h"
#include "map/tiles.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "tests/common/test_support.h"

// The buttons held during one tick.
struct Held {
    bool left = false, right = false, up = false, down = false, jump = false, run = false;
};

// A new run with an empty map of w x h cells in play; the buttons were
// let go before the first tick.
inline void start_blank_map(int w, int h) {
    reset_run();
    current_map.width = w;
    current_map.height = h;
    player_lever_latch = false;
    game.fire_armed = true;
    game.ladder_jump_armed = true;
    wait_log.clear();
}

inline void set_code(int cx, int cy, int32_t code) { current_map.cells[cx][cy].boundary = code; }

// A row of cells x0..x1 on row y.
inline void fill_row(int x0, int x1, int y, int32_t code) {
    for (int x = x0; x <= x1; ++x) set_code(x, y, code);
}
inline void fill_column(int x, int y0, int y1, int32_t code) {
    for (int y = y0; y <= y1; ++y) set_code(x, y, code);
}

// Puts the bear at rest with its feet on the top edge of cell row `floor_row`
// (the feet's last pixel row is the row just above it).
inline void stand_on_row(float x, int floor_row) {
    player.x = x;
    player.y = static_cast<float>(16 * floor_row - 1 - player.height);
    player.vx = player.vy = 0;
    player.on_ground = true;
}

// One tick of play for the player and the camera, in the tick's order.
inline void play_tick(const Held& h) {
    const int centre = boundary_at(player_centre_x(), player_centre_y());
    rearm_reserved_presses(h.up, h.jump);
    enter_camera_code(centre);
    player_run_button(h.run);
    player_direction(h.left, h.right);
    player_jump_duck_ladder(h.jump, h.up, h.down, centre);
    update_player();
    animate_player();
    update_camera();
}

inline bool log_has(const std::string& text) {
    for (const std::string& line : wait_log)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Points executable_path at a fresh folder for as long as it lives.
struct TempGameFolder {
    std::string dir = make_temp_dir("playfield");
    std::string saved = executable_path;
    TempGameFolder() {
        executable_path = dir + "/pawbrawl";
        put_file("images/tiles/.keep", "");
    }
    ~TempGameFolder() {
        executable_path = saved;
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void put_file(const std::string& name, const std::string& bytes) {
        std::string path = dir + "/" + name;
        for (size_t i = dir.size() + 1; i < path.size(); ++i)
            if (path[i] == '/') {
                std::string folder = path.substr(0, i);
                mkdir(folder.c_str(), 0755);
            }
        write_file_bytes(path, bytes);
    }
    void put_bitmap(const std::string& name, BITMAP* bmp) {
        put_file(name, "");
        save_bitmap((dir + "/" + name).c_str(), bmp, nullptr);
    }
};
