/*
 * Reads one "[map N]" block of a level text into a Map and keeps the storage and helpers the map
 * needs. read_map_text finds the exact header line; then MapReader walks the lines, switching
 * section at each bracketed header and handing the following lines to that section's parser. A
 * grid header makes it read width times height numbers straight from the text. Camera zones,
 * ramps, backgrounds and tile entries are looked up by number, so a repeated number updates one
 * record, and each list stops growing at its limit with one alert. After the block, the size is
 * checked, far-off ramps and the bear's start are dealt with, and the background pictures are
 * loaded.
 */
#include "level/map.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "level/error_box.h"
#include "level/file_keys.h"
#include "level/line_reader.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "support/safe_path.h"
#include "support/utf8.h"

// The map in play; clear_map bumps map_generation only for this object.
Map current_map;

namespace {

// Where the number of a [camera N] / [ramp N] / [background N] header starts.
constexpr size_t CAMERA_NUMBER_AT = 8;
// The number starts right after the header's space; e.g. "[ramp 3]" gives int_from(6) on "3]",
// which reads 3 because read_int stops at ']'.
constexpr size_t RAMP_NUMBER_AT = 6;
constexpr size_t BACKGROUND_NUMBER_AT = 12;

// Pixels along a cell's side.
constexpr int32_t CELL_PIXELS = 16;

// ignored swallows the lines under [enemies]; after each grid the section returns to none, so
// lines before the next header are dropped.
enum class Section { none, params, tile_index, ignored, camera, ramp, background };

// Both bounds are inclusive; this is checked before any grid is read, so the grid loops stay
// inside the fixed-size cell storage.
bool size_fits(const Map& m) {
    return m.width >= 1 && m.width <= MAP_MAX_WIDTH && m.height >= 1 && m.height <= MAP_MAX_HEIGHT;
}

// Space plus tab, line feed, vertical tab, form feed and carriage return (codes 9 to 13).
inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One integer as formatted stream input reads it: white space (line breaks
// included) skipped, an optional sign, at least one digit. The value is kept
// modulo 2^32, so the boundary codes that the writer puts down as unsigned
// numbers come back unchanged; a number of more than 32 bits is not read. On
// failure `pos` stays at the start of what could not be read.
inline bool next_grid_int(std::string_view text, size_t& pos, int32_t& out) {
    const char* p = text.data() + pos;
    const char* end = text.data() + text.size();
    while (p < end && is_space(*p)) ++p;
    const char* start = p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    const char* digits = p;
    uint64_t value = 0;
    while (p < end && static_cast<unsigned char>(*p - '0') < 10) {
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        // Checked after each digit, so the 64-bit value never overflows; e.g. 4294967295 reads as
        // -1, while 4294967296 fails.
        if (value > UINT32_MAX) {
            pos = static_cast<size_t>(start - text.data());
            return false;
        }
        ++p;
    }
    // A sign with no digits, or any other character, fails with nothing consumed.
    if (p == digits) {
        pos = static_cast<size_t>(start - text.data());
        return false;
    }
    uint32_t bits = static_cast<uint32_t>(value);
    // A minus is applied modulo 2^32: "-1" gives -1, and "-4294967295" gives 1.
    out = static_cast<int32_t>(negative ? 0u - bits : bits);
    pos = static_cast<size_t>(p - text.data());
    return true;
}

template <typename Store>
void fill_grid(Map& m, LineReader& in, Store store) {
    // Values go row by row with x fastest and cross line ends freely, since they are read from
    // in.text directly and not through 255-character lines. A number that cannot be read stops the
    // fill: the cells left keep their values (zero after clear_map), and block then reads the rest
    // of that text as ordinary lines.
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            int32_t v;
            if (!next_grid_int(in.text, in.pos, v)) return;
            store(m.cells[x][y], v);
        }
}

void read_grid(Map& m, LineReader& in, Grid grid) {
    switch (grid) {
        case Grid::layer1:
            // Layer and environment values are cut to 16 bits, so 65537 stores 1; only the
            // boundary code keeps all 32 bits.
            fill_grid(m, in, [](Cell& c, int32_t v) { c.layer1 = static_cast<uint16_t>(v); });
            break;
        case Grid::layer2:
            fill_grid(m, in, [](Cell& c, int32_t v) { c.layer2 = static_cast<uint16_t>(v); });
            break;
        case Grid::layer3:
            fill_grid(m, in, [](Cell& c, int32_t v) { c.layer3 = static_cast<uint16_t>(v); });
            break;
        case Grid::boundary:
            fill_grid(m, in, [](Cell& c, int32_t v) { c.boundary = v; });
            break;
        case Grid::environment:
            fill_grid(m, in, [](Cell& c, int32_t v) { c.environment = static_cast<uint16_t>(v); });
            break;
    }
}

// Drops the picture and everything found in it together, so the row flags and runs never describe
// another image.
void release_image(Background& b) {
    if (b.image) destroy_bitmap(b.image);
    b.image = nullptr;
    b.solid_rows.clear();
    b.opaque_runs = OpaqueRuns{};
}

// A row is flagged 1 when none of its pixels has the mask colour. 16-bit memory bitmaps are read
// straight from their line pointers; other bitmaps go through getpixel.
void find_solid_rows(Background& b) {
    BITMAP* image = b.image;
    b.solid_rows.assign(static_cast<size_t>(image->h), 1);
    const int mask = bitmap_mask_color(image);
    const bool packed16 = is_memory_bitmap(image) && bitmap_color_depth(image) == 16;
    for (int y = 0; y < image->h; ++y) {
        const uint16_t* row = packed16 ? reinterpret_cast<const uint16_t*>(image->line[y]) : nullptr;
        for (int x = 0; x < image->w; ++x) {
            if ((row ? row[x] : getpixel(image, x, y)) != mask) continue;
            b.solid_rows[static_cast<size_t>(y)] = 0;
            break;
        }
    }
}

void load_background_image(Background& b, const std::string& level_path) {
    // Released first, so a refused name or a picture that fails to load leaves the background with
    // no image rather than an old one.
    release_image(b);
    // The name comes from the level file: it may only lead to a picture
    // inside the background folder, and must be UTF-8 before Allegro sees it.
    SafePath checked = safe_path(BACKGROUND_FOLDER, b.name);
    if (!checked.ok) {
        show_alert("level \"" + printable_utf8(level_path) + "\", background " + std::to_string(b.number) + " \"" +
                   printable_utf8(b.name) + "\" refused: " + checked.reason);
        return;
    }
    b.image = load_image(checked.path);
    if (!b.image) return;
    find_solid_rows(b);
    b.opaque_runs = find_opaque_runs(b.image);
}

// Position (1-based) of each number in one of the map's lists while a block
// is read. The lists start empty and only grow, so a lookup stays constant
// time even in a file with thousands of records.
using NumberIndex = std::unordered_map<int32_t, size_t>;

// The cursor of the record numbered `number` in `list`, or of a new one with
// its defaults appended.
// 0 when the record is new but the list already holds `limit` records.
template <typename Record, typename Made>
size_t find_or_add(std::vector<Record>& list, NumberIndex& index, int32_t number, size_t limit, Made made) {
    // At the limit, an existing number is still found, so a repeated header updates its record;
    // only a new number gets 0.
    if (list.size() >= limit) {
        auto found = index.find(number);
        return found == index.end() ? 0 : found->second;
    }
    // The cursor is the position plus one, which lets 0 mean "no record".
    auto [it, added] = index.try_emplace(number, list.size() + 1);
    if (!added) return it->second;
    Record r;
    r.number = number;
    list.push_back(r);
    // Each caller here passes a hook that does nothing, so a new record keeps its type's defaults.
    made(list.back());
    return it->second;
}

struct MapReader {
    // State for reading one block. path is held by reference and must outlive the reader; the four
    // number indexes start empty for each block.
    MapReader(Map& target, int block_number, const std::string& file) : m(target), number(block_number), path(file) {}

