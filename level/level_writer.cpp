#include "level/level_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "records/game_status.h"
#include "level/error_box.h"
#include "level/file_keys.h"
#include "level/level.h"
#include "level/level_files.h"
#include "level/line_reader.h"
#include "level/map.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "support/save_file.h"

namespace {

constexpr int VALUES_PER_LINE = 10;

// The level file is written with CR LF line ends, as level files always were.
constexpr std::string_view EOL = "\r\n";

struct Out {
    std::string& s;

    Out& line(std::string_view text = {}) {
        s.append(text);
        s.append(EOL);
        return *this;
    }
    void append_int(int64_t v) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        s.append(buf, r.ptr);
    }
    // "%g" keeps six digits and switches to an exponent from a million on,
    // which the integer readers would cut to its first digit ("1e+06" -> 1):
    // whole numbers that large are written out in full instead.
    void append_float(float v) {
        char buf[64];
        const double d = static_cast<double>(v);
        const bool large_whole = std::isfinite(d) && std::fabs(d) >= 1e6 && d == std::trunc(d);
        int n = std::snprintf(buf, sizeof buf, large_whole ? "%.0f" : "%g", d);
        s.append(buf, static_cast<size_t>(n));
    }
    // "[door 3]", "[map 1]", ...
    void numbered_header(std::string_view kind, int64_t number) {
        s.append("[");
        s.append(kind);
        s.append(" ");
        append_int(number);
        line("]");
    }
    void key_int(std::string_view key, int64_t v) {
        s.append(key);
        append_int(v);
        s.append(EOL);
    }
    // Times and the boundary codes are written as unsigned 32-bit numbers.
    void key_u32(std::string_view key, int32_t v) { key_int(key, static_cast<uint32_t>(v)); }
    template <typename Record>
    void number(const NumberKey<Record>& k, const Record& r) {
        if (k.as_unsigned)
            key_u32(k.key, r.*k.field);
        else
            key_int(k.key, r.*k.field);
    }
    template <typename Key, typename Record>
    void numbers(const Key& keys, const Record& r) {
        for (const auto& k : keys) number(k, r);
    }
    template <typename Key, typename Record>
    void floats(const Key& keys, const Record& r) {
        for (const auto& k : keys) key_float(k.key, r.*k.field);
    }
    void key_float(std::string_view key, float v) {
        s.append(key);
        append_float(v);
        s.append(EOL);
    }
    void key_text(std::string_view key, std::string_view text) {
        s.append(key);
        s.append(text);
        s.append(EOL);
    }
    void key_quoted(std::string_view key, std::string_view text) {
        s.append(key);
        s.push_back('"');
        s.append(text);
        s.push_back('"');
        s.append(EOL);
    }
};

std::string_view without_tile_folder(const std::string& path) {
    std::string_view v = path;
    std::string_view folder = TILE_FOLDER;
    if (v.substr(0, folder.size()) == folder) v.remove_prefix(folder.size());
    return v;
}

// Nothing for no solution; any code that is not a named solution reads back
// as the same number through one of the counted forms.
void write_solution(Out& o, int32_t solution) {
    if (solution == SOLUTION_NONE) return;
    for (const SolutionKey& k : SOLUTION_KEYS)
        if (k.value == solution) {
            o.line(k.key);
            return;
        }
    const CountedSolutionKey* counted = &COUNTED_SOLUTION_KEYS[std::size(COUNTED_SOLUTION_KEYS) - 1];
    for (const CountedSolutionKey& k : COUNTED_SOLUTION_KEYS)
        if (solution >= k.base) {
            counted = &k;
            break;
        }
    o.key_int(counted->key, int64_t(solution) - counted->base);
}

