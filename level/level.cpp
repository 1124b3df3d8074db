/*
 * Reads the level-wide part of a level file's text into a Level record. run takes the text line by
 * line, sets the current Section on each bracketed header and passes lines to content, which sends
 * each one to the handler for that section. Doors and switches are found by number through maps of
 * their 1-based positions, so a repeated header reuses the same record. Enemies, items, doors and
 * switches stop at LEVEL_LIMITS, with one alert per kind. After every line is read, door arrivals
 * far outside any map are pulled in; read_level loads a file, and read_level_text clears the
 * level-wide fields before reading.
 */
#include "level/level.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "level/error_box.h"
#include "level/file_keys.h"
#include "level/level_check.h"
#include "level/line_reader.h"
#include "level/map.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "support/utf8.h"

// The one shared Level record, declared extern in level.h.
Level level;

namespace {

// The block the reader is in. Lines before the first recognised header stay in none, and content
// ignores them.
enum class Section { none, params, door, switches, enemies, power_ups };

// The pixels of the largest map a level may hold.
constexpr int32_t LARGEST_MAP_PIXELS_X = MAP_MAX_WIDTH * 16;
constexpr int32_t LARGEST_MAP_PIXELS_Y = MAP_MAX_HEIGHT * 16;

// Where the number of a [door N] / [switch N] header starts.
constexpr size_t DOOR_NUMBER_AT = 6;
constexpr size_t SWITCH_NUMBER_AT = 8;

// Holds the state of one read. lv and source are references, so both must outlive the reader, as
// they do inside read_level_text.
struct LevelReader {
    LevelReader(Level& target, const std::string& file) : lv(target), source(file) {}

    Level& lv;
    const std::string& source;
    // Each flag makes the alert for its limit appear once per read, however many lines are
    // dropped.
    bool told_enemies = false, told_items = false, told_doors = false, told_switches = false;

    // Whether `list` has room for one more; when not, says so once.
    bool room_for(size_t count, size_t limit, bool& told, const char* what) {
        // With a limit of 1000 doors and 1000 already held, a count of 1000 is not below the
        // limit, so the 1001st door is refused.
        if (count < limit) return true;
        if (!told)
            show_alert(source + " holds more than " + std::to_string(limit) + " " + what + "; the rest are left out");
        told = true;
        return false;
    }
    Section section = Section::none;
    int32_t door_number = 0;
    size_t door_cursor = 0;  // 1-based; 0 = not looked up since the header
    int32_t switch_number = 0;
    size_t switch_cursor = 0;
    // Positions (1-based) by number; the lists start empty and only grow, so
    // a file with thousands of sections still reads in linear time.
    std::unordered_map<int32_t, size_t> door_numbers, switch_numbers;

    // Tests the keys in order and stops at the first match. The [params] header line itself also
    // reaches here, because that header does not skip to the next line.
    void params_line(const Line& line) {
        if (line.starts_with(LEVEL_TITLE_KEY)) {
            lv.title = std::string(line.rest(LEVEL_TITLE_KEY.size()));
            return;
        }
        // Each time key carries a pointer to an int32_t member of Level, so one loop fills
        // whichever time the line names.
        for (const NumberKey<Level>& k : LEVEL_TIME_KEYS)
            if (line.starts_with(k.key)) {
                lv.*k.field = line.int_from(k.key.size());
                return;
            }
        if (line.starts_with(MAP_COUNT_KEY)) {
            lv.map_count = line.int_from(MAP_COUNT_KEY.size());
            return;
        }
        if (line.starts_with(LEVELSHOT_KEY)) lv.levelshot = line.quoted();
        if (line.starts_with(MUSIC_KEY)) lv.music = std::string(line.rest(MUSIC_KEY.size()));
    }