    Map& m;
    int number;
    const std::string& path;
    Section section = Section::none;
    // Number from the latest camera, ramp or background header.
    int32_t record_number = 0;
    // 1-based position in the current section's list; it is reset to 0 at each record header.
    size_t cursor = 0;
    NumberIndex tile_numbers, zone_numbers, ramp_numbers, background_numbers;
    bool told_tiles = false, told_zones = false, told_ramps = false, told_backgrounds = false;

    // Says once that the block holds more `what` than a map may.
    void over_limit(bool& told, size_t limit, const char* what) {
        if (!told)
            show_alert("level \"" + printable_utf8(path) + "\", map " + std::to_string(number) + " holds more than " +
                       std::to_string(limit) + " " + what + "; the rest are left out");
        told = true;
    }

    void params_line(const Line& line) {
        // The first key the line starts with wins, so the order of the checks decides between keys
        // that begin alike.
        if (line.starts_with(MAP_TITLE_KEY)) {
            m.title = std::string(line.rest(MAP_TITLE_KEY.size()));
            return;
        }
        for (const NumberKey<Map>& k : MAP_NUMBER_KEYS)
            if (line.starts_with(k.key)) {
                m.*k.field = line.int_from(k.key.size());
                return;
            }
        for (const DecimalKey<Map>& k : MAP_DECIMAL_KEYS)
            if (line.starts_with(k.key)) {
                m.*k.field = line.decimal_from(k.key.size());
                return;
            }
        // Red is read right after the key; green after the first comma and blue after the last,
        // each falling back to red. E.g. "10,20,30" gives 10,20,30; "10,20" gives 10,20,20; "10"
        // gives 10,10,10.
        if (line.starts_with(BG_COLOR_KEY)) {
            std::string_view value = line.rest(BG_COLOR_KEY.size());
            size_t first = value.find(',');
            size_t last = value.rfind(',');
            int r = read_int(line.text + BG_COLOR_KEY.size());
            int g = first == std::string_view::npos ? r : read_int(line.text + BG_COLOR_KEY.size() + first + 1);
            int b = last == std::string_view::npos ? r : read_int(line.text + BG_COLOR_KEY.size() + last + 1);
            set_bg_color(m, r, g, b);
        }
    }

