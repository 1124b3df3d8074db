/*
 * Shared helpers for the level and map file tests. ScratchGameDir points executable_path at a new
 * temporary folder holding an empty "levels and maps/" for the object's lifetime; its destructor
 * restores the old path, clears quit_requested and removes the folder. with_crlf turns LF texts
 * into CR LF, and wait_log_has looks for an exact line in wait_log. expect_same_level and
 * expect_same_map compare two records field by field, with floats compared to six significant
 * digits, and MapPtr owns a heap Map that clear_map empties before it is deleted.
 */
#pragma once
// Shared pieces of the level file tests: a scratch game folder that the data
// paths resolve into, and field-by-field comparisons of the records.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "level/level.h"
#include "level/map.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "tests/common/test_support.h"

// Points the program's folder at a fresh temporary folder holding an empty
// "levels and maps/" for the life of the object.
struct ScratchGameDir {
    // The temporary game folder. It is removed by the destructor only when it lies under
    // "/tmp/pawbrawl_".
    std::string dir;
    // The caller's executable_path, put back by the destructor.
    std::string saved_executable;

    // Members initialise in declaration order, so dir is made and the old path saved before the
    // body overwrites executable_path. wait_log is emptied so earlier messages cannot satisfy a
    // later wait_log_has.
    explicit ScratchGameDir(const std::string& tag) : dir(make_temp_dir(tag)), saved_executable(executable_path) {
        executable_path = dir + "/pawbrawl";
        std::string levels = dir + "/levels and maps";
        mkdir_p(levels);
        wait_log.clear();
    }
    ~ScratchGameDir() {
        executable_path = saved_executable;
        quit_requested = false;  // a missing switch picture asks the game to end
        std::string command = "rm -rf '" + dir + "'";
        // rm -rf runs only on the "/tmp/pawbrawl_" prefix, and its result is ignored so cleanup
        // cannot fail a test.
        if (dir.rfind("/tmp/pawbrawl_", 0) == 0) {
            [[maybe_unused]] const int status = std::system(command.c_str());
        }
    }
    // "two.lv2" gives dir + "/levels and maps/two.lv2". Tests then name it "levels and
    // maps/two.lv2", relative to the game folder.
    std::string levels_path(const std::string& name) const { return dir + "/levels and maps/" + name; }
    // An ASSERT inside this helper ends only put_level, not the calling test.
    void put_level(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(write_file_bytes(levels_path(name), text));
    }

