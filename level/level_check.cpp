/*
 * Finds mistakes in a level that play passes over silently: records and map cells that do not
 * match, doors and things placed outside a map or inside a wall, too few keys, unknown names,
 * spike pictures on cells that do no harm, ramps running off the map, and tile pictures that
 * cannot be read. check_level_text reads the text with the level reader while the file-wide
 * unknown_names is listening, reads each [map N] block, and then runs check_records_and_grids and
 * check_tile_pictures, which append LevelFinding entries to one Findings. finding_text turns each
 * finding into a line, and check_level_file prints those lines for a file and returns an exit
 * status.
 */
#include "level/level_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "gameplay/enemy_types.h"
#include "level/level.h"
#include "level/map.h"
#include "map/tiles.h"
#include "shell/platform.h"
#include "support/safe_path.h"
#include "support/utf8.h"

namespace {

// A one-cell-deep pit is the shallowest place spikes are laid; pictures whose
// file name holds this word are spikes.
constexpr const char* SPIKE_PICTURE_WORD = "spikes";
// More maps than any level needs: a larger count is a mistake, and reading
// that many grids would take the checker's memory.
constexpr int MAP_COUNT_LIMIT = 99;

// What the reader told of names it does not know, while a check runs.
struct UnknownName {
    // The pixel place and the name as the reader saw them; enemy tells a bear from an item.
    int32_t map = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::string name;
    bool enemy = false;
};
struct UnknownNames {
    // True only while check_level_text runs the reader, so names met when the game itself reads a
    // level are not kept.
    bool listening = false;
    std::vector<UnknownName> seen;
};
// Shared by note_unknown_name and check_level_text; seen is emptied at the start of each text
// check.
UnknownNames unknown_names;
// As many as a level may hold bears: a file of a million bad lines costs no more.
constexpr size_t UNKNOWN_NAMES_KEPT = 5000;

bool is_readable_file(const std::string& path) {
    struct stat st;
    // True only for a regular file that stat finds and that access allows to be read, so a folder
    // with the picture's name counts as not found.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

struct Findings {
    // Findings keep the order they are made in, which is the order they are printed. at marks a
    // cell, of_map marks a map with no cell, and level uses map 0; finding_text picks its form
    // from these fields.
    std::vector<LevelFinding> found;

    // Places are 64-bit: a sum of pixels near 2^31 is reported as it is.
    void at(int map, int64_t x, int64_t y, const std::string& what) { found.push_back({map, true, x, y, what}); }
    void of_map(int map, const std::string& what) { found.push_back({map, false, -1, -1, what}); }
    void level(const std::string& what) { found.push_back({0, false, -1, -1, what}); }
};

bool blocks_a_body(int32_t code) {
    // Besides the codes listed, levers and triggers up to TRIGGER_SOLID_LAST count as walls for
    // misplaced.
    return code == 11 || code == CODE_DESTRUCTIBLE || is_lever(code) ||
           (code >= TRIGGER_BASE && code <= TRIGGER_SOLID_LAST);
}

bool inside(const Map& m, int64_t px, int64_t py) {
    // Width and height are widened to 64 bits before the multiply, so the test cannot overflow. A
    // pixel at x = width * TILE_SIZE is already outside.
    return px >= 0 && py >= 0 && px < int64_t{m.width} * TILE_SIZE && py < int64_t{m.height} * TILE_SIZE;
}

bool cell_on_map(const Map& m, int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < m.width && y < m.height; }

int32_t code_at(const Map& m, int64_t px, int64_t py) {
    // Cells are indexed [column][row]; a place outside the map gives CODE_NONE.
    if (!inside(m, px, py)) return CODE_NONE;
    return m.cells[px / TILE_SIZE][py / TILE_SIZE].boundary;
}

// Where something of the given size at a pixel place stands wrongly: outside
// the map, or with its middle in a solid cell. Empty when it stands well.
std::string misplaced(const Map& m, int64_t cx, int64_t cy) {
    if (!inside(m, cx, cy)) return "outside the map";
    if (blocks_a_body(code_at(m, cx, cy))) return "inside a wall";
    return "";
}

bool switch_exists(const Level& lv, int n) {
    for (const Switch& s : lv.switches)
        if (s.number == n) return true;
    return false;
}

const Door* find_door(const Level& lv, int n) {
    // A linear search; the first record with the number is the one returned, as in switch_exists.
    for (const Door& d : lv.doors)
        if (d.number == n) return &d;
    return nullptr;
}

}  // namespace

void note_unknown_name(int32_t map, int32_t x, int32_t y, std::string_view name, bool enemy) {
    // Ignored outside a check and once UNKNOWN_NAMES_KEPT names are held, so a file full of bad
    // lines keeps at most that many.
    if (!unknown_names.listening || unknown_names.seen.size() >= UNKNOWN_NAMES_KEPT) return;
    unknown_names.seen.push_back({map, x, y, std::string(name), enemy});
}

namespace {

// The tile numbers of a map whose pictures are spikes (by number, so a
// check of a large map looks each picture's name up once).
std::vector<bool> spike_tiles(const Map& m) {
    // Indexed by tile number and grown only as far as the largest spike number: entries 3 and 40
    // with "spikes" in their file names give 41 flags, true at 3 and 40. Numbers outside 0 ..
    // UINT16_MAX are skipped, since a cell's layers cannot hold them.
    std::vector<bool> spikes;
    for (const TileIndexEntry& e : m.tile_index) {
        if (e.number < 0 || e.number > UINT16_MAX || e.file.find(SPIKE_PICTURE_WORD) == std::string::npos) continue;
        if (spikes.size() <= static_cast<size_t>(e.number)) spikes.resize(static_cast<size_t>(e.number) + 1, false);
        spikes[static_cast<size_t>(e.number)] = true;
    }
    return spikes;
}

bool has_spike_picture(const Cell& c, const std::vector<bool>& spikes) {
    for (uint16_t t : {c.layer1, c.layer2, c.layer3})
        if (t != 0 && t < spikes.size() && spikes[t]) return true;
    return false;
}

// Everything but the tile pictures, in the order --check-level prints it.
void check_records_and_grids(const Level& lv, const std::vector<const Map*>& maps, Findings& report) {
    // Map n is maps[n - 1]. A number out of range, or a map that could not be read and is held as
    // nullptr, gives nullptr, which the checks below treat as a map that does not exist.
    auto map_of = [&](int n) -> const Map* {
        return n >= 1 && n <= static_cast<int>(maps.size()) ? maps[n - 1] : nullptr;
    };

    bool goal = false;
    int gold_keys = 0, silver_keys = 0;
    // Keys and locked doors are counted over the whole level, not per map, for the key checks
    // further down.
    for (const PowerUp& p : lv.power_ups) {
        if (p.kind == POWERUP_KEY) ++gold_keys;
        if (p.kind == POWERUP_SILVER_KEY) ++silver_keys;
    }
    int gold_doors = 0, silver_doors = 0;
    std::set<int> trigger_doors;  // doors opened by lighting triggers
    for (const Door& d : lv.doors) {
        if (d.type == DOOR_LOCKED) ++gold_doors;
        if (d.type == DOOR_LOCKED_SILVER) ++silver_doors;
        if (d.type == DOOR_LOCKED_SECRET &&
            (d.solution == SOLUTION_TRIGGER_ALL || d.solution == SOLUTION_TRIGGER_ORDERED))
            trigger_doors.insert(d.number);
    }

    // What the grids hold. Each door's first cell (maps in order, column
    // after column) is where its findings are shown.
    struct DoorCell {
        int map, x, y;
    };
    // emplace leaves an existing entry alone, which is what keeps each door's first cell.
    std::map<int, DoorCell> door_cells;
    for (int n = 1; n <= static_cast<int>(maps.size()); ++n) {
        const Map* m = map_of(n);
        if (!m) continue;
        const std::vector<bool> spikes = spike_tiles(*m);
        // Keyed by cell code, so a number is reported once per map however many cells carry it.
        // Door and lever codes enter the set only when their record is missing.
        std::set<int> reported;  // one report per number and map
        for (int x = 0; x < m->width; ++x) {
            for (int y = 0; y < m->height; ++y) {
                const Cell& cell = m->cells[x][y];
                const int32_t code = cell.boundary;
                if (code == CODE_GOAL) goal = true;
                if (is_door(code)) {
                    const int number = code - DOOR_BASE;
                    door_cells.emplace(number, DoorCell{n, x, y});
                    if (!find_door(lv, number) && reported.insert(code).second)
                        report.at(n, x, y, "cells of door " + std::to_string(number) + ", which has no record");
                }
                if (is_lever(code) || (code >= SWITCH_BLOCK_BASE && code <= SWITCH_BLOCK_LAST)) {
                    const int number = is_lever(code) ? code - LEVER_BASE : code - SWITCH_BLOCK_BASE;
                    if (!switch_exists(lv, number) && reported.insert(code).second)
                        report.at(n, x, y,
                                  std::string(is_lever(code) ? "lever" : "switch block") + " of switch " +
                                      std::to_string(number) + ", which has no [switch " + std::to_string(number) +
                                      "] record");
                }
                // Each trigger code is tested once per map. On map 1, it is reported only when no
                // locked secret door opens by triggers.
                if (is_trigger(code) && reported.insert(code).second) {
                    const int number = code - TRIGGER_BASE;
                    if (n != 1)
                        report.at(n, x, y,
                                  "trigger " + std::to_string(number) + " is not on map 1, where triggers are made");
                    else if (trigger_doors.empty())
                        report.at(n, x, y,
                                  "trigger " + std::to_string(number) + " has no secret door that triggers open");
                }
                if (code != CODE_DEADLY && has_spike_picture(cell, spikes))
                    report.at(n, x, y, "spikes the bear can stand in unharmed (the cell is not deadly, code 18)");
            }
        }
        // The bear's start.
        const std::string where = misplaced(*m, int64_t{m->spawn_x} + 7, int64_t{m->spawn_y} + 18);
        if (!where.empty()) report.at(n, m->spawn_x / TILE_SIZE, m->spawn_y / TILE_SIZE, "the bear starts " + where);
        // Ramps: the bear walks a ramp from its bottom cell to its top cell;
        // an end off the map is a slope into nothing. Shown on the end that
        // is on the map, when one is.
        for (const Ramp& r : m->ramps) {
            const bool bottom_in = cell_on_map(*m, r.bottom_x, r.bottom_y), top_in = cell_on_map(*m, r.top_x, r.top_y);
            // A ramp with both end cells on the map passes; otherwise the message names the end
            // that is off the map.
            if (bottom_in && top_in) continue;
            const std::string what = "ramp " + std::to_string(r.number) + " runs off the map: its " +
                                     (bottom_in ? "top" : "bottom") + " cell (" +
                                     std::to_string(bottom_in ? r.top_x : r.bottom_x) + ", " +
                                     std::to_string(bottom_in ? r.top_y : r.bottom_y) + ") is outside the " +
                                     std::to_string(m->width) + " x " + std::to_string(m->height) + " cells";
            if (bottom_in)
                report.at(n, r.bottom_x, r.bottom_y, what);
            else if (top_in)
                report.at(n, r.top_x, r.top_y, what);
            else
                report.of_map(n, what);
        }
    }
    // The goal may be on any map; one such cell anywhere is enough.
    if (!goal) report.level("the level has no goal (no cell with code 100)");

    // Doors.
    for (const Door& d : lv.doors) {
        const auto cell = door_cells.find(d.number);
        // A record whose number no map cell carries becomes a level finding; with no cell, there
        // is nowhere to show the checks that follow, so they are skipped.
        if (cell == door_cells.end()) {
            report.level("door " + std::to_string(d.number) + " has no cells in any map");
            continue;
        }
        const int home = cell->second.map, hx = cell->second.x, hy = cell->second.y;
        // Exit-only doors are not checked for a destination or for keys.
        if (d.type == DOOR_EXIT_ONLY) continue;
        // A new_map of 0 sends the bear to the map that holds the door's first cell.
        const int target = d.new_map == 0 ? home : d.new_map;
        const Map* dest = map_of(target);
        if (!dest) {
            report.at(home, hx, hy,
                      "door " + std::to_string(d.number) + " leads to map " + std::to_string(target) +
                          ", which does not exist");
            continue;
        }
        // The arrival is tested on the destination map with the same offset as the bear's start,
        // but the finding is shown at the door.
        const std::string where = misplaced(*dest, int64_t{d.spawn_x} + 7, int64_t{d.spawn_y} + 18);
        if (!where.empty())
            report.at(home, hx, hy,
                      "door " + std::to_string(d.number) + " leads to (" + std::to_string(d.spawn_x) + ", " +
                          std::to_string(d.spawn_y) + ") on map " + std::to_string(target) + ", " + where);
        // Both key tests compare level-wide totals, so every locked door of that colour is
        // reported when keys fall short: 3 such doors and 2 gold keys give three findings, one at
        // each door.
        if (d.type == DOOR_LOCKED && gold_keys < gold_doors)
            report.at(home, hx, hy,
                      "gold-locked door " + std::to_string(d.number) + ": " + std::to_string(gold_doors) +
                          " gold-locked doors but " + std::to_string(gold_keys) + " gold keys in the level");
        if (d.type == DOOR_LOCKED_SILVER && silver_keys < silver_doors)
            report.at(home, hx, hy,
                      "silver-locked door " + std::to_string(d.number) + ": " + std::to_string(silver_doors) +
                          " silver-locked doors but " + std::to_string(silver_keys) + " silver keys in the level");
    }

    // Bears and items.
    for (const Enemy& e : lv.enemies) {
        const Map* m = map_of(e.spawn.map);
        const EnemyKindSettings* s = enemy_kind_settings(e.spawn.kind);
        // The size comes from the kind's settings, or 14 x 28 when there are none, and the middle
        // is tested: a 14 x 28 bear at (100, 50) tests (107, 64).
        const int w = s ? s->width : 14, h = s ? s->height : 28;
        const int64_t cx = int64_t{e.spawn.x} + w / 2, cy = int64_t{e.spawn.y} + h / 2;
        const std::string kind = s ? s->name : "bear";
        // Bears on a missing or unreadable map become level findings, since there is no grid to
        // place them on.
        if (!m) {
            report.level(kind + " placed on map " + std::to_string(e.spawn.map) + ", which does not exist");
            continue;
        }
        const std::string where = misplaced(*m, cx, cy);
        if (!where.empty()) report.at(e.spawn.map, cx / TILE_SIZE, cy / TILE_SIZE, kind + " " + where);
    }
    for (const PowerUp& p : lv.power_ups) {
        const Map* m = map_of(p.map);
        const char* kind_name = powerup_kind_name(p.kind);
        const std::string kind = kind_name ? kind_name : "item";
        if (!m) {
            report.level(kind + " placed on map " + std::to_string(p.map) + ", which does not exist");
            continue;
        }
        // An item's x and y are already its centre, so they are tested as they are, with the
        // fraction dropped.
        const int64_t px = static_cast<int64_t>(p.x), py = static_cast<int64_t>(p.y);
        const std::string where = misplaced(*m, px, py);
        if (!where.empty()) report.at(p.map, px / TILE_SIZE, py / TILE_SIZE, kind + " " + where);
    }
}

// Tile pictures: a name that leads nowhere shows as a hole in play.
void check_tile_pictures(const std::vector<const Map*>& maps, Findings& report) {
    // Maps that could not be read are skipped. Map numbers still come from positions, so map n
    // stays at index n - 1.
    for (size_t n = 0; n < maps.size(); ++n) {
        if (!maps[n]) continue;
        const int map = static_cast<int>(n + 1);
        for (const TileIndexEntry& e : maps[n]->tile_index) {
            const std::string shown =
                "tile " + std::to_string(e.number) + " picture \"" + printable_utf8(e.file) + "\"";
            // A name that safe_path refuses is reported with its reason and never looked up on
            // disk. An accepted one must be a readable regular file after resolve_data_path.
            const SafePath checked = safe_path(TILE_FOLDER, e.file);
            if (!checked.ok)
                report.of_map(map, shown + " refused: " + checked.reason);
            else if (!is_readable_file(resolve_data_path(checked.path)))
                report.of_map(map, shown + " is not found in " + TILE_FOLDER);
        }
    }
}

}  // namespace

std::string finding_text(const LevelFinding& f, const std::string& name) {
    // There are three forms, chosen by what the finding holds: "name: map 2 (4, 7): ..." for a
    // cell, "name: level: map 2: ..." for a map, and "name: level: ..." when map is 0.
    if (f.has_cell)
        return name + ": map " + std::to_string(f.map) + " (" + std::to_string(f.cell_x) + ", " +
               std::to_string(f.cell_y) + "): " + f.message;
    if (f.map > 0) return name + ": level: map " + std::to_string(f.map) + ": " + f.message;
    return name + ": level: " + f.message;
}

std::vector<LevelFinding> check_level(const Level& lv, const std::vector<const Map*>& maps) {
    // Works on a Level and maps already read. Unknown names are not reported here, because that
    // list is filled only while check_level_text reads.
    Findings report;
    check_records_and_grids(lv, maps, report);
    check_tile_pictures(maps, report);
    return report.found;
}

std::vector<std::string> check_level_text(std::string_view text, const std::string& name) {
    Findings report;
    auto lv = std::make_unique<Level>();
    // The list is emptied and listening turned on only around the read, so only this text's
    // unknown names are kept.
    unknown_names.seen.clear();
    unknown_names.listening = true;
    read_level_text(*lv, text);
    unknown_names.listening = false;
    const auto as_text = [&] {
        std::vector<std::string> lines;
        for (const LevelFinding& f : report.found) lines.push_back(finding_text(f, name));
        return lines;
    };
    // Without a map count, no map block is read and only this finding is returned.
    if (lv->map_count < 1) {
        report.level("the level has no maps (\"number of maps: \" is missing or 0)");
        return as_text();
    }
    if (lv->map_count > MAP_COUNT_LIMIT) {
        report.level("the level claims " + std::to_string(lv->map_count) + " maps; at most " +
                     std::to_string(MAP_COUNT_LIMIT) + " are checked");
        // A larger count is reported and then cut to MAP_COUNT_LIMIT, so at most that many grids
        // are read.
        lv->map_count = MAP_COUNT_LIMIT;
    }
    // The maps own their background pictures; clear_map releases them.
    struct Maps : std::vector<std::unique_ptr<Map>> {
        // Runs clear_map on every map still held, on any way out of the function.
        ~Maps() {
            for (auto& m : *this)
                if (m) clear_map(*m);
        }
    } maps;
    std::vector<const Map*> readable;
    for (int n = 1; n <= lv->map_count; ++n) {
        auto m = std::make_unique<Map>();
        clear_map(*m);
        // A missing block is reported at cell (0, 0) of its number, and nullptr holds its place in
        // readable. Later maps therefore keep their numbers, and things placed on this map read as
        // being on a map that does not exist.
        if (!read_map_text(*m, text, n, name)) {
            report.at(n, 0, 0, "the block [map " + std::to_string(n) + "] is missing or unusable");
            clear_map(*m);
            m.reset();
        }
        readable.push_back(m.get());
        maps.push_back(std::move(m));
    }
    check_records_and_grids(*lv, readable, report);
    // Names the game does not know: in play the bear or item is simply not there.
    for (const UnknownName& u : unknown_names.seen) {
        const std::string what = std::string(u.enemy ? "unknown bear" : "unknown item") + " \"" +
                                 printable_utf8(u.name) + "\" (left out of play)";
        report.at(u.map, u.x / TILE_SIZE, u.y / TILE_SIZE, what);
    }
    check_tile_pictures(readable, report);
    return as_text();
}

int check_level_file(const std::string& path) {
    // The file is read whole and in binary, so the text reaches the checker byte for byte.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("%s: cannot be read\n", path.c_str());
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::vector<std::string> problems = check_level_text(text.str(), path);
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    // The exit status is 2 when the file cannot be opened, 1 when any finding was printed, and 0
    // when there were none.
    return problems.empty() ? 0 : 1;
}