    void tile_index_line(const Line& line) {
        // Needed because the line taken right after [tile_index] reaches here even when blank.
        if (line.empty()) return;
        std::string name = line.quoted();
        // Image keys are checked before any tile number. Their names get the tile folder in front,
        // which the writer strips again.
        for (const ImageKey& k : TILE_IMAGE_KEYS)
            if (line.starts_with(k.key)) {
                image_of(m, k) = TILE_FOLDER + name;
                return;
            }
        // A line without a leading number reads as tile 0.
        int32_t tile = read_int(line.text);
        // At the limit a new tile number is dropped, with one alert; a number already listed still
        // has its file replaced.
        if (m.tile_index.size() >= MAP_LIMITS.tiles && !tile_numbers.count(tile)) {
            over_limit(told_tiles, MAP_LIMITS.tiles, "tiles");
            return;
        }
        // This index keeps the 0-based position, unlike the 1-based cursor of find_or_add.
        auto [it, added] = tile_numbers.try_emplace(tile, m.tile_index.size());
        if (added)
            m.tile_index.push_back(TileIndexEntry{tile, name});
        else
            m.tile_index[it->second].file = name;
    }

    void camera_line(const Line& line) {
        // The record is found or made on the first line handled after its header; the cursor then
        // serves the record's following lines.
        if (cursor == 0)
            cursor =
                find_or_add(m.camera_zones, zone_numbers, record_number, MAP_LIMITS.camera_zones, [](CameraZone&) {});
        // Past the limit every line of the record is dropped, with one alert per block.
        if (cursor == 0) return over_limit(told_zones, MAP_LIMITS.camera_zones, "camera zones");
        CameraZone& z = m.camera_zones[cursor - 1];
        for (const WholeFloatKey<CameraZone>& k : ZONE_KEYS)
            if (line.starts_with(k.key)) {
                // Zone values are read as whole numbers and stored as floats; "12.5" reads as 12.
                z.*k.field = static_cast<float>(line.int_from(k.key.size()));
                return;
            }
    }

    void ramp_line(const Line& line) {
        if (cursor == 0) cursor = find_or_add(m.ramps, ramp_numbers, record_number, MAP_LIMITS.ramps, [](Ramp&) {});
        if (cursor == 0) return over_limit(told_ramps, MAP_LIMITS.ramps, "ramps");
        Ramp& r = m.ramps[cursor - 1];
        for (const NumberKey<Ramp>& k : RAMP_KEYS)
            if (line.starts_with(k.key)) {
                r.*k.field = line.int_from(k.key.size());
                return;
            }
    }

