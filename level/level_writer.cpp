#include "level/level_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <algorithm>
#include <vector>

#include "game/game_status.h"
#include "level/error_box.h"
#include "level/level.h"
#include "level/level_files.h"
#include "level/line_reader.h"
#include "level/map.h"
#include "support/save_file.h"
#include "shell/platform.h"
#include "shell/waits.h"

namespace {

constexpr int VALUES_PER_LINE = 10;
constexpr std::string_view TERMINATOR = "[////////////////]";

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

void write_level_part(Out& o, const Level& lv, int32_t map_count) {
    o.line("//.lv2 file for Pawbrawl, made with the Pawbrawl map editor");
    o.line("// https://pawbrawl.example/levels");
    o.line("// questions and new levels: levels@pawbrawl.example");
    o.line();

    o.line("[params]");
    o.key_text("title: ", lv.title);
    o.key_u32("time limit: ", lv.time_limit);
    o.key_u32("gold time: ", lv.gold_time);
    o.key_u32("silver time: ", lv.silver_time);
    o.key_u32("bronze time: ", lv.bronze_time);
    o.key_int("number of maps: ", map_count);
    o.key_quoted("levelshot: ", lv.levelshot);
    o.line();

    for (const Door& d : lv.doors) {
        o.numbered_header("door", d.number);
        o.key_int("new map: ", d.new_map);
        o.key_int("spawn x: ", d.spawn_x);
        o.key_int("spawn y: ", d.spawn_y);
        o.key_float("camera start x: ", d.camera_start_x);
        o.key_float("camera start y: ", d.camera_start_y);
        o.key_float("camera lock x: ", d.camera_lock_x);
        o.key_float("camera lock y: ", d.camera_lock_y);
        o.key_float("camera max x: ", d.camera_max_x);
        o.key_float("camera max y: ", d.camera_max_y);
        o.key_float("camera min x: ", d.camera_min_x);
        o.key_float("camera min y: ", d.camera_min_y);
        if (const char* type = door_type_text(d.type)) o.line(type);
        switch (d.solution) {
            case SOLUTION_NONE: break;
            case SOLUTION_KILL_BEARS: o.line("solution: kill bears"); break;
            case SOLUTION_COLLECT_JEWELS: o.line("solution: collect jewels"); break;
            case SOLUTION_TRIGGER_ALL: o.line("solution: trigger all"); break;
            case SOLUTION_TRIGGER_ORDERED: o.line("solution: trigger ordered"); break;
            default:
                // Any other code reads back as the same number through one of the counted forms.
                if (d.solution >= SOLUTION_CHAIN_BASE)
                    o.key_int("solution: chain of ", int64_t(d.solution) - SOLUTION_CHAIN_BASE);
                else
                    o.key_int("solution: fer of ", int64_t(d.solution) - SOLUTION_FER_BASE);
                break;
        }
        o.line();
    }

    for (const Switch& sw : lv.switches) {
        o.numbered_header("switch", sw.number);
        o.line(sw.on ? "on" : "off");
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

template <typename Value>
void write_grid(Out& o, const Map& m, std::string_view header, Value value) {
    o.line(header);
    int count = 0;
    char buf[16];
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            auto r = std::to_chars(buf, buf + sizeof buf, value(m.cells[x][y]));
            *r.ptr++ = ' ';
            o.s.append(buf, r.ptr);
            if (++count % VALUES_PER_LINE == 0) o.s.append(EOL);
        }
}

void write_map_block(Out& o, const Map& m, int number) {
    o.line(TERMINATOR);
    o.line(TERMINATOR);
    o.line();
    o.numbered_header("map", number);
    o.line();

    o.line("[params]");
    o.key_text("title: ", m.title);
    o.key_int("height: ", m.height);
    o.key_int("width: ", m.width);
    o.key_u32("time limit: ", m.time_limit);
    o.key_int("spawn x: ", m.spawn_x);
    o.key_int("spawn y: ", m.spawn_y);
    o.key_int("camera start x: ", m.camera_start_x);
    o.key_int("camera start y: ", m.camera_start_y);
    o.key_float("camera lock x: ", m.camera_lock_x);
    o.key_float("camera lock y: ", m.camera_lock_y);
    o.key_float("camera max x: ", m.camera_max_x);
    o.key_float("camera max y: ", m.camera_max_y);
    o.key_float("camera min x: ", m.camera_min_x);
    o.key_float("camera min y: ", m.camera_min_y);
    int r, g, b;
    bg_color_parts(m, r, g, b);
    o.s.append("bg color: ");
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
    o.key_quoted("destructable: ", without_tile_folder(m.destructible_image));
    o.key_quoted("destructable shard 1: ", without_tile_folder(m.shard_images[0]));
    o.key_quoted("destructable shard 2: ", without_tile_folder(m.shard_images[1]));
    o.key_quoted("destructable shard 3: ", without_tile_folder(m.shard_images[2]));
    o.key_quoted("switch: ", without_tile_folder(m.switch_image));
    o.line();

    for (const Ramp& ramp : m.ramps) {
        o.numbered_header("ramp", ramp.number);
        o.key_int("bottom x: ", ramp.bottom_x);
        o.key_int("bottom y: ", ramp.bottom_y);
        o.key_int("top x: ", ramp.top_x);
        o.key_int("top y: ", ramp.top_y);
        o.line();
    }

    for (const CameraZone& z : m.camera_zones) {
        o.numbered_header("camera", z.number);
        o.key_float("x: ", z.x);
        o.key_float("y: ", z.y);
        o.key_float("lock x: ", z.lock_x);
        o.key_float("lock y: ", z.lock_y);
        o.key_float("max x: ", z.max_x);
        o.key_float("max y: ", z.max_y);
        o.key_float("min x: ", z.min_x);
        o.key_float("min y: ", z.min_y);
        o.line();
    }

    for (const Background& bg : m.backgrounds) {
        o.numbered_header("background", bg.number);
        o.key_quoted("img: ", bg.name);
        o.line(bg.loop_x ? "loop x" : "don't loop x");
        o.line(bg.loop_y ? "loop y" : "don't loop y");
        o.key_int("x offset: ", bg.x_offset);
        o.key_int("y offset: ", bg.y_offset);
        o.key_float("x speed: ", bg.x_speed);
        o.key_float("y speed: ", bg.y_speed);
        o.key_float("rate: ", bg.rate);
        o.line();
    }

    write_grid(o, m, "[layer1]", [](const Cell& c) { return c.layer1; });
    o.line().line();
    write_grid(o, m, "[layer2]", [](const Cell& c) { return c.layer2; });
    o.line().line();
    write_grid(o, m, "[layer3]", [](const Cell& c) { return c.layer3; });
    o.line().line();
    write_grid(o, m, "[boundrys]", [](const Cell& c) { return static_cast<uint32_t>(c.boundary); });
    o.line().line();
    write_grid(o, m, "[environment]", [](const Cell& c) { return c.environment; });
    o.line();
}

// A map block kept as the file had it, after the writer's own separator.
void write_block_text(Out& o, std::string_view text) {
    o.line(TERMINATOR);
    o.line(TERMINATOR);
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
        if (header || line.starts_with(TERMINATOR)) close_block(start);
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
    const std::vector<MapBlockPlan> plan = plan_map_blocks(file_text, level.current_map, level_path);

    // A level without a "number of maps" still plays its map 1, and says so once saved.
    Out o{out};
    write_level_part(o, level, std::max(level.map_count, level.current_map));

    std::unique_ptr<Map> other;
    for (const MapBlockPlan& b : plan) {
        if (b.source == MapBlockSource::in_play) {
            write_map_block(o, current_map, b.number);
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
