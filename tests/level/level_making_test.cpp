// Making levels in the editor: a new level in each look plays and passes
// the checker, its look is the campaign's (held against the build's look
// files), maps are added and resized with their contents kept and what
// falls off reported, and a level saved, read back and saved again is the
// same file, in the player's level folder.
#include "level/level_making.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "level/level_check.h"
#include "level/level_files.h"
#include "level/level_source.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "tests/common/test_support.h"

namespace {

namespace fs = std::filesystem;

struct BuiltGameData {
    std::string kept = executable_path;
    BuiltGameData() { executable_path = game_dir() + "/pawbrawl"; }
    ~BuiltGameData() { executable_path = kept; }
};

std::string look_file(const std::string& name) {
    return std::string(PAWBRAWL_SOURCE_DIR) + "/data/parts/looks/" + name + ".look";
}

// Every legend character a look file (and the looks it includes) defines.
std::string legend_characters(const std::string& path) {
    std::string chars;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("include ", 0) == 0) chars += legend_characters(look_file(line.substr(8, line.size() - 13)));
        if (line.size() > 4 && line.compare(1, 3, " = ") == 0 && chars.find(line[0]) == std::string::npos)
            chars += line[0];
    }
    return chars;
}

std::set<std::string> tile_pictures(const Map& m) {
    std::set<std::string> pictures;
    for (const TileIndexEntry& e : m.tile_index) pictures.insert(e.file);
    return pictures;
}

int count_used_cells(const Map& m) {
    int used = 0;
    for (int x = 0; x < m.width; ++x)
        for (int y = 0; y < m.height; ++y) used += m.cells[x][y].boundary != 0 || m.cells[x][y].layer1 != 0;
    return used;
}

}  // namespace

TEST(LevelMaking, EachLookMakesALevelThatPassesTheChecker) {
    BuiltGameData data;
    for (const LookSettings& look : LEVEL_LOOKS) {
        SCOPED_TRACE(look.name);
        WholeLevel w;
        new_level(w, look.look, "Fresh");
        ASSERT_EQ(w.maps.size(), 1u);
        EXPECT_EQ(w.record.map_count, 1);
        EXPECT_EQ(w.record.music, look.music);
        const Map& m = *w.maps[0];
        EXPECT_EQ(m.width, NEW_MAP_WIDTH);
        EXPECT_EQ(m.height, NEW_MAP_HEIGHT);
        EXPECT_EQ(m.tile_index.size(), look.tile_count);  // the whole palette
        EXPECT_TRUE(check_level(w.record, w.map_list()).empty());
        const std::vector<std::string> printed = check_level_text(whole_level_text(w), "fresh.lv2");
        EXPECT_TRUE(printed.empty()) << printed[0];
        // Walls at both sides, a floor under the start, the flag in reach.
        EXPECT_EQ(m.cells[0][5].boundary, 11);
        EXPECT_EQ(m.cells[m.width - 1][5].boundary, 11);
        EXPECT_EQ(m.cells[m.spawn_x / 16][(m.spawn_y + 37) / 16 + 1].boundary, 11);
        EXPECT_EQ(m.cells[m.width - 3][m.height - 3].boundary, 100);
    }
}

// The looks in the game are the looks the campaign is built with: a map
// that uses every character of a look file compiles to the same pictures,
// colour, backgrounds, music and breakable block.
TEST(LevelMaking, TheLooksAreTheCampaignsLooks) {
    for (const LookSettings& look : LEVEL_LOOKS) {
        SCOPED_TRACE(look.name);
        const std::string path = look_file(look.name);
        std::string row = "@";
        for (char c : legend_characters(path))
            if (c != '@' && c != ' ') row += c;
        const std::string source = "include " + path + "\n[map 1]\ngrid:\n" + row + "\n";
        const auto reader = [&](const std::string& name, std::string& text) {
            if (name == "made.lvl") {
                text = source;
                return true;
            }
            return read_source_file(name, text);
        };
        const CompiledLevel compiled = compile_level_source("made.lvl", reader);
        ASSERT_TRUE(compiled.faults.empty()) << compiled.faults[0];
        auto built = std::make_unique<Map>();
        ASSERT_TRUE(read_map_text(*built, compiled.text, 1, "made.lv2"));
        auto made = std::make_unique<Map>();
        make_ground_floor_map(*made, look.look, "x");

        EXPECT_EQ(tile_pictures(*made), tile_pictures(*built));
        EXPECT_EQ(made->bg_rgb, built->bg_rgb);
        EXPECT_EQ(made->destructible_image, built->destructible_image);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(made->shard_images[i], built->shard_images[i]);
        ASSERT_EQ(made->backgrounds.size(), built->backgrounds.size());
        for (size_t i = 0; i < made->backgrounds.size(); ++i) {
            const Background &a = made->backgrounds[i], &b = built->backgrounds[i];
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.loop_x, b.loop_x);
            EXPECT_EQ(a.loop_y, b.loop_y);
            EXPECT_EQ(a.x_offset, b.x_offset);
            EXPECT_EQ(a.y_offset, b.y_offset);
            EXPECT_EQ(a.x_speed, b.x_speed);
            EXPECT_EQ(a.y_speed, b.y_speed);
            EXPECT_EQ(a.rate, b.rate);
        }
        auto lv = std::make_unique<Level>();
        read_level_text(*lv, compiled.text);
        EXPECT_EQ(lv->music, look.music);
        EXPECT_EQ(look_by_name(look.name), &look);
        clear_map(*built);
        clear_map(*made);
    }
    EXPECT_EQ(look_by_name("jungle"), nullptr);
}

