/*
 * Builds ground-floor maps from a look's settings, starts new levels, adds maps to a WholeLevel,
 * resizes one map, reads a whole level file and saves it to the player's folder. WholeLevel owns
 * each map through a unique_ptr with maps[n - 1] as map n, and add_map keeps record.map_count
 * equal to the number of maps. resize_map moves the map's own cells, start, camera settings and
 * ramps first, then what the level record places on that map: bears, items and door arrivals.
 * Reading runs read_level_text for the record, then read_map_text once per map.
 */
#include "level/level_making.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "level/level_files.h"
#include "level/level_writer.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "support/save_file.h"

namespace {

// The cell and body sizes a start is laid out with, as the level compiler
// lays out a source's "spawn" cell: the bear's feet on the floor under it.
constexpr int CELL = 16;
// Also the body assumed for a bear whose kind has no settings when resize_map tests whether it
// still fits.
constexpr int BEAR_WIDTH = 14;
constexpr int BEAR_HEIGHT = 37;
constexpr int VIEW_WIDTH = 320;
constexpr int VIEW_HEIGHT = 240;
// The smallest ground floor that holds the walls, a start and the flag.
constexpr int GROUND_MIN_WIDTH = 8;
// With the minimum width of 8, the walls are at columns 0 and 7, the start is at 2 and the flag at
// 5. With the minimum height of 5, the floor is row 3 and the flag and pole are rows 1 and 2.
constexpr int GROUND_MIN_HEIGHT = 5;

// Boundary codes a ground floor is built of.
constexpr int32_t SOLID = 11;
constexpr int32_t GOAL = 100;
// A boundary code in this range is a door, numbered code - DOOR_FIRST: 800002 is door 2.
constexpr int32_t DOOR_FIRST = 800000;
constexpr int32_t DOOR_LAST = 899999;

// Centres the bear across the cell: cx 2 gives 32 + 1 = 33. The y value puts its feet on the
// cell's bottom pixel row: cy 12 gives 16 * 13 - 1 - 37 = 170.
int32_t start_x_of_cell(int cx) { return CELL * cx + (CELL - BEAR_WIDTH) / 2; }
int32_t start_y_of_cell(int cy) { return CELL * (cy + 1) - 1 - BEAR_HEIGHT; }

// The camera's start that shows a place in the middle of the view.
int32_t camera_for(int32_t pixel, int view, int map_pixels) {
    // Example: pixel 32 in a 640-pixel map gives 32 - 160 = -128, kept at 0. When the map is
    // smaller than the view, map_pixels - view is negative and the outer max still gives 0.
    return std::max(0, std::min(pixel - view / 2, map_pixels - view));
}

// Gives 0 for a picture that is not in the index, the same value an empty layer has in cell_used.
uint16_t tile_number(const Map& m, const char* picture) {
    for (const TileIndexEntry& e : m.tile_index)
        if (e.file == picture) return static_cast<uint16_t>(e.number);
    return 0;
}

// Moves a pixel value that is set (-1 means "not set") by `by` pixels.
void move_if_set(float& v, int by) {
    // The sum is clamped at 0, so a set value never turns into the -1 that means "not set".
    if (v >= 0.0f) v = std::max(0.0f, v + static_cast<float>(by));
}

// A cell counts as used when any picture layer or code is non-zero; only those are reported as
// lost.
bool cell_used(const Cell& c) { return c.layer1 || c.layer2 || c.layer3 || c.boundary || c.environment; }

}  // namespace

// Each map is cleared before its unique_ptr frees it.
WholeLevel::~WholeLevel() {
    for (auto& m : maps)
        if (m) clear_map(*m);
}

// Null entries are kept, so list[n - 1] still matches map n. The pointers are valid only while
// `maps` is unchanged.
std::vector<const Map*> WholeLevel::map_list() const {
    std::vector<const Map*> list;
    for (const auto& m : maps) list.push_back(m.get());
    return list;
}