    void door_line(const Line& line) {
        // Only the first content line after a [door N] header looks the number up. A new number
        // past the door limit returns with the cursor still 0, so every later line of that block
        // repeats the lookup and is dropped too.
        if (door_cursor == 0) {
            if (!door_numbers.count(door_number) && !room_for(lv.doors.size(), LEVEL_LIMITS.doors, told_doors, "doors"))
                return;
            // The stored position is the one the door takes when pushed: with 3 doors held, a new
            // number maps to 4, that is lv.doors[3]. An existing number keeps its old position, so
            // a second [door N] block edits the same record.
            auto [it, added] = door_numbers.try_emplace(door_number, lv.doors.size() + 1);
            if (added) {
                Door d;
                d.number = door_number;
                lv.doors.push_back(d);
            }
            door_cursor = it->second;
        }
        Door& d = lv.doors[door_cursor - 1];
        // Each line sets at most one field. The loops run in this order, and the first matching
        // key returns.
        for (const NumberKey<Door>& k : DOOR_NUMBER_KEYS)
            if (line.starts_with(k.key)) {
                d.*k.field = line.int_from(k.key.size());
                return;
            }
        for (const WholeFloatKey<Door>& k : DOOR_CAMERA_KEYS)
            if (line.starts_with(k.key)) {
                d.*k.field = static_cast<float>(line.int_from(k.key.size()));
                return;
            }
        for (const DoorTypeName& k : DOOR_TYPE_KEYS)
            if (line.starts_with(k.text)) {
                d.type = k.type;
                return;
            }
        for (const SolutionKey& k : SOLUTION_KEYS)
            if (line.starts_with(k.key)) {
                d.solution = k.value;
                return;
            }
        // A counted key adds the number after it to its base: with a base of 2000 and 5 after the
        // key, the solution is 2005.
        for (const CountedSolutionKey& k : COUNTED_SOLUTION_KEYS)
            if (line.starts_with(k.key)) {
                // Wraps like the rest of the 32-bit arithmetic for absurd counts.
                d.solution = static_cast<int32_t>(static_cast<uint32_t>(k.base) +
                                                  static_cast<uint32_t>(line.int_from(k.key.size())));
                return;
            }
    }

    void switch_line(const Line& line) {
        // Only the first content line after a [switch N] header is read; once the cursor is set,
        // the rest of the block returns here. Its on state is whether that line starts with
        // SWITCH_ON_TEXT, and a repeated number keeps the state from its first block.
        if (switch_cursor != 0) return;
        if (!switch_numbers.count(switch_number) &&
            !room_for(lv.switches.size(), LEVEL_LIMITS.switches, told_switches, "switches"))
            return;
        auto [it, added] = switch_numbers.try_emplace(switch_number, lv.switches.size() + 1);
        if (added) lv.switches.push_back(Switch{switch_number, line.starts_with(SWITCH_ON_TEXT)});
        switch_cursor = it->second;
    }

    // "2 red bear (320, 96)": map, blank, name, blank, "(" x "," y ")".
    // The name ends two characters before the first "(".
    static bool placement(const Line& line, int32_t& map, std::string_view& name, int32_t& x, int32_t& y) {
        std::string_view v = line.view();
        size_t blank = v.find(' ');
        size_t open = v.find('(');
        if (blank == std::string_view::npos || open == std::string_view::npos) return false;
        size_t name_start = blank + 1;
        // Refuses a line that lacks at least one name character and the blank before "(": in "2
        // (5, 5)" blank is 1 and open is 2, which is below name_start + 2 = 4.
        if (open < name_start + 2) return false;
        // For "2 red bear (320, 96)" blank is 1 and open is 11, so the name is the 8 characters
        // from index 2, "red bear".
        name = v.substr(name_start, open - 1 - name_start);
        // map is read from the start of the line, x from just after "(", and y from just after the
        // first comma, or 0 when the line has none.
        map = read_int(line.text);
        x = read_int(line.text + open + 1);
        size_t comma = v.find(',');
        y = comma == std::string_view::npos ? 0 : read_int(line.text + comma + 1);
        return true;
    }