    void background_line(const Line& line) {
        if (cursor == 0)
            cursor = find_or_add(m.backgrounds, background_numbers, record_number, MAP_LIMITS.backgrounds,
                                 [](Background&) {});
        if (cursor == 0) return over_limit(told_backgrounds, MAP_LIMITS.backgrounds, "backgrounds");
        Background& b = m.backgrounds[cursor - 1];
        for (const FlagKey& k : BACKGROUND_LOOP_KEYS) {
            // The on text must be the whole line, while the off text need only begin it.
            if (line.view() == k.on) {
                b.*k.field = true;
                return;
            }
            if (line.starts_with(k.off)) {
                b.*k.field = false;
                return;
            }
        }
        if (line.starts_with(BACKGROUND_IMAGE_KEY)) {
            b.name = line.quoted();
            return;
        }
        for (const NumberKey<Background>& k : BACKGROUND_NUMBER_KEYS)
            if (line.starts_with(k.key)) {
                b.*k.field = line.int_from(k.key.size());
                return;
            }
        for (const DecimalKey<Background>& k : BACKGROUND_DECIMAL_KEYS)
            if (line.starts_with(k.key)) {
                b.*k.field = line.decimal_from(k.key.size());
                return;
            }
    }

    void content(const Line& line) {
        switch (section) {
            case Section::none:
            case Section::ignored:
                break;
            case Section::params:
                params_line(line);
                break;
            case Section::tile_index:
                tile_index_line(line);
                break;
            case Section::camera:
                camera_line(line);
                break;
            case Section::ramp:
                ramp_line(line);
                break;
            case Section::background:
                background_line(line);
                break;
        }
    }

    // A ramp cell far outside any map (its pixels would overflow a sum);
    // one just outside, or a coordinate the block left unset (-1), is kept.
    static bool cell_inside(int32_t x, int32_t y) {
        // Both the cell and its pixel position (16 times the cell) must pass place_far_outside.
        return !place_far_outside(x, y) && !place_far_outside(x * CELL_PIXELS, y * CELL_PIXELS);
    }

    // Cells and pixels far outside the map are refused here, where they are
    // read: such a ramp is left out, such a start is moved in (a start just
    // outside falls in, or out, as the author made it).
    void keep_inside() {
        const std::string where = "level \"" + printable_utf8(path) + "\", map " + std::to_string(number);
        const std::string size = std::to_string(m.width) + " x " + std::to_string(m.height);
        // Kept ramps keep their order. The alert names the end that fails, the bottom when both
        // do.
        std::vector<Ramp> kept;
        for (const Ramp& r : m.ramps) {
            if (cell_inside(r.bottom_x, r.bottom_y) && cell_inside(r.top_x, r.top_y)) {
                kept.push_back(r);
                continue;
            }
            const bool bottom_out = !cell_inside(r.bottom_x, r.bottom_y);
            show_alert(where + ", ramp " + std::to_string(r.number) + ": its " + (bottom_out ? "bottom" : "top") +
                       " cell (" + std::to_string(bottom_out ? r.bottom_x : r.top_x) + ", " +
                       std::to_string(bottom_out ? r.bottom_y : r.top_y) + ") is far outside the " + size +
                       " cells of the map; the ramp is left out");
        }
        m.ramps = std::move(kept);
        const int32_t x = m.spawn_x, y = m.spawn_y;
        // The start is moved only when place_far_outside reports it; the alert is shown only if
        // clamping really changed it.
        if (place_far_outside(x, y) && keep_place_inside_map(m, m.spawn_x, m.spawn_y))
            show_alert(where + ": the bear's start (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") is outside the map; it starts at (" + std::to_string(m.spawn_x) + ", " +
                       std::to_string(m.spawn_y) + ")");
    }

    void reject() {
        show_alert("map: map " + std::to_string(number) + " in \"" + path + "\" is " + std::to_string(m.width) + " x " +
                   std::to_string(m.height) + " cells; a map must be 1 to " + std::to_string(MAP_MAX_WIDTH) +
                   " wide and 1 to " + std::to_string(MAP_MAX_HEIGHT) + " high");
        // The map is reset to the defaults, so the caller is left with an empty map of the default
        // size.
        clear_map(m);
    }