TEST(LevelMaking, AddedMapsTakeTheLookOfTheLevel) {
    BuiltGameData data;
    WholeLevel w;
    new_level(w, LevelLook::cave, "Deep");
    EXPECT_EQ(add_map(w, 1), 2);
    EXPECT_EQ(w.record.map_count, 2);
    ASSERT_EQ(w.maps.size(), 2u);
    EXPECT_EQ(look_of_map(*w.maps[1]), LevelLook::cave);
    EXPECT_EQ(w.maps[1]->bg_rgb, w.maps[0]->bg_rgb);
    EXPECT_TRUE(check_level(w.record, w.map_list()).empty());
    // The text names both maps and reads back as two.
    WholeLevel back;
    std::string problem;
    ASSERT_TRUE(read_whole_level(back, whole_level_text(w), "deep.lv2", problem)) << problem;
    EXPECT_EQ(back.maps.size(), 2u);
    // No more than the checker reads.
    while (add_map(w, 2) != 0) {
    }
    EXPECT_EQ(w.maps.size(), static_cast<size_t>(LEVEL_MAX_MAPS));
    EXPECT_EQ(w.record.map_count, LEVEL_MAX_MAPS);
}

TEST(LevelMaking, ResizingKeepsWhatFitsAndReportsWhatFallsOff) {
    struct Case {
        const char* name;
        int width, height, shift_x, shift_y;
        bool done;
        std::vector<std::string> lost;  // each must be among the lines (in order)
    };
    // The map: 40 x 15, a ladder cell at (20, 5), a bear at (300, 160), a key
    // at (600, 150), ramp 1 from (30, 12) to (33, 9), door 1 arriving at (500, 170).
    const Case cases[] = {
        {"larger", 400, 300, 0, 0, true, {}},
        {"taller, rows added above", 40, 20, 0, 5, true, {}},
        {"narrower: the right part falls off",
         30,
         15,
         0,
         0,
         true,
         {"cells with pictures or codes fell outside the map", "ramp 1 fell outside the map",
          "key at (600, 150) fell outside the map", "door 1 now leads inside the map"}},
        {"columns taken at the left",
         40,
         15,
         -20,
         0,
         true,
         {"cells with pictures or codes fell outside the map", "the bear's start was moved inside the map",
          "yellow bear at (300, 160) fell outside the map"}},
        {"too wide", 401, 15, 0, 0, false, {}},
        {"too high", 40, 301, 0, 0, false, {}},
        {"no columns", 0, 15, 0, 0, false, {}},
        {"moved off itself", 40, 15, 40, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WholeLevel w;
        new_level(w, LevelLook::meadow, "Sizes");
        Map& m = *w.maps[0];
        m.cells[20][5].boundary = 17;
        Enemy bear;
        bear.spawn = {1, ENEMY_YELLOW_BEAR, 300, 160};
        w.record.enemies.push_back(bear);
        PowerUp gold_key;
        gold_key.map = 1;
        gold_key.kind = POWERUP_KEY;
        gold_key.x = 600;
        gold_key.y = 150;
        w.record.power_ups.push_back(gold_key);
        m.ramps.push_back(Ramp{1, 30, 12, 33, 9});
        Door d;
        d.number = 1;
        d.new_map = 1;
        d.spawn_x = 500;
        d.spawn_y = 170;
        w.record.doors.push_back(d);
        const int used_before = count_used_cells(m);
        const int spawn_x = m.spawn_x, spawn_y = m.spawn_y;

        const ResizeResult r = resize_map(w, 1, c.width, c.height, c.shift_x, c.shift_y);
        EXPECT_EQ(r.done, c.done) << r.refused;
        if (!c.done) {
            EXPECT_FALSE(r.refused.empty());
            EXPECT_EQ(m.width, 40);  // nothing changed
            EXPECT_EQ(count_used_cells(m), used_before);
            continue;
        }
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.height, c.height);
        size_t at = 0;
        for (const std::string& expected : c.lost) {
            while (at < r.lost.size() && r.lost[at].find(expected) == std::string::npos) ++at;
            EXPECT_LT(at, r.lost.size()) << "\"" << expected << "\" not reported";
        }
        if (c.lost.empty()) {
            EXPECT_TRUE(r.lost.empty()) << r.lost[0];
            // Everything moved with its cells.
            EXPECT_EQ(count_used_cells(m), used_before);
            EXPECT_EQ(m.cells[20 + c.shift_x][5 + c.shift_y].boundary, 17);
            EXPECT_EQ(m.spawn_x, spawn_x + 16 * c.shift_x);
            EXPECT_EQ(m.spawn_y, spawn_y + 16 * c.shift_y);
            ASSERT_EQ(w.record.enemies.size(), 1u);
            EXPECT_EQ(w.record.enemies[0].spawn.y, 160 + 16 * c.shift_y);
            ASSERT_EQ(w.record.power_ups.size(), 1u);
            EXPECT_EQ(w.record.power_ups[0].y, 150.0f + 16.0f * static_cast<float>(c.shift_y));
            ASSERT_EQ(m.ramps.size(), 1u);
            EXPECT_EQ(m.ramps[0].bottom_y, 12 + c.shift_y);
            EXPECT_EQ(w.record.doors[0].spawn_y, 170 + 16 * c.shift_y);
        }
        // Whatever was cut, the map is whole: the checker can read it, and
        // nothing stays in the cells beyond the new size.
        if (c.width < MAP_MAX_WIDTH) {
            for (int y = 0; y < MAP_MAX_HEIGHT; ++y) EXPECT_EQ(m.cells[c.width][y].boundary, 0) << y;
        }
        std::string problem;
        WholeLevel back;
        EXPECT_TRUE(read_whole_level(back, whole_level_text(w), "sizes.lv2", problem)) << problem;
    }
}