// The map is cleared first, so nothing from an earlier map survives. Tile numbers follow the
// look's list order, starting at 1.
void make_ground_floor_map(Map& m, LevelLook look, const std::string& title, int width, int height) {
    const LookSettings& s = look_settings(look);
    clear_map(m);
    m.title = title;
    m.width = std::clamp(width, GROUND_MIN_WIDTH, MAP_MAX_WIDTH);
    m.height = std::clamp(height, GROUND_MIN_HEIGHT, MAP_MAX_HEIGHT);
    for (size_t i = 0; i < s.tile_count; ++i)
        m.tile_index.push_back(TileIndexEntry{static_cast<int32_t>(i + 1), s.tiles[i]});
    if (s.destructible) {
        m.destructible_image = std::string(TILE_FOLDER) + s.destructible;
        for (int i = 0; i < 3; ++i) m.shard_images[i] = std::string(TILE_FOLDER) + s.shards[i];
    }
    set_bg_color(m, s.bg_r, s.bg_g, s.bg_b);
    for (size_t i = 0; i < s.background_count; ++i) {
        const LookBackground& lb = s.backgrounds[i];
        Background b;
        b.name = lb.picture;
        b.number = static_cast<int32_t>(i + 1);
        b.loop_x = lb.loop_x;
        b.loop_y = lb.loop_y;
        b.x_offset = lb.x_offset;
        b.y_offset = lb.y_offset;
        b.x_speed = lb.x_speed;
        b.rate = lb.rate;
        m.backgrounds.push_back(b);
    }

    // The ground: its top row, the fill under it, a wall at each side.
    const uint16_t top = tile_number(m, s.ground_top), fill = tile_number(m, s.ground_fill);
    // The two bottom rows are floor: the top piece above the fill, both solid.
    const int floor_row = m.height - 2;
    for (int x = 0; x < m.width; ++x) {
        m.cells[x][floor_row] = Cell{top, 0, 0, SOLID, 0};
        m.cells[x][m.height - 1] = Cell{fill, 0, 0, SOLID, 0};
    }
    // The walls stop above floor_row, because the two floor rows already cover the edge columns.
    for (int y = 0; y < floor_row; ++y) {
        m.cells[0][y] = Cell{fill, 0, 0, SOLID, 0};
        m.cells[m.width - 1][y] = Cell{fill, 0, 0, SOLID, 0};
    }
    // The flag near the right wall, standing on the floor.
    const int flag_x = m.width - 3;
    // Flag over pole, with the pole standing on the floor; both carry the goal code.
    m.cells[flag_x][floor_row - 2] = Cell{tile_number(m, s.goal_flag), 0, 0, GOAL, 0};
    m.cells[flag_x][floor_row - 1] = Cell{tile_number(m, s.goal_pole), 0, 0, GOAL, 0};
    // The start near the left wall.
    const int start_x = 2, start_y = floor_row - 1;
    m.spawn_x = start_x_of_cell(start_x);
    m.spawn_y = start_y_of_cell(start_y);
    m.camera_start_x = camera_for(CELL * start_x, VIEW_WIDTH, CELL * m.width);
    m.camera_start_y = camera_for(CELL * start_y, VIEW_HEIGHT, CELL * m.height);
}

void new_level(Level& lv, Map& map1, LevelLook look, const std::string& title) {
    // The enemy and item lists are emptied here as well as by clear_level, so a previous level's
    // placements never carry over.
    clear_level(lv);
    lv.enemies.clear();
    lv.power_ups.clear();
    lv.title = title;
    lv.levelshot = "none";
    lv.music = look_settings(look).music;
    lv.map_count = 1;
    lv.current_map = 1;
    make_ground_floor_map(map1, look, title);
}

void new_level(WholeLevel& whole, LevelLook look, const std::string& title) {
    // Every old map is cleared and dropped; the level ends with exactly one map.
    for (auto& m : whole.maps)
        if (m) clear_map(*m);
    whole.maps.clear();
    whole.maps.push_back(std::make_unique<Map>());
    new_level(whole.record, *whole.maps[0], look, title);
}