    // Reads the block after its [map N] line. False when the block was rejected.
    bool block(LineReader& in) {
        Line line;
        while (in.next(line)) {
            // Blank lines are skipped, except the one taken right after a record header.
            if (line.empty()) continue;
            if (line.starts_with(SECTION_TERMINATOR)) break;
            bool take_next = false;
            const GridHeader* grid = nullptr;
            for (const GridHeader& g : GRID_HEADERS)
                if (std::strncmp(line.text, g.header.data(), g.compare) == 0) {
                    grid = &g;
                    break;
                }
            if (grid) {
                // The size is checked at each grid because width and height come from [params]
                // lines read earlier; a grid before any [params] uses the default size from
                // clear_map.
                if (!size_fits(m)) {
                    reject();
                    return false;
                }
                read_grid(m, in, grid->grid);
                section = Section::none;
                continue;
            }
            if (line.starts_with("[params]")) {
                section = Section::params;
            } else if (line.starts_with("[tile_index]")) {
                section = Section::tile_index;
                take_next = true;
            } else if (line.starts_with("[enemies]")) {
                section = Section::ignored;
            } else if (line.starts_with("[camera ")) {
                section = Section::camera;
                record_number = line.int_from(CAMERA_NUMBER_AT);
                cursor = 0;
                take_next = true;
            } else if (line.starts_with("[ramp ")) {
                section = Section::ramp;
                record_number = line.int_from(RAMP_NUMBER_AT);
                cursor = 0;
                take_next = true;
            } else if (line.starts_with("[background ")) {
                section = Section::background;
                record_number = line.int_from(BACKGROUND_NUMBER_AT);
                cursor = 0;
                take_next = true;
            }
            // The line after a record header is always taken as its content, whatever it holds; if
            // the text ends right after the header, reading ends.
            if (take_next && !in.next(line)) break;
            content(line);
        }
        // Checked again for blocks that have no grid, since [params] may still have set a bad
        // size.
        if (!size_fits(m)) {
            reject();
            return false;
        }
        // Ramps and the start are checked before the pictures load, once every line of the block
        // is in.
        keep_inside();
        // Each background's picture is read once, by its last name, after
        // the block: a record that names its own is never given the default
        // first.
        for (Background& b : m.backgrounds) load_background_image(b, path);
        return true;
    }
};

}  // namespace

void set_bg_color(Map& m, int r, int g, int b) {
    // Out-of-range channels are clamped; e.g. 300,-5,16 stores bg_rgb 0xFF0010. bg_rgb keeps the
    // exact channels, while bg_color is the screen's packing.
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    m.bg_rgb = (r << 16) | (g << 8) | b;
    m.bg_color = makecol(r, g, b);
}

bool keep_place_inside_map(const Map& m, int32_t& x, int32_t& y) {
    // x runs from 0 to the left pixel of the last cell, and y from PLACE_ROOM_ABOVE_MAP above the
    // top to the top pixel of the last row; e.g. a map 10 cells wide gives right = 144.
    const int32_t right = std::max(0, m.width - 1) * CELL_PIXELS;
    const int32_t bottom = std::max(0, m.height - 1) * CELL_PIXELS;
    const int32_t in_x = std::clamp(x, 0, right), in_y = std::clamp(y, -PLACE_ROOM_ABOVE_MAP, bottom);
    const bool moved = in_x != x || in_y != y;
    x = in_x;
    y = in_y;
    return moved;
}

void bg_color_parts(const Map& m, int& r, int& g, int& b) {
    // After set_bg_color, makecol of these channels equals bg_color, so the exact file channels
    // come back even where the screen packing loses bits.
    r = (m.bg_rgb >> 16) & 0xFF;
    g = (m.bg_rgb >> 8) & 0xFF;
    b = m.bg_rgb & 0xFF;
    // A colour set directly (not from the file) is split from the screen colour.
    if (makecol(r, g, b) != m.bg_color) {
        r = getr(m.bg_color);
        g = getg(m.bg_color);
        b = getb(m.bg_color);
    }
}