void write_level_part(Out& o, const Level& lv, int32_t map_count) {
    o.line("//.lv2 file for Pawbrawl, made with the Pawbrawl map editor");
    o.line("// https://pawbrawl.example/levels");
    o.line("// questions and new levels: levels@pawbrawl.example");
    o.line();

    o.line("[params]");
    o.key_text(LEVEL_TITLE_KEY, lv.title);
    o.numbers(LEVEL_TIME_KEYS, lv);
    o.key_int(MAP_COUNT_KEY, map_count);
    o.key_quoted(LEVELSHOT_KEY, lv.levelshot);
    if (!lv.music.empty()) o.key_text(MUSIC_KEY, lv.music);
    o.line();

    for (const Door& d : lv.doors) {
        o.numbered_header("door", d.number);
        o.numbers(DOOR_NUMBER_KEYS, d);
        o.floats(DOOR_CAMERA_KEYS, d);
        if (const char* type = door_type_text(d.type)) o.line(type);
        write_solution(o, d.solution);
        o.line();
    }

    for (const Switch& sw : lv.switches) {
        o.numbered_header("switch", sw.number);
        o.line(sw.on ? SWITCH_ON_TEXT : SWITCH_OFF_TEXT);
        o.line();
    }

    o.line("[enemies]");
    for (const Enemy& e : lv.enemies) {
        const char* name = enemy_kind_name(e.spawn.kind);
        o.append_int(e.spawn.map);
        o.s.push_back(' ');
        o.s.append(name ? name : "unknown enemy");
        o.s.append(" (");
        o.append_int(e.spawn.x);
        o.s.push_back(',');
        o.append_int(e.spawn.y);
        o.line(")");
    }
    o.line();

    o.line("[power_ups]");
    for (const PowerUp& p : lv.power_ups) {
        const char* name = powerup_kind_name(p.kind);
        if (!name) continue;  // could not be read back anyway
        o.append_int(p.map);
        o.s.push_back(' ');
        o.s.append(name);
        o.s.append(" (");
        o.append_int(static_cast<int64_t>(p.x));
        o.s.push_back(',');
        o.append_int(static_cast<int64_t>(p.y));
        o.line(")");
    }
    o.line();
}

void write_grid(Out& o, const Map& m, Grid grid) {
    int count = 0;
    char buf[16];
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            auto r = std::to_chars(buf, buf + sizeof buf, grid_value(m.cells[x][y], grid));
            *r.ptr++ = ' ';
            o.s.append(buf, r.ptr);
            if (++count % VALUES_PER_LINE == 0) o.s.append(EOL);
        }
}

// Each grid's values, its header first; a blank line between grids.
void write_grids(Out& o, const Map& m) {
    for (const GridHeader& g : GRID_HEADERS) {
        if (&g != GRID_HEADERS) o.line();
        o.line(g.header);
        write_grid(o, m, g.grid);
        o.line();
    }
}

void write_map_block(Out& o, const Map& m, int number) {
    o.line(SECTION_TERMINATOR);
    o.line(SECTION_TERMINATOR);
    o.line();
    o.numbered_header("map", number);
    o.line();

    o.line("[params]");
    o.key_text(MAP_TITLE_KEY, m.title);
    o.numbers(MAP_NUMBER_KEYS, m);
    o.floats(MAP_DECIMAL_KEYS, m);
    int r, g, b;
    bg_color_parts(m, r, g, b);
    o.s.append(BG_COLOR_KEY);
    o.append_int(r);
    o.s.push_back(',');
    o.append_int(g);
    o.s.push_back(',');
    o.append_int(b);
    o.line();
    o.line();

    o.line("[tile_index]");
    for (const TileIndexEntry& e : m.tile_index) {
        o.append_int(e.number);
        o.key_quoted(" ", e.file);
    }
    for (const ImageKey& k : TILE_IMAGE_KEYS) o.key_quoted(k.key, without_tile_folder(image_of(m, k)));
    o.line();

    for (const Ramp& ramp : m.ramps) {
        o.numbered_header("ramp", ramp.number);
        o.numbers(RAMP_KEYS, ramp);
        o.line();
    }

    for (const CameraZone& z : m.camera_zones) {
        o.numbered_header("camera", z.number);
        o.floats(ZONE_KEYS, z);
        o.line();
    }

    for (const Background& bg : m.backgrounds) {
        o.numbered_header("background", bg.number);
        o.key_quoted(BACKGROUND_IMAGE_KEY, bg.name);
        for (const FlagKey& k : BACKGROUND_LOOP_KEYS) o.line(bg.*k.field ? k.on : k.off);
        o.numbers(BACKGROUND_NUMBER_KEYS, bg);
        o.floats(BACKGROUND_DECIMAL_KEYS, bg);
        o.line();
    }

    write_grids(o, m);
}

