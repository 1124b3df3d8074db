// A level file holding more than a level may: the records beyond each limit
// are left out with one message per kind, and the rest loads.
#include <gtest/gtest.h>

#include <string>

#include "level/level.h"
#include "level/map.h"
#include "tests/level/level_test_support.h"

namespace {

// Counts the lines of the shared wait_log that contain text, so a test can check that a limit is
// reported exactly once rather than once for each dropped record.
int messages_with(const std::string& text) {
    int n = 0;
    for (const std::string& line : wait_log)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

TEST(LevelLimits, LevelRecordsBeyondTheLimitsAreLeftOut) {
    std::string text = "[enemies]\n";
    // Fifty enemies past the limit, each at its own x, so no two records are alike; the expected
    // message below puts the enemy limit at 5000.
    for (size_t i = 0; i < LEVEL_LIMITS.enemies + 50; ++i) text += "1 yellow bear (" + std::to_string(i) + ", 10)\n";
    text += "[power_ups]\n";
    for (size_t i = 0; i < LEVEL_LIMITS.items + 50; ++i) text += "1 heart (" + std::to_string(i) + ", 10)\n";
    // Each door is its own section, and five past the limit are enough to cross it.
    for (size_t i = 0; i < LEVEL_LIMITS.doors + 5; ++i) text += "[door " + std::to_string(i) + "]\nnew map: 1\n";
    for (size_t i = 0; i < LEVEL_LIMITS.switches + 5; ++i) text += "[switch " + std::to_string(i) + "]\non\n";
    // Door 3 lies within the limit, so reopening its section after the refused doors must still
    // set its spawn x, checked below as 77.
    text += "[door 3]\nspawn x: 77\n";  // a door already there still takes its keys
    Level lv;
    // Cleared before the read, so the counts below see only this level's messages.
    wait_log.clear();
    read_level_text(lv, text, "level \"big.lv2\"");
    EXPECT_EQ(lv.enemies.size(), LEVEL_LIMITS.enemies);
    EXPECT_EQ(lv.power_ups.size(), LEVEL_LIMITS.items);
    EXPECT_EQ(lv.doors.size(), LEVEL_LIMITS.doors);
    EXPECT_EQ(lv.switches.size(), LEVEL_LIMITS.switches);
    EXPECT_EQ(lv.doors[3].spawn_x, 77);
    EXPECT_EQ(messages_with("level \"big.lv2\" holds more than 5000 enemies; the rest are left out"), 1);
    EXPECT_EQ(messages_with("holds more than 10000 items"), 1);
    EXPECT_EQ(messages_with("holds more than 1000 doors"), 1);
    EXPECT_EQ(messages_with("holds more than 1000 switches"), 1);
}

TEST(LevelLimits, MapRecordsBeyondTheLimitsAreLeftOut) {
    ScratchGameDir dir("map_limits");
    std::string text = "[////////////////]\n[map 1]\n[tile_index]\n";
    // Tile numbers start at 1, and none of the pictures exists; the read is still expected to
    // succeed and keep exactly the limit.
    for (size_t i = 1; i <= MAP_LIMITS.tiles + 10; ++i) text += std::to_string(i) + " \"nothere.bmp\"\n";
    for (size_t i = 0; i < MAP_LIMITS.backgrounds + 3; ++i)
        text += "[background " + std::to_string(i) + "]\nimg: \"nothere.bmp\"\n";
    for (size_t i = 0; i < MAP_LIMITS.camera_zones + 3; ++i) text += "[camera " + std::to_string(i) + "]\nx: 1\n";
    for (size_t i = 0; i < MAP_LIMITS.ramps + 3; ++i) text += "[ramp " + std::to_string(i) + "]\ntop x: 1\n";
    dir.put_level("big.lv2", text);
    Map m;
    // ASSERT ends the test on a failed read, so the size checks never run on a half-read map.
    ASSERT_EQ(read_map(m, "levels and maps/big.lv2", 1), 0);
    EXPECT_EQ(m.tile_index.size(), MAP_LIMITS.tiles);
    EXPECT_EQ(m.backgrounds.size(), MAP_LIMITS.backgrounds);
    EXPECT_EQ(m.camera_zones.size(), MAP_LIMITS.camera_zones);
    EXPECT_EQ(m.ramps.size(), MAP_LIMITS.ramps);
    for (const char* what : {"4096 tiles", "32 backgrounds", "1000 camera zones", "1000 ramps"})
        EXPECT_EQ(messages_with(std::string("map 1 holds more than ") + what + "; the rest are left out"), 1) << what;
    // Both maps are cleared, so nothing from this read stays for later tests.
    clear_map(m);
    clear_map(current_map);
}

}  // namespace