LevelLook look_of_map(const Map& m) {
    // A look wins only with strictly more shared pictures, so ties keep the earlier look in
    // LEVEL_LOOKS. Example: an index of crate, sign and rock shares 3 with meadow, 3 with cave and
    // 2 with castle and snow, so meadow is kept.
    LevelLook best = LevelLook::meadow;
    size_t best_shared = 0;
    for (const LookSettings& s : LEVEL_LOOKS) {
        size_t shared = 0;
        for (const TileIndexEntry& e : m.tile_index) shared += std::count(s.tiles, s.tiles + s.tile_count, e.file) > 0;
        if (shared > best_shared) {
            best_shared = shared;
            best = s.look;
        }
    }
    return best;
}

// A like_map outside 1..size gives meadow. The title is the level's title plus the number, e.g.
// "Hills 3".
int add_map(WholeLevel& whole, int like_map) {
    if (whole.maps.size() >= static_cast<size_t>(LEVEL_MAX_MAPS)) return 0;
    const Map* like = like_map >= 1 && static_cast<size_t>(like_map) <= whole.maps.size()
                          ? whole.maps[static_cast<size_t>(like_map - 1)].get()
                          : nullptr;
    const LevelLook look = like ? look_of_map(*like) : LevelLook::meadow;
    auto m = std::make_unique<Map>();
    const int number = static_cast<int>(whole.maps.size()) + 1;
    make_ground_floor_map(*m, look, whole.record.title + " " + std::to_string(number));
    whole.maps.push_back(std::move(m));
    whole.record.map_count = number;
    return number;
}