// A map block kept as the file had it, after the writer's own separator.
void write_block_text(Out& o, std::string_view text) {
    o.line(SECTION_TERMINATOR);
    o.line(SECTION_TERMINATOR);
    o.line();
    o.s.append(text);
    if (!text.empty() && text.back() != '\n') o.line();
}

// The number of a "[map N]" line, spelt exactly as the map reader looks for it.
bool map_header_number(std::string_view line, int& number) {
    constexpr std::string_view OPEN = "[map ";
    if (line.size() <= OPEN.size() + 1 || line.substr(0, OPEN.size()) != OPEN || line.back() != ']') return false;
    const std::string_view digits = line.substr(OPEN.size(), line.size() - OPEN.size() - 1);
    int n = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc() || end != digits.data() + digits.size() || std::to_string(n) != digits) return false;
    number = n;
    return true;
}

void show_saved_notice(const std::string& path) {
    std::string text = "level '" + level.title + "' saved.";
    std::string quoted = "\"" + path + "\"";
    // Allegro draws UTF-8 and must never be given anything else.
    std::string shown_text = printable_utf8(text);
    std::string shown_path = printable_utf8(quoted);
    BITMAP* surface = visible_surface();
    FONT* f = message_font ? message_font : font;
    if (surface && f) {
        int w = text_length(f, shown_text.c_str()) + 40;
        int h = text_height(f);
        rectfill(surface, SCREEN_WIDTH / 2 - w / 2, SCREEN_HEIGHT / 2 - 20, SCREEN_WIDTH / 2 + w / 2,
                 SCREEN_HEIGHT / 2 + 20, makecol(0, 64, 16));
        textout_centre_ex(surface, f, shown_text.c_str(), SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2 - h / 2 - 7,
                          makecol(128, 255, 160), -1);
        textout_centre_ex(surface, f, shown_path.c_str(), SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2 - h / 2 + 5,
                          makecol(255, 255, 255), -1);
    }
    if (keyboard_present) clear_keybuf();
    wait_for_key(text + " | " + quoted);
    if (keyboard_present) clear_keybuf();
}

}  // namespace

std::vector<MapBlockPlan> plan_map_blocks(std::string_view file_text, int in_play, const std::string& path) {
    // Every "[map N]" block of the file, from its header line up to the next
    // separator line (or the next header), as the map reader sees it.
    std::vector<MapBlockPlan> plan;
    LineReader in(file_text);
    Line line;
    bool block_open = false;
    size_t block_start = 0;
    auto close_block = [&](size_t end) {
        if (block_open) plan.back().text = file_text.substr(block_start, end - block_start);
        block_open = false;
    };
    for (;;) {
        const size_t start = in.pos;
        if (!in.next(line)) break;
        int number = 0;
        const bool header = map_header_number(line.view(), number);
        if (header || line.starts_with(SECTION_TERMINATOR)) close_block(start);
        if (header) {
            plan.push_back(MapBlockPlan{number, MapBlockSource::reread, {}});
            block_open = true;
            block_start = start;
        }
    }
    close_block(file_text.size());

    // Written in the order of their numbers. The reader uses the first block
    // of each number; a later copy it never reaches is kept as text.
    std::stable_sort(plan.begin(), plan.end(),
                     [](const MapBlockPlan& a, const MapBlockPlan& b) { return a.number < b.number; });
    bool in_play_found = false;
    for (size_t i = 0; i < plan.size(); ++i) {
        if (i > 0 && plan[i - 1].number == plan[i].number) {
            plan[i].source = MapBlockSource::file_text;
            continue;
        }
        if (plan[i].number != in_play) continue;
        in_play_found = true;
        // The map in play is saved from memory with its edits, unless the
        // reader rejected its block: then the game plays an empty stand-in
        // and the real map is the file's text.
        auto probe = std::make_unique<Map>();
        const bool readable = read_map_text(*probe, plan[i].text, in_play, path);
        clear_map(*probe);
        plan[i].source = readable ? MapBlockSource::in_play : MapBlockSource::file_text;
    }
    if (!in_play_found) {
        auto at = std::lower_bound(plan.begin(), plan.end(), in_play,
                                   [](const MapBlockPlan& b, int n) { return b.number < n; });
        plan.insert(at, MapBlockPlan{in_play, MapBlockSource::in_play, {}});
    }
    return plan;
}