// Counts how many times clear_map has reset current_map.
uint32_t map_generation = 0;

namespace {

// A zeroed block of the grid's size, mapped straight from the system (not
// through malloc, which may hand back used memory it must then clear): its
// pages read as zeros and take memory only when first written.
Cell* zeroed_cells() {
    // A failed mapping throws std::bad_alloc, so a CellGrid never holds a null block once it is
    // built.
    void* block = mmap(nullptr, CellGrid::BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    return static_cast<Cell*>(block);
}

void release_cells(Cell* cells) {
    if (cells) munmap(static_cast<void*>(cells), CellGrid::BYTES);
}

}  // namespace

CellGrid::CellGrid() : cells(zeroed_cells()) {}

// Copying writes every byte, so the copy takes memory for all its pages.
CellGrid::CellGrid(const CellGrid& other) : cells(zeroed_cells()) {
    std::memcpy(static_cast<void*>(cells), static_cast<const void*>(other.cells), BYTES);
}

CellGrid& CellGrid::operator=(const CellGrid& other) {
    // Assignment copies into the block this grid already has; copying onto itself is skipped.
    if (this != &other) std::memcpy(static_cast<void*>(cells), static_cast<const void*>(other.cells), BYTES);
    return *this;
}

CellGrid::~CellGrid() { release_cells(cells); }

void CellGrid::clear() {
    // The new block is mapped before the old one is released, so a throw leaves the old cells in
    // place.
    Cell* fresh = zeroed_cells();
    release_cells(cells);
    cells = fresh;
}

void load_background_pictures(Map& m, const std::string& level_path) {
    // Loads every background's picture again by its current name; each load releases the previous
    // image first.
    for (Background& b : m.backgrounds) load_background_image(b, level_path);
}

void clear_map(Map& m) {
    // The generation is bumped before anything changes, for current_map only.
    if (&m == &current_map) ++map_generation;
    // Pictures are destroyed before the list is cleared, because each background owns its bitmap.
    for (Background& b : m.backgrounds) release_image(b);
    m.title = "Empty Map";
    m.width = MAP_DEFAULT_WIDTH;
    m.height = MAP_DEFAULT_HEIGHT;
    m.time_limit = 99999;
    m.cells.clear();
    m.tile_index.clear();
    m.destructible_image = "images/tiles/stone_broken.bmp";
    m.shard_images[0] = "images/tiles/stone_shard_1.bmp";
    m.shard_images[1] = "images/tiles/stone_shard_2.bmp";
    m.shard_images[2] = "images/tiles/stone_shard_3.bmp";
    m.switch_image = "images/tiles/stone12.bmp";
    m.spawn_x = 48;
    m.spawn_y = 48;
    m.camera_start_x = 0;
    m.camera_start_y = 0;
    m.camera_max_x = m.camera_max_y = -1.0f;
    m.camera_min_x = m.camera_min_y = -1.0f;
    m.camera_lock_x = m.camera_lock_y = -1.0f;
    m.camera_zones.clear();
    m.ramps.clear();
    m.bg_color = 0;
    m.bg_rgb = 0;
    m.backgrounds.clear();
}

bool read_map_text(Map& m, std::string_view text, int number, const std::string& path) {
    clear_map(m);
    // The header must be the whole line, exactly as built here; e.g. for map 2 only "[map 2]"
    // matches, not "[map 02]" or one with a trailing space. The first match is used.
    const std::string wanted = "[map " + std::to_string(number) + "]";
    LineReader in(text);
    Line line;
    bool found = false;
    while (in.next(line))
        if (line.view() == wanted) {
            found = true;
            break;
        }
    if (!found) {
        // m stays as clear_map left it.
        show_alert("map: map not found in lv2 file\n" + path);
        return false;
    }
    MapReader reader(m, number, path);
    // The reader goes on from the line after the header.
    return reader.block(in);
}

int read_map(Map& m, const std::string& path, int number) {
    std::string text;
    if (!read_whole_file(resolve_data_path(path), text)) {
        error_box("unable to load map, cannot find .lv2 file", path);
        return 1;
    }
    // Returns 0 once the file was read, whether or not the block was found or accepted; in those
    // cases m is the cleared map.
    read_map_text(m, text, number, path);
    return 0;
}