ResizeResult resize_map(Level& lv, Map& m, int map_number, int width, int height, int shift_x, int shift_y) {
    ResizeResult r;
    // A refusal returns before anything is touched, so the level and map stay unchanged.
    if (width < 1 || width > MAP_MAX_WIDTH || height < 1 || height > MAP_MAX_HEIGHT) {
        r.refused = "a map is 1 to " + std::to_string(MAP_MAX_WIDTH) + " cells wide and 1 to " +
                    std::to_string(MAP_MAX_HEIGHT) + " high, not " + std::to_string(width) + " x " +
                    std::to_string(height);
        return r;
    }
    // At least one old column and row must land inside the new size. For a 40-wide map, shift_x
    // runs from -39 up to width - 1.
    if (shift_x <= -m.width || shift_x >= width || shift_y <= -m.height || shift_y >= height) {
        r.refused = "the map would be moved out of itself (by " + std::to_string(shift_x) + ", " +
                    std::to_string(shift_y) + " cells)";
        return r;
    }
    const int dx = CELL * shift_x, dy = CELL * shift_y;
    auto inside_cells = [&](int64_t cx, int64_t cy) { return cx >= 0 && cy >= 0 && cx < width && cy < height; };

    // Doors whose cells are on this map (before the move): their arrivals
    // with "new map: 0" are on this map too.
    std::vector<int32_t> own_doors;
    // Collected before the cells move, since a door whose new_map is 0 arrives on the map that
    // holds it.
    for (int x = 0; x < m.width; ++x)
        for (int y = 0; y < m.height; ++y) {
            const int32_t code = m.cells[x][y].boundary;
            if (code >= DOOR_FIRST && code <= DOOR_LAST &&
                std::find(own_doors.begin(), own_doors.end(), code - DOOR_FIRST) == own_doors.end())
                own_doors.push_back(code - DOOR_FIRST);
        }

    // The cells, through a copy of the part in use.
    std::vector<Cell> old(static_cast<size_t>(m.width) * static_cast<size_t>(m.height));
    for (int x = 0; x < m.width; ++x)
        for (int y = 0; y < m.height; ++y) old[static_cast<size_t>(x) * m.height + y] = m.cells[x][y];
    int lost_cells = 0;
    const int old_width = m.width, old_height = m.height;
    // The whole array is cleared, not just the new size, so nothing old remains beyond the new
    // edges.
    for (int x = 0; x < MAP_MAX_WIDTH; ++x)
        for (int y = 0; y < MAP_MAX_HEIGHT; ++y) m.cells[x][y] = Cell{};
    for (int x = 0; x < old_width; ++x)
        for (int y = 0; y < old_height; ++y) {
            const Cell& c = old[static_cast<size_t>(x) * old_height + y];
            if (inside_cells(x + shift_x, y + shift_y))
                m.cells[x + shift_x][y + shift_y] = c;
            else if (cell_used(c))
                ++lost_cells;
        }
    m.width = width;
    m.height = height;
    if (lost_cells) r.lost.push_back(std::to_string(lost_cells) + " cells with pictures or codes fell outside the map");

    // The start and the camera.
    m.spawn_x += dx;
    m.spawn_y += dy;
    if (keep_place_inside_map(m, m.spawn_x, m.spawn_y))
        r.lost.push_back("the bear's start was moved inside the map, to (" + std::to_string(m.spawn_x) + ", " +
                         std::to_string(m.spawn_y) + ")");
    m.camera_start_x = std::max(0, m.camera_start_x + dx);
    m.camera_start_y = std::max(0, m.camera_start_y + dy);
    move_if_set(m.camera_min_x, dx);
    move_if_set(m.camera_max_x, dx);
    move_if_set(m.camera_lock_x, dx);
    move_if_set(m.camera_min_y, dy);
    move_if_set(m.camera_max_y, dy);
    move_if_set(m.camera_lock_y, dy);
    for (CameraZone& z : m.camera_zones) {
        move_if_set(z.x, dx);
        move_if_set(z.y, dy);
        move_if_set(z.lock_x, dx);
        move_if_set(z.lock_y, dy);
        move_if_set(z.min_x, dx);
        move_if_set(z.max_x, dx);
        move_if_set(z.min_y, dy);
        move_if_set(z.max_y, dy);
    }

    // Ramps: both ends must stay on the map.
    std::vector<Ramp> ramps;
    // Ramp ends are cell coordinates, so they move by whole cells, not pixels; a ramp with either
    // end outside is dropped.
    for (Ramp ramp : m.ramps) {
        ramp.bottom_x += shift_x;
        ramp.top_x += shift_x;
        ramp.bottom_y += shift_y;
        ramp.top_y += shift_y;
        if (inside_cells(ramp.bottom_x, ramp.bottom_y) && inside_cells(ramp.top_x, ramp.top_y))
            ramps.push_back(ramp);
        else
            r.lost.push_back("ramp " + std::to_string(ramp.number) + " fell outside the map and was removed");
    }
    m.ramps = ramps;

    // What the level places on this map.
    std::vector<Enemy> enemies;
    // Bears on other maps are kept as they are. A bear on this map stays when the centre of its
    // body lies in a cell of the new size. The negative test is needed because integer division
    // rounds toward zero: a centre at -5 would give cell 0. The report gives the position from
    // before the move.
    for (Enemy& e : lv.enemies) {
        if (e.spawn.map == map_number) {
            const EnemyKindSettings* k = enemy_kind_settings(e.spawn.kind);
            const int w = k ? k->width : BEAR_WIDTH, h = k ? k->height : BEAR_HEIGHT;
            e.spawn.x += dx;
            e.spawn.y += dy;
            const int64_t cx = (int64_t{e.spawn.x} + w / 2) / CELL, cy = (int64_t{e.spawn.y} + h / 2) / CELL;
            if (e.spawn.x + w / 2 < 0 || e.spawn.y + h / 2 < 0 || !inside_cells(cx, cy)) {
                r.lost.push_back(std::string(k ? k->name : "bear") + " at (" + std::to_string(e.spawn.x - dx) + ", " +
                                 std::to_string(e.spawn.y - dy) + ") fell outside the map and was removed");
                continue;
            }
        }
        enemies.push_back(e);
    }
    lv.enemies = enemies;
    std::vector<PowerUp> items;
    // Items are tested by their own point, with no body size, under the same negative rule.
    for (PowerUp& p : lv.power_ups) {
        if (p.map == map_number) {
            p.x += static_cast<float>(dx);
            p.y += static_cast<float>(dy);
            if (p.x < 0.0f || p.y < 0.0f ||
                !inside_cells(static_cast<int64_t>(p.x) / CELL, static_cast<int64_t>(p.y) / CELL)) {
                const char* name = powerup_kind_name(p.kind);
                r.lost.push_back(
                    std::string(name ? name : "item") + " at (" + std::to_string(static_cast<int64_t>(p.x) - dx) +
                    ", " + std::to_string(static_cast<int64_t>(p.y) - dy) + ") fell outside the map and was removed");
                continue;
            }
        }
        items.push_back(p);
    }
    lv.power_ups = items;
    // Arrivals on this map are those with new_map equal to it, or new_map 0 on a door collected
    // above. Exit-only doors are left alone.
    for (Door& d : lv.doors) {
        const bool lands_here =
            d.new_map == map_number ||
            (d.new_map == 0 && std::find(own_doors.begin(), own_doors.end(), d.number) != own_doors.end());
        if (!lands_here || d.type == DOOR_EXIT_ONLY) continue;
        d.spawn_x += dx;
        d.spawn_y += dy;
        if (keep_place_inside_map(m, d.spawn_x, d.spawn_y))
            r.lost.push_back("door " + std::to_string(d.number) + " now leads inside the map, to (" +
                             std::to_string(d.spawn_x) + ", " + std::to_string(d.spawn_y) + ")");
        if (d.camera_start_x >= 0.0f) d.camera_start_x = std::max(0.0f, d.camera_start_x + static_cast<float>(dx));
        if (d.camera_start_y >= 0.0f) d.camera_start_y = std::max(0.0f, d.camera_start_y + static_cast<float>(dy));
        move_if_set(d.camera_lock_x, dx);
        move_if_set(d.camera_lock_y, dy);
        move_if_set(d.camera_min_x, dx);
        move_if_set(d.camera_max_x, dx);
        move_if_set(d.camera_min_y, dy);
        move_if_set(d.camera_max_y, dy);
    }
    r.done = true;
    return r;
}