  private:
    // -p creates missing parents. The single quotes keep the blanks in "levels and maps" in one
    // word.
    static void mkdir_p(const std::string& path) {
        std::string command = "mkdir -p '" + path + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
};

// LF text turned into CR LF.
inline std::string with_crlf(const std::string& text) {
    // A '\r' is added before every '\n', so "a\nb" becomes "a\r\nb". A text already in CR LF would
    // gain a second '\r'.
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

inline std::string six_digits(float v) {
    char buf[64];
    // %g keeps six significant digits, so 640.25f prints "640.25" and 1.0000001f prints "1". The
    // float is cast explicitly because varargs pass a double.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Floats compare to six significant digits, as the file keeps them.
#define EXPECT_FLOAT6(a, b) EXPECT_EQ(six_digits(a), six_digits(b))

// A line matches only when it is equal to text in full, not when text is a substring of it.
inline bool wait_log_has(const std::string& text) {
    for (const std::string& line : wait_log)
        if (line == text) return true;
    return false;
}

// Each size is checked with ASSERT before indexing. A count mismatch returns from the function
// there, and later sections go uncompared.
inline void expect_same_level(const Level& a, const Level& b) {
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.levelshot, b.levelshot);
    EXPECT_EQ(a.time_limit, b.time_limit);
    EXPECT_EQ(a.gold_time, b.gold_time);
    EXPECT_EQ(a.silver_time, b.silver_time);
    EXPECT_EQ(a.bronze_time, b.bronze_time);
    EXPECT_EQ(a.current_map, b.current_map);
    EXPECT_EQ(a.map_count, b.map_count);
    ASSERT_EQ(a.doors.size(), b.doors.size());
    for (size_t i = 0; i < a.doors.size(); ++i) {
        // The trace names the door by its number, not its index, so a failure shows which door
        // differs.
        SCOPED_TRACE("door " + std::to_string(a.doors[i].number));
        const Door& x = a.doors[i];
        const Door& y = b.doors[i];
        EXPECT_EQ(x.number, y.number);
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(x.new_map, y.new_map);
        EXPECT_EQ(x.spawn_x, y.spawn_x);
        EXPECT_EQ(x.spawn_y, y.spawn_y);
        EXPECT_EQ(x.solution, y.solution);
        EXPECT_FLOAT6(x.camera_start_x, y.camera_start_x);
        EXPECT_FLOAT6(x.camera_start_y, y.camera_start_y);
        EXPECT_FLOAT6(x.camera_lock_x, y.camera_lock_x);
        EXPECT_FLOAT6(x.camera_lock_y, y.camera_lock_y);
        EXPECT_FLOAT6(x.camera_min_x, y.camera_min_x);
        EXPECT_FLOAT6(x.camera_max_x, y.camera_max_x);
        EXPECT_FLOAT6(x.camera_min_y, y.camera_min_y);
        EXPECT_FLOAT6(x.camera_max_y, y.camera_max_y);
    }
    ASSERT_EQ(a.switches.size(), b.switches.size());
    for (size_t i = 0; i < a.switches.size(); ++i) {
        EXPECT_EQ(a.switches[i].number, b.switches[i].number);
        EXPECT_EQ(a.switches[i].on, b.switches[i].on);
    }
    ASSERT_EQ(a.enemies.size(), b.enemies.size());
    for (size_t i = 0; i < a.enemies.size(); ++i) {
        const EnemySpawn& x = a.enemies[i].spawn;
        const EnemySpawn& y = b.enemies[i].spawn;
        EXPECT_EQ(x.map, y.map);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.x, y.x);
        EXPECT_EQ(x.y, y.y);
    }
    ASSERT_EQ(a.power_ups.size(), b.power_ups.size());
    for (size_t i = 0; i < a.power_ups.size(); ++i) {
        const PowerUp& x = a.power_ups[i];
        const PowerUp& y = b.power_ups[i];
        EXPECT_EQ(x.map, y.map);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_FLOAT6(x.x, y.x);
        EXPECT_FLOAT6(x.y, y.y);
        EXPECT_EQ(x.width, y.width);
        EXPECT_EQ(x.height, y.height);
    }
}

// Integer spawn and camera-start fields must match exactly, while camera limits use the six-digit
// float comparison.
inline void expect_same_map(const Map& a, const Map& b) {
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.time_limit, b.time_limit);
    EXPECT_EQ(a.destructible_image, b.destructible_image);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.shard_images[i], b.shard_images[i]);
    EXPECT_EQ(a.switch_image, b.switch_image);
    EXPECT_EQ(a.spawn_x, b.spawn_x);
    EXPECT_EQ(a.spawn_y, b.spawn_y);
    EXPECT_EQ(a.camera_start_x, b.camera_start_x);
    EXPECT_EQ(a.camera_start_y, b.camera_start_y);
    EXPECT_FLOAT6(a.camera_max_x, b.camera_max_x);
    EXPECT_FLOAT6(a.camera_max_y, b.camera_max_y);
    EXPECT_FLOAT6(a.camera_min_x, b.camera_min_x);
    EXPECT_FLOAT6(a.camera_min_y, b.camera_min_y);
    EXPECT_FLOAT6(a.camera_lock_x, b.camera_lock_x);
    EXPECT_FLOAT6(a.camera_lock_y, b.camera_lock_y);
    EXPECT_EQ(a.bg_color, b.bg_color);
    EXPECT_EQ(a.bg_rgb, b.bg_rgb);
    ASSERT_EQ(a.tile_index.size(), b.tile_index.size());
    for (size_t i = 0; i < a.tile_index.size(); ++i) {
        EXPECT_EQ(a.tile_index[i].number, b.tile_index[i].number);
        EXPECT_EQ(a.tile_index[i].file, b.tile_index[i].file);
    }
    ASSERT_EQ(a.camera_zones.size(), b.camera_zones.size());
    for (size_t i = 0; i < a.camera_zones.size(); ++i) {
        const CameraZone& x = a.camera_zones[i];
        const CameraZone& y = b.camera_zones[i];
        EXPECT_EQ(x.number, y.number);
        EXPECT_FLOAT6(x.x, y.x);
        EXPECT_FLOAT6(x.y, y.y);
        EXPECT_FLOAT6(x.lock_x, y.lock_x);
        EXPECT_FLOAT6(x.lock_y, y.lock_y);
        EXPECT_FLOAT6(x.min_x, y.min_x);
        EXPECT_FLOAT6(x.max_x, y.max_x);
        EXPECT_FLOAT6(x.min_y, y.min_y);
        EXPECT_FLOAT6(x.max_y, y.max_y);
    }
    ASSERT_EQ(a.ramps.size(), b.ramps.size());
    for (size_t i = 0; i < a.ramps.size(); ++i) {
        EXPECT_EQ(a.ramps[i].number, b.ramps[i].number);
        EXPECT_EQ(a.ramps[i].bottom_x, b.ramps[i].bottom_x);
        EXPECT_EQ(a.ramps[i].bottom_y, b.ramps[i].bottom_y);
        EXPECT_EQ(a.ramps[i].top_x, b.ramps[i].top_x);
        EXPECT_EQ(a.ramps[i].top_y, b.ramps[i].top_y);
    }
    ASSERT_EQ(a.backgrounds.size(), b.backgrounds.size());
    for (size_t i = 0; i < a.backgrounds.size(); ++i) {
        const Background& x = a.backgrounds[i];
        const Background& y = b.backgrounds[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.number, y.number);
        EXPECT_EQ(x.loop_x, y.loop_x);
        EXPECT_EQ(x.loop_y, y.loop_y);
        EXPECT_EQ(x.x_offset, y.x_offset);
        EXPECT_EQ(x.y_offset, y.y_offset);
        EXPECT_FLOAT6(x.x_speed, y.x_speed);
        EXPECT_FLOAT6(x.y_speed, y.y_speed);
        EXPECT_FLOAT6(x.rate, y.rate);
    }
    // All MAP_MAX_WIDTH × MAP_MAX_HEIGHT cells are compared, not just width × height, so a stray
    // value outside the map is caught. Only the first five differing cells are reported, but every
    // one is counted.
    int differing = 0;
    for (int x = 0; x < MAP_MAX_WIDTH; ++x)
        for (int y = 0; y < MAP_MAX_HEIGHT; ++y) {
            const Cell& p = a.cells[x][y];
            const Cell& q = b.cells[x][y];
            if (p.layer1 != q.layer1 || p.layer2 != q.layer2 || p.layer3 != q.layer3 || p.boundary != q.boundary ||
                p.environment != q.environment) {
                if (++differing <= 5) ADD_FAILURE() << "cell (" << x << ", " << y << ") differs";
            }
        }
    EXPECT_EQ(differing, 0);
}

// A heap Map (the record is too big for the stack); its background images
// are released with it.
struct MapRelease {
    // clear_map runs before delete so the background images held by the map are released with it.
    void operator()(Map* m) const {
        clear_map(*m);
        delete m;
    }
};
using MapPtr = std::unique_ptr<Map, MapRelease>;
// The Map is value-initialised on the heap and owned by the MapRelease deleter.
inline MapPtr new_map() { return MapPtr(new Map()); }