    // Places of the level-wide part are read before their map: one far
    // outside any map there can be is refused here, whichever map it names,
    // so no sum of pixels made from it can overflow. (Nearer places are the
    // checker's to report, and the game's to play as they are.)
    static bool inside_any_map(int32_t x, int32_t y) { return !place_far_outside(x, y); }
    void refuse_place(std::string_view what, int32_t x, int32_t y) {
        // The name comes from the file and passes through printable_utf8 before it is shown.
        show_alert(source + ": " + printable_utf8(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                   ") is far outside every map (" + std::to_string(LARGEST_MAP_PIXELS_X) + " x " +
                   std::to_string(LARGEST_MAP_PIXELS_Y) + " pixels at most); it is left out");
    }

    // Play leaves the line out; the level checker, when it is listening, names it.
    void unknown(int32_t map, int32_t x, int32_t y, std::string_view name, bool enemy) {
        note_unknown_name(map, x, y, name, enemy);
    }

    void enemy_line(const Line& line) {
        // Needed because the line after an [enemies] header is passed here without the empty-line
        // test that run applies to other lines.
        if (line.empty()) return;
        int32_t map, x, y;
        std::string_view name;
        if (!placement(line, map, name, x, y)) return;
        int32_t kind = enemy_kind_from_name(name.data(), name.size());
        // Kind 0 is a name the game does not know. It is handed to the checker and not stored.
        if (kind == 0) {
            unknown(map, x, y, name, true);
            return;
        }
        // Unknown names and far-away places are tested before the limit, so they neither count
        // toward it nor raise its alert. Power-ups below follow the same order.
        if (!inside_any_map(x, y)) return refuse_place(name, x, y);
        if (!room_for(lv.enemies.size(), LEVEL_LIMITS.enemies, told_enemies, "enemies")) return;
        add_enemy(lv, map, kind, x, y, false);
    }

    void power_up_line(const Line& line) {
        if (line.empty()) return;
        int32_t map, x, y;
        std::string_view name;
        if (!placement(line, map, name, x, y)) return;
        int32_t kind = powerup_kind_from_name(name.data(), name.size());
        if (kind == 0) {
            unknown(map, x, y, name, false);
            return;
        }
        if (!inside_any_map(x, y)) return refuse_place(name, x, y);
        if (!room_for(lv.power_ups.size(), LEVEL_LIMITS.items, told_items, "items")) return;
        // Width, height and active keep their PowerUp defaults; x and y become the centre as
        // floats.
        PowerUp p;
        p.map = map;
        p.x = static_cast<float>(x);
        p.y = static_cast<float>(y);
        p.kind = kind;
        lv.power_ups.push_back(p);
    }

    void content(const Line& line) {
        // Header lines that do not take the next line, and any line before the first header, also
        // arrive here.
        switch (section) {
            case Section::none:
                break;
            case Section::params:
                params_line(line);
                break;
            case Section::door:
                door_line(line);
                break;
            case Section::switches:
                switch_line(line);
                break;
            case Section::enemies:
                enemy_line(line);
                break;
            case Section::power_ups:
                power_up_line(line);
                break;
        }
    }

    void run(std::string_view text) {
        LineReader in(text);
        Line line;
        bool stop = false;
        // The line that starts with SECTION_TERMINATOR is still tested as a header and passed to
        // content; only then does the loop end.
        while (!stop && in.next(line)) {
            if (line.empty()) continue;
            if (line.starts_with(SECTION_TERMINATOR)) stop = true;
            // Headers that take the next line as their first content line.
            bool take_next = false;
            if (line.starts_with("[params]")) {
                section = Section::params;
            } else if (line.starts_with("[door")) {
                section = Section::door;
                door_number = line.int_from(DOOR_NUMBER_AT);
                // Resetting the cursor makes the next content line look up the new number instead
                // of writing to the previous door.
                door_cursor = 0;
                take_next = true;
            } else if (line.starts_with("[switch")) {
                section = Section::switches;
                switch_number = line.int_from(SWITCH_NUMBER_AT);
                switch_cursor = 0;
                take_next = true;
            } else if (line.starts_with("[enemies]")) {
                section = Section::enemies;
                take_next = true;
            } else if (line.starts_with("[power_ups]")) {
                section = Section::power_ups;
                take_next = true;
            }
            // The header line is swapped for the line after it, which reaches content even when it
            // is empty. If the text ends at the header, reading stops.
            if (take_next && !in.next(line)) break;
            content(line);
        }
        // A door's arrival far outside every map is moved to the nearest
        // place inside the largest; passing the door then keeps it inside
        // the map it leads to.
        for (Door& d : lv.doors) {
            if (inside_any_map(d.spawn_x, d.spawn_y)) continue;
            const int32_t x = d.spawn_x, y = d.spawn_y;
            // x is held to 0 .. LARGEST_MAP_PIXELS_X - 1 and y to -PLACE_ROOM_ABOVE_MAP ..
            // LARGEST_MAP_PIXELS_Y - 1, so a spawn_x of 2000000000 becomes LARGEST_MAP_PIXELS_X -
            // 1. The old values stay in x and y for the alert.
            d.spawn_x = std::clamp(x, 0, LARGEST_MAP_PIXELS_X - 1);
            d.spawn_y = std::clamp(y, -PLACE_ROOM_ABOVE_MAP, LARGEST_MAP_PIXELS_Y - 1);
            show_alert(source + ": door " + std::to_string(d.number) + " leads to (" + std::to_string(x) + ", " +
                       std::to_string(y) + "), far outside every map; it leads to (" + std::to_string(d.spawn_x) + ", " +
                       std::to_string(d.spawn_y) + ")");
        }
    }
};

}  // namespace

const char* door_type_text(int32_t type) {
    // Each type appears once in the table, so the text found is that type's only spelling.
    for (const DoorTypeName& k : DOOR_TYPE_KEYS)
        if (k.type == type) return k.text;
    return nullptr;
}

int32_t powerup_kind_from_name(const char* name, size_t n) {
    // Compares the length first and then the bytes, so a name must equal a table entry exactly,
    // not just begin like one. Position i gives kind i + 1: "heart" is 1 and "diamond" is 11, the
    // order of PowerUpKind.
    for (size_t i = 0; i < std::size(POWERUP_NAMES); ++i)
        if (std::strlen(POWERUP_NAMES[i]) == n && std::memcmp(POWERUP_NAMES[i], name, n) == 0)
            return static_cast<int32_t>(i + 1);
    return 0;
}

const char* powerup_kind_name(int32_t kind) {
    // Kinds outside 1 .. table size, such as the 0 returned for an unknown name, give nullptr.
    if (kind < 1 || kind > static_cast<int32_t>(std::size(POWERUP_NAMES))) return nullptr;
    return POWERUP_NAMES[kind - 1];
}

void clear_level(Level& lv) {
    // A default-built Level supplies the values, such as 999999 for each time and "Untitled Level"
    // for the title, so they follow the struct's initialisers.
    Level defaults;
    lv.title = defaults.title;
    lv.music = defaults.music;
    lv.time_limit = defaults.time_limit;
    lv.gold_time = defaults.gold_time;
    lv.silver_time = defaults.silver_time;
    lv.bronze_time = defaults.bronze_time;
    lv.current_map = defaults.current_map;
    lv.map_count = defaults.map_count;
    lv.doors.clear();
    lv.switches.clear();
}

void read_level_text(Level& lv, std::string_view text, const std::string& source) {
    clear_level(lv);
    // The reader is built new for each call, so its door and switch number maps start empty.
    LevelReader reader(lv, source);
    reader.run(text);
}

int read_level(Level& lv, const std::string& path) {
    std::string text;
    if (!read_whole_file(resolve_data_path(path), text)) {
        error_box("unable to load level", path);
        return 1;
    }
    // Messages name the level by its path, quoted and made printable.
    read_level_text(lv, text, "level \"" + printable_utf8(path) + "\"");
    return 0;
}