const Map* (*map_kept_in_memory)(int number) = nullptr;

bool format_level(std::string& out) {
    out.clear();
    // The other maps come from the file the level was read from.
    const SafePath source = level_read_path(game.current_level_name);
    if (!source.ok) return false;
    const std::string& level_path = source.path;
    std::string file_text;
    if (!read_whole_file(resolve_data_path(level_path), file_text)) {
        // A level file that is not there yet has no other maps to keep; one
        // that is there but cannot be read must not be replaced blind.
        if (access(resolve_data_path(level_path).c_str(), F_OK) == 0) return false;
        file_text.clear();
    }
    std::vector<MapBlockPlan> plan = plan_map_blocks(file_text, level.current_map, level_path);
    // Maps kept in memory replace the file's block of their number (its first,
    // the one the reader uses), and those the file lacks are added.
    if (map_kept_in_memory) {
        for (size_t i = 0; i < plan.size(); ++i)
            if (plan[i].source != MapBlockSource::in_play && (i == 0 || plan[i - 1].number != plan[i].number) &&
                map_kept_in_memory(plan[i].number))
                plan[i].source = MapBlockSource::kept;
        for (int n = 1; n <= level.map_count; ++n) {
            if (!map_kept_in_memory(n)) continue;
            auto at = std::lower_bound(plan.begin(), plan.end(), n,
                                       [](const MapBlockPlan& b, int number) { return b.number < number; });
            if (at == plan.end() || at->number != n) plan.insert(at, MapBlockPlan{n, MapBlockSource::kept, {}});
        }
    }

    // A level without a "number of maps" still plays its map 1, and says so once saved.
    Out o{out};
    write_level_part(o, level, std::max(level.map_count, level.current_map));

    std::unique_ptr<Map> other;
    for (const MapBlockPlan& b : plan) {
        if (b.source == MapBlockSource::in_play) {
            write_map_block(o, current_map, b.number);
            continue;
        }
        if (b.source == MapBlockSource::kept) {
            write_map_block(o, *map_kept_in_memory(b.number), b.number);
            continue;
        }
        if (b.source == MapBlockSource::reread) {
            if (!other) other = std::make_unique<Map>();
            if (read_map_text(*other, b.text, b.number, level_path)) {
                write_map_block(o, *other, b.number);
                continue;
            }
        }
        // The reader could not use this block (or it is a later copy of a
        // number the reader never reaches): its text goes back unchanged.
        write_block_text(o, b.text);
    }
    if (other) clear_map(*other);
    return true;
}

std::string level_file_text(const Level& lv, const std::vector<const Map*>& maps) {
    std::string text;
    Out o{text};
    write_level_part(o, lv, static_cast<int32_t>(maps.size()));
    for (size_t n = 0; n < maps.size(); ++n)
        if (maps[n]) write_map_block(o, *maps[n], static_cast<int>(n + 1));
    return text;
}

int write_level(const std::string& path) {
    // Every map that comes from the level file is read before anything is
    // written, and the file is only replaced once the new one is complete.
    std::string text;
    if (!format_level(text)) {
        error_box("unable to save map: the level file is there but cannot be read", path);
        return 1;
    }
    std::string reason;
    if (!save_file_replacing(resolve_data_path(path), text, &reason)) {
        // Say why, in the system's words, so a full disk or a read-only file
        // can be put right.
        error_box("unable to save map: " + reason, path);
        return 1;
    }
    show_saved_notice(path);
    return 0;
}