// Every level of the game, read whole and saved, then read and saved again:
// the second save is the first, byte for byte.
TEST(LevelMaking, ASavedLevelReadBackSavesTheSame) {
    BuiltGameData data;
    int levels = 0;
    for (const auto& entry : fs::directory_iterator(game_dir() + "/levels and maps")) {
        if (entry.path().extension() != ".lv2") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++levels;
        std::string problem;
        WholeLevel first;
        ASSERT_TRUE(read_whole_level(first, read_file_bytes(entry.path().string()), "a.lv2", problem)) << problem;
        const std::string saved = whole_level_text(first);
        WholeLevel second;
        ASSERT_TRUE(read_whole_level(second, saved, "a.lv2", problem)) << problem;
        EXPECT_EQ(whole_level_text(second), saved);
    }
    EXPECT_GT(levels, 10);
    // A new level too.
    WholeLevel made;
    new_level(made, LevelLook::snow, "Round Trip");
    add_map(made, 1);
    const std::string saved = whole_level_text(made);
    WholeLevel back;
    std::string problem;
    ASSERT_TRUE(read_whole_level(back, saved, "r.lv2", problem)) << problem;
    EXPECT_EQ(whole_level_text(back), saved);
}

TEST(LevelMaking, PlayersLevelsAreSavedInTheirOwnFolderOnly) {
    BuiltGameData data;  // a game in its build folder, whose level folder can be written
    WholeLevel w;
    new_level(w, LevelLook::castle, "Mine");
    std::string saved_to, problem;
    ASSERT_TRUE(save_player_level(w, "mine.lv2", saved_to, problem)) << problem;
    EXPECT_EQ(saved_to, player_level_folder() + "mine.lv2");
    EXPECT_EQ(read_file_bytes(saved_to), whole_level_text(w));
    EXPECT_FALSE(fs::exists(game_dir() + "/levels and maps/mine.lv2"));
    // The game finds it there.
    EXPECT_EQ(level_read_path("mine.lv2").path, saved_to);
    EXPECT_EQ(level_file_title("mine.lv2"), "Mine");
    // Saved again over itself, with no temporary file left.
    w.record.title = "Mine Again";
    ASSERT_TRUE(save_player_level(w, "mine.lv2", saved_to, problem)) << problem;
    EXPECT_EQ(level_file_title("mine.lv2"), "Mine Again");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(player_level_folder()))
        files += entry.path().filename().string().rfind("mine.lv2", 0) == 0;
    EXPECT_EQ(files, 1);
    fs::remove(saved_to);

    for (const char* name : {"../mine.lv2", "", "/tmp/mine.lv2", "a/../../b.lv2"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(save_player_level(w, name, saved_to, problem));
        EXPECT_FALSE(problem.empty());
    }
}