ResizeResult resize_map(WholeLevel& whole, int map_number, int width, int height, int shift_x, int shift_y) {
    // A number outside the maps, or a map that is null, is refused before the record is touched.
    if (map_number < 1 || static_cast<size_t>(map_number) > whole.maps.size() || !whole.maps[map_number - 1]) {
        ResizeResult r;
        r.refused = "the level has no map " + std::to_string(map_number);
        return r;
    }
    return resize_map(whole.record, *whole.maps[map_number - 1], map_number, width, height, shift_x, shift_y);
}

bool read_whole_level(WholeLevel& whole, std::string_view text, const std::string& name, std::string& problem) {
    // Everything is emptied first. On a failure `whole` keeps the maps read so far, including the
    // unusable one, since each map is stored before `kept` is checked.
    for (auto& m : whole.maps)
        if (m) clear_map(*m);
    whole.maps.clear();
    clear_level(whole.record);
    whole.record.enemies.clear();
    whole.record.power_ups.clear();
    read_level_text(whole.record, text, name);
    const int count = whole.record.map_count;
    if (count < 1 || count > LEVEL_MAX_MAPS) {
        problem = name + ": the level has " + std::to_string(count) + " maps; a level has 1 to " +
                  std::to_string(LEVEL_MAX_MAPS);
        return false;
    }
    for (int n = 1; n <= count; ++n) {
        auto m = std::make_unique<Map>();
        clear_map(*m);
        const bool kept = read_map_text(*m, text, n, name);
        // The editor draws no backgrounds of its own: only their settings are kept.
        for (Background& b : m->backgrounds) {
            if (b.image) destroy_bitmap(b.image);
            b.image = nullptr;
        }
        whole.maps.push_back(std::move(m));
        if (!kept) {
            problem = name + ": the block [map " + std::to_string(n) + "] is missing or unusable";
            return false;
        }
    }
    return true;
}

std::string whole_level_text(const WholeLevel& whole) { return level_file_text(whole.record, whole.map_list()); }

// The folder ends with '/', which substr drops before make_folders. Only save_file_replacing's
// result decides success.
bool save_player_level(const WholeLevel& whole, const std::string& name, std::string& saved_to, std::string& problem) {
    const std::string folder = player_level_folder();
    if (folder.empty()) {
        problem = "there is no folder for the player's levels (" + player_folders_problem() + ")";
        return false;
    }
    const SafePath path = safe_path(folder, name);
    if (!path.ok) {
        problem = "the name \"" + name + "\" cannot be used: " + path.reason;
        return false;
    }
    make_folders(folder.substr(0, folder.size() - 1));
    if (!save_file_replacing(path.path, whole_level_text(whole), &problem)) return false;
    saved_to = path.path;
    return true;
}
