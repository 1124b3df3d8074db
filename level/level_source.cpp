// The level compiler: reads a source and its looks line by line into a
// LevelSource, then lays out every map's grids into the .lv2 text.
#include "level/level_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/save_file.h"
#include "support/utf8.h"

namespace {

// Grid positions become pixel positions through cell_size, and max_width and max_height bound a
// grid in cells.
constexpr int cell_size = 16;
constexpr int max_width = 400;
constexpr int max_height = 300;
// The player's body size, used to stand a spawn point on the floor of its cell and centre it
// across the cell.
constexpr int player_width = 14;
constexpr int player_height = 37;
// The camera's view in pixels; camera_for centres this view on a spot and keeps it inside the map.
constexpr int camera_view_w = 320;
constexpr int camera_view_h = 240;

// Boundary codes (what a cell does), by the words a legend uses.
struct NamedCode {
    const char* word;
    int code;
};
// A word here sets the cell's code to this number as it stands. parse_glyph_tokens tries these
// before numbered_codes, so "zone reset" is read here and never as zone plus a number; a numbered
// word adds its number to its base, so "lever 7" gives 200007.
constexpr NamedCode plain_codes[] = {
    {"solid", 11}, {"top", 1}, {"ladder", 17}, {"deadly", 18}, {"breakable", 19}, {"goal", 100}, {"zone reset", 99999},
};
// Codes that carry a number: word N gives base + N.
constexpr NamedCode numbered_codes[] = {
    {"door", 800000}, {"lever", 200000}, {"block", 300000}, {"trigger", 400000}, {"zone", 100000},
};

// Enemy bears the grid can place, with their body sizes (the game's enemy
// table holds the same numbers): the bear stands on the floor under its cell,
// centred in it.
struct EnemyShape {
    const char* name;
    int width, height;
};
// compile places a bear's top-left corner from these sizes: a yellow bear (14 x 28) in cell (2, 4)
// gets x = 16*2 + (16-14)/2 = 33 and y = 16*5 - 1 - 28 = 51, so its lowest pixel row is the cell's
// last one.
constexpr EnemyShape enemy_shapes[] = {
    {"yellow bear", 14, 28},
    {"red bear", 12, 24},
    {"blue bear", 12, 35},
};

// Item words a legend accepts after "item "; the name goes into [power_ups] as written.
constexpr const char* item_names[] = {"heart",         "key",         "silver_key", "small_jewel",
                                      "medium_jewel",  "large_jewel", "gun",        "turbo_jump",
                                      "running_shoes", "one_up",      "diamond"};

// Door types a door line may name; "exit only" is the one type compile lets through without an
// arrive cell.
constexpr const char* door_types[] = {"normal",          "locked",        "unlocked",        "locked silver",
                                      "unlocked silver", "locked secret", "unlocked secret", "exit only"};

// A place in the source: the path as it was reached and a line counted from 1, with 0 for faults
// about a whole file.
struct Where {
    std::string file;
    int line = 0;
};

// A fault in the source. Reading goes on with the next line after most
// faults, so one run names them all; after a fault in a map's header the
// lines that follow could not be placed, and reading stops.
struct SourceFault {
    Where at;
    std::string what;
    // Set only by fail_and_stop; Reader::note ends the whole read when it sees it.
    bool stops_reading = false;
};

// Both throw. read_file catches faults line by line and hands them to Reader::note, while a fault
// thrown in compile ends compiling at once.
[[noreturn]] void fail(const Where& at, const std::string& what) { throw SourceFault{at, what, false}; }
[[noreturn]] void fail_and_stop(const Where& at, const std::string& what) { throw SourceFault{at, what, true}; }

// A fault quotes the source, which may be anything: control bytes and
// broken UTF-8 are shown as '?', and a line of thousands of characters is
// cut short, so the message stays one readable line.
constexpr size_t FAULT_TEXT_MAX = 240;

// The text is "file:line: what"; after printable_utf8, any control byte left is replaced. A long
// text is cut at a character start: if byte 240 lies inside a character, cut steps back over
// continuation bytes (10xxxxxx) to that character's first byte before "..." is added.
std::string fault_text(const SourceFault& f) {
    std::string text = printable_utf8(f.at.file + ":" + std::to_string(f.at.line) + ": " + f.what);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    if (text.size() > FAULT_TEXT_MAX) {
        size_t cut = FAULT_TEXT_MAX;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    return text;
}

// Strips spaces, tabs and carriage returns from both ends; an all-blank string gives "".
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Each piece is trimmed. getline yields no piece after a final separator, so "a|" gives one piece
// and "" gives none, which is why callers test for an empty result.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(trim(part));
    return out;
}

// A shorter s compares unequal, so no bounds test is needed.
bool starts_with(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// A whole number that fits an int; anything else (letters, "99999999999") is refused.
bool parse_int(const std::string& s, int& out) {
    if (s.empty()) return false;
    // errno is cleared first because strtol sets it only on overflow.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // end must reach the terminator, so "12x" fails. The range test matters where long is wider
    // than int, so "3000000000" fails there too. strtol itself takes leading blanks and a sign, so
    // " +5" gives 5.
    if (*end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// What one grid character stands for.
struct Glyph {
    std::string tile[3];  // picture file names of layers 1 to 3, empty for none
    // Stays 0 unless a word sets it; a later word in the same legend line replaces an earlier one.
    int code = 0;
    std::string enemy;  // enemy kind name
    std::string item;   // item kind name
    bool spawn = false;
    // arrive 0 counts as no arrival, since compile tests this value for truth.
    int arrive = 0;  // the door whose travellers land here
    Where defined;
};

// The picture's img line first, then each further | part of the source line unchanged.
struct Background {
    std::vector<std::string> lines;  // the lines of a [background N] section
};

// The level holds one Look, and each map gets a copy of it at its [map N] header. A map's own
// legend lines, backgrounds and extras change only that copy.
struct Look {
    std::map<char, Glyph> legend;
    std::vector<Background> backgrounds;
    std::vector<std::string> params;      // extra map [params] lines (bg color, ...)
    std::vector<std::string> tile_extra;  // destructable / switch pictures
};

// Written out as a [camera N] section, its lines unchanged.
struct Zone {
    int number = 0;
    std::vector<std::string> lines;
};

// The numbers are kept as given and written to a [ramp N] section without conversion.
struct RampDef {
    int number = 0, bottom_x = 0, bottom_y = 0, top_x = 0, top_y = 0;
};

struct MapSource {
    int number = 0;
    Where at;
    std::string title;
    Look look;  // the level's look plus this map's own legend lines
    // Set when the map first gives or clears backgrounds, so its first background line drops those
    // copied from the level instead of adding to them.
    bool own_backgrounds = false;
    std::vector<std::string> params;
    std::vector<Zone> zones;
    std::vector<RampDef> ramps;
    // rows and row_at stay paired, one Where per grid row, so a fault about a cell can name its
    // line; compile drops trailing blank rows from both together.
    std::vector<std::string> rows;
    std::vector<Where> row_at;
};

struct DoorSource {
    int number = 0;
    Where at;
    std::string type;
    int to_map = -1;  // -1: not given (exit-only doors need none)
    // The door line's | parts other than the type and "to map", written into [door N] unchanged.
    std::vector<std::string> lines;
};

// The tracks of the game's music a look may name (data/music/NAME.wav.tune).
const char* const MUSIC_TRACKS[] = {"meadow", "cave", "castle"};

struct LevelSource {
    std::string title = "Untitled Level";
    std::string music;                // the look's track, or the level's own
    std::vector<std::string> params;  // time lines
    Look look;
    std::vector<DoorSource> doors;
    // Each already formatted as a [switch N] block ready for output.
    std::vector<std::string> switches;
    std::vector<MapSource> maps;
};

void parse_glyph_tokens(const Where& at, const std::string& text, Glyph& g) {
    for (const std::string& token : split(text, ',')) {
        if (token.empty()) continue;
        bool matched = false;
        for (int layer = 0; layer < 3 && !matched; ++layer) {
            const std::string key = "l" + std::to_string(layer + 1) + " ";
            if (starts_with(token, key)) {
                g.tile[layer] = trim(token.substr(key.size()));
                matched = true;
            }
        }
        if (matched) continue;
        for (const NamedCode& c : plain_codes)
            if (token == c.word) {
                g.code = c.code;
                matched = true;
            }
        if (matched) continue;
        for (const NamedCode& c : numbered_codes) {
            const std::string key = std::string(c.word) + " ";
            int n = 0;
            // A word such as "door x" fails parse_int here and falls through to the unknown-word
            // fault at the end.
            if (starts_with(token, key) && parse_int(trim(token.substr(key.size())), n)) {
                // The cap keeps base + n inside its base's block: door 99998 gives 899998.
                if (n < 0 || n > 99998) fail(at, "number out of range in \"" + token + "\"");
                g.code = c.code + n;
                matched = true;
            }
        }
        if (matched) continue;
        int n = 0;
        // code N takes any int, with no range check.
        if (starts_with(token, "code ") && parse_int(trim(token.substr(5)), n)) {
            g.code = n;
        } else if (starts_with(token, "arrive ") && parse_int(trim(token.substr(7)), n)) {
            g.arrive = n;
        } else if (token == "spawn") {
            g.spawn = true;
        } else if (starts_with(token, "enemy ")) {
            g.enemy = trim(token.substr(6));
            bool known = false;
            for (const EnemyShape& e : enemy_shapes) known = known || g.enemy == e.name;
            if (!known) fail(at, "unknown enemy \"" + g.enemy + "\"");
        } else if (starts_with(token, "item ")) {
            g.item = trim(token.substr(5));
            bool known = false;
            for (const char* name : item_names) known = known || g.item == name;
            if (!known) fail(at, "unknown item \"" + g.item + "\"");
        } else {
            fail(at, "unknown legend word \"" + token + "\"");
        }
    }
}

// "C = words" (C one character; "space" names the blank).
void parse_legend_line(const Where& at, const std::string& line, Look& look) {
    // The key is whatever comes before the first " = "; a later line for the same key replaces the
    // whole glyph, not only some of its words.
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) fail(at, "a legend line reads \"C = words, ...\"");
    const std::string key = line.substr(0, eq);
    char c;
    if (key.size() == 1)
        c = key[0];
    else if (key == "space")
        c = ' ';
    else
        fail(at, "a legend key is one character, not \"" + key + "\"");
    Glyph g;
    g.defined = at;
    parse_glyph_tokens(at, line.substr(eq + 3), g);
    look.legend[c] = g;
}

// "background: picture.bmp | key: value | loop x | ..."
Background parse_background(const Where& at, const std::string& text) {
    std::vector<std::string> parts = split(text, '|');
    if (parts.empty() || parts[0].empty()) fail(at, "a background names its picture first");
    Background b;
    // The picture name is quoted and later parts pass through: "sky.bmp | loop x" gives img:
    // "sky.bmp" then loop x.
    b.lines.push_back("img: \"" + parts[0] + "\"");
    for (size_t i = 1; i < parts.size(); ++i) b.lines.push_back(parts[i]);
    return b;
}

// So many faults mean the file is not a level source at all: the first ones
// are enough to see that.
constexpr size_t MAX_FAULTS = 20;
// Looks include looks; a chain deeper than this goes round in a circle (the
// same file spelt "a.look", "./a.look", "././a.look" ...).
constexpr int MAX_INCLUDE_DEPTH = 8;
// As many maps as the level checker reads.
constexpr int MAX_MAPS = 99;

// Reading stops: a fault that leaves the rest unplaceable, or too many.
struct StopReading {};

// Holds one read's state across all included files: read_text fetches each file's text, level
// gathers what is read, included records each path opened as spelt, and faults collects messages.
struct Reader {
    const SourceFileReader& read_text;
    LevelSource level;
    std::set<std::string> included;
    std::vector<std::string> faults;

    void read_file(const std::string& path, bool is_look, int depth);
    // Records a fault, then throws StopReading once MAX_FAULTS is reached, after adding one line
    // that says so, or when the fault stops reading; otherwise reading resumes at the next line.
    void note(const SourceFault& f) {
        faults.push_back(fault_text(f));
        if (faults.size() >= MAX_FAULTS) {
            faults.push_back(f.at.file + ":" + std::to_string(f.at.line) + ": " + std::to_string(MAX_FAULTS) +
                             " faults; the rest of the source is not read");
            throw StopReading{};
        }
        if (f.stops_reading) throw StopReading{};
    }
};

// Walks one file line by line with a small section state: grid lines are taken raw, legend lines
// build glyphs, and every other line is matched by its leading words.
void Reader::read_file(const std::string& path, bool is_look, int depth) {
    Where at{path, 0};
    if (depth > MAX_INCLUDE_DEPTH)
        fail(at, "looks include each other more than " + std::to_string(MAX_INCLUDE_DEPTH) + " deep");
    std::string text;
    if (!read_text(path, text)) fail(at, "cannot open the file");
    // The test is on the path string as spelt.
    if (!included.insert(path).second) fail(at, "included twice");
    enum class Section { top, map, legend, grid } section = Section::top;
    MapSource* map = nullptr;
    std::string raw;
    std::istringstream in(text);
    while (std::getline(in, raw)) {
        ++at.line;
        // Lines ending in CR LF read the same as lines ending in LF.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        try {
            if (section == Section::grid) {
                // A line starting with '[' ends the grid and falls through to be read as an
                // ordinary line, so it can be the next [map N] header; a grid row therefore cannot
                // start with '['.
                if (!raw.empty() && raw[0] == '[') {
                    section = Section::top;
                } else {
                    // An empty line is a row of empty cells; empty rows after
                    // the last row that holds something are dropped below.
                    map->rows.push_back(raw);
                    map->row_at.push_back(at);
                    continue;
                }
            }
            const std::string line = trim(raw);
            // In a legend, "# = ..." defines '#'; anywhere else '#' starts a comment.
            const bool legend_line = section == Section::legend && line.size() >= 4 &&
                                     (line.compare(1, 3, " = ") == 0 || starts_with(line, "space = "));
            // Blank lines and comments are skipped in every section but the grid, whose lines were
            // taken above.
            if (line.empty() || (line[0] == '#' && !legend_line)) continue;
            int n = 0;
            if (starts_with(line, "[map ") && line.back() == ']') {
                if (is_look) fail_and_stop(at, "a look file holds no maps");
                // "[map 2]" gives the text between "[map " and "]", here 2.
                if (!parse_int(line.substr(5, line.size() - 6), n) || n < 1)
                    fail_and_stop(at, "a map header reads [map N], N from 1");
                // Only the next number in turn is accepted, so [map 2] must follow [map 1]; a
                // wrong header stops reading, since its grid would land in the wrong map.
                if (static_cast<int>(level.maps.size()) + 1 != n)
                    fail_and_stop(at, "maps are numbered 1, 2, 3 ... in order");
                if (n > MAX_MAPS) fail_and_stop(at, "a level holds at most " + std::to_string(MAX_MAPS) + " maps");
                level.maps.emplace_back();
                // map is set again after each emplace_back, so it always points at the newest
                // element.
                map = &level.maps.back();
                map->number = n;
                map->at = at;
                // The map starts from the level's look and title as they stand now; level lines
                // read later cannot change them, because with a map open those lines go to the map
                // or are refused.
                map->look = level.look;
                map->title = level.title;
                section = Section::map;
                continue;
            }
            if (line == "legend:") {
                section = Section::legend;
                continue;
            }
            if (line == "grid:") {
                if (!map) fail_and_stop(at, "a grid belongs to a [map N]");
                section = Section::grid;
                continue;
            }
            if (section == Section::legend) {
                if (legend_line) {
                    parse_legend_line(at, line, map ? map->look : level.look);
                    continue;
                }
                // A line that is not a legend line ends the legend and is read below as a map line
                // or a top line.
                section = map ? Section::map : Section::top;
            }
            // With a map open, look lines change only that map's copy.
            Look& look = map ? map->look : level.look;
            if (starts_with(line, "include ")) {
                if (map) fail(at, "include the look before the first map");
                // Included files are found beside the file that includes them.
                std::string name = trim(line.substr(8));
                const size_t slash = path.find_last_of('/');
                // A relative name is joined to the including file's folder: "levels/a.src"
                // including "b.look" reads "levels/b.look"; an absolute name, or any name under a
                // path without a slash, is kept as written.
                if (slash != std::string::npos && !name.empty() && name[0] != '/')
                    name = path.substr(0, slash + 1) + name;
                read_file(name, true, depth + 1);
            } else if (starts_with(line, "title: ")) {
                if (map)
                    map->title = line.substr(7);
                else
                    level.title = line.substr(7);
            } else if (starts_with(line, "background: ")) {
                if (map && !map->own_backgrounds) {
                    map->look.backgrounds.clear();
                    map->own_backgrounds = true;
                }
                look.backgrounds.push_back(parse_background(at, line.substr(12)));
            } else if (line == "no backgrounds") {
                look.backgrounds.clear();
                if (map) map->own_backgrounds = true;
            } else if (starts_with(line, "bg color: ")) {
                // Any earlier bg color line is removed, so the last one given wins.
                look.params.erase(std::remove_if(look.params.begin(), look.params.end(),
                                                 [](const std::string& p) { return starts_with(p, "bg color: "); }),
                                  look.params.end());
                look.params.push_back(line);
            } else if (starts_with(line, "destructable") || starts_with(line, "switch: ")) {
                look.tile_extra.push_back(line);
            } else if (starts_with(line, "music: ")) {
                // The music goes with the look: the whole level plays one track.
                if (map) fail(at, "the music is the level's: give \"music: \" before the first map");
                const std::string name = trim(line.substr(7));
                bool known = false;
                for (const char* track : MUSIC_TRACKS) known = known || name == track;
                if (!known) fail(at, "music \"" + name + "\" is not one of meadow, cave, castle");
                level.music = name;
            } else if (is_look) {
                fail(at, "a look file holds legend, backgrounds, bg color, music and block pictures only");
            } else if (!map && (starts_with(line, "gold time: ") || starts_with(line, "silver time: ") ||
                                starts_with(line, "bronze time: ") || starts_with(line, "time limit: "))) {
                level.params.push_back(line);
            } else if (!map && starts_with(line, "switch ")) {
                // "switch N: on|off"
                const size_t colon = line.find(':');
                // The number lies between "switch " and the first colon: "switch 3: on" gives a
                // [switch 3] block holding on.
                if (colon == std::string::npos || !parse_int(trim(line.substr(7, colon - 7)), n))
                    fail(at, "a switch line reads \"switch N: on\" or \"switch N: off\"");
                const std::string state = trim(line.substr(colon + 1));
                if (state != "on" && state != "off") fail(at, "a switch is on or off");
                level.switches.push_back("[switch " + std::to_string(n) + "]\n" + state + "\n");
            } else if (!map && starts_with(line, "door ")) {
                // "door N: type | to map M | solution: ... | key: value"
                const size_t colon = line.find(':');
                DoorSource d;
                d.at = at;
                if (colon == std::string::npos || !parse_int(trim(line.substr(5, colon - 5)), d.number) ||
                    d.number < 1 || d.number > 999)
                    fail(at, "a door line reads \"door N: type | to map M\", N from 1 to 999");
                std::vector<std::string> parts = split(line.substr(colon + 1), '|');
                // The first part is the type; an empty remainder leaves the type empty, which the
                // type check below refuses.
                d.type = parts.empty() ? "" : parts[0];
                bool known = false;
                for (const char* t : door_types) known = known || d.type == t;
                if (!known) fail(at, "unknown door type \"" + d.type + "\"");
                for (size_t i = 1; i < parts.size(); ++i) {
                    if (starts_with(parts[i], "to map ")) {
                        if (!parse_int(trim(parts[i].substr(7)), d.to_map)) fail(at, "\"to map M\" needs a number");
                    } else {
                        d.lines.push_back(parts[i]);
                    }
                }
                // Door numbers are unique across the level, since compile ties cells and arrivals
                // to a door by number alone.
                for (const DoorSource& other : level.doors)
                    if (other.number == d.number) fail(at, "door " + std::to_string(d.number) + " is given twice");
                level.doors.push_back(d);
            } else if (map && starts_with(line, "zone ")) {
                // "zone N: lock y: 0 | max x: 800"
                const size_t colon = line.find(':');
                Zone z;
                if (colon == std::string::npos || !parse_int(trim(line.substr(5, colon - 5)), z.number))
                    fail(at, "a zone line reads \"zone N: key: value | ...\"");
                z.lines = split(line.substr(colon + 1), '|');
                map->zones.push_back(z);
            } else if (map && starts_with(line, "ramp ")) {
                // "ramp N: bottom_x bottom_y top_x top_y" (cells)
                const size_t colon = line.find(':');
                RampDef r;
                // nums is read only when a colon was found; the four numbers are taken by stream
                // extraction, so text after them is ignored.
                std::istringstream nums(colon == std::string::npos ? "" : line.substr(colon + 1));
                if (colon == std::string::npos || !parse_int(trim(line.substr(5, colon - 5)), r.number) ||
                    !(nums >> r.bottom_x >> r.bottom_y >> r.top_x >> r.top_y))
                    fail(at, "a ramp line reads \"ramp N: bottom_x bottom_y top_x top_y\" in cells");
                map->ramps.push_back(r);
            } else if (map && (starts_with(line, "camera ") || starts_with(line, "time limit: "))) {
                // Kept verbatim for the map's [params]; a line starting "camera start" also keeps
                // compile from working out a start of its own.
                map->params.push_back(line);
            } else {
                fail(at, "not understood: \"" + line + "\"");
            }
        } catch (const SourceFault& f) {
            note(f);
        }
    }
}

// One [enemies] or [power_ups] line, whose text starts with the map number it belongs to.
struct Placed {
    int map = 0;
    std::string text;
};

// Cell (3, 5) gives x = 16*3 + (16-14)/2 = 49 and y = 16*6 - 1 - 37 = 58, so the player's lowest
// pixel row is the cell's last.
std::string fmt_spawn_x(int cx) { return std::to_string(cell_size * cx + (cell_size - player_width) / 2); }
std::string fmt_spawn_y(int cy) { return std::to_string(cell_size * (cy + 1) - 1 - player_height); }

// Centres the view on pixel, then clamps it into the map: pixel 48 in a 640-pixel map gives 48 -
// 160 = -112, so 0; pixel 600 gives 440, over 640 - 320, so 320. A map narrower than the view also
// ends at 0.
int camera_for(int pixel, int view, int map_pixels) {
    int c = pixel - view / 2;
    if (c > map_pixels - view) c = map_pixels - view;
    if (c < 0) c = 0;
    return c;
}

// Lays out each map into its own block while gathering enemies, items, door homes and arrival
// cells across all maps. It then writes the level header, doors, switches, enemies and items, with
// the map blocks last.
std::string compile(LevelSource& level) {
    std::ostringstream out;
    struct Arrival {
        int map = 0, cx = 0, cy = 0;
    };
    std::map<int, Arrival> arrivals;
    std::map<int, int> door_map;  // door number -> map holding its cells
    std::vector<Placed> enemies, items;
    std::vector<std::string> blocks;
    std::vector<int> widths, heights;

    for (MapSource& m : level.maps) {
        // Trailing blank rows are dropped here, so blank lines between a grid and the next section
        // add no rows.
        while (!m.rows.empty() && trim(m.rows.back()).empty()) {
            m.rows.pop_back();
            m.row_at.pop_back();
        }
        if (m.rows.empty()) fail(m.at, "map " + std::to_string(m.number) + " has no grid");
        const int height = static_cast<int>(m.rows.size());
        int width = 0;
        // The widest row sets the width; shorter rows read as spaces past their end.
        for (const std::string& r : m.rows) width = std::max(width, static_cast<int>(r.size()));
        if (width > max_width || height > max_height) fail(m.at, "the grid is larger than 400 x 300 cells");
        widths.push_back(width);
        heights.push_back(height);
        // Tile numbers: one per picture, in order of first use in the legend.
        std::map<std::string, int> tile_numbers;
        std::vector<std::string> tile_order;
        std::vector<std::vector<int>> layers[3], boundary;
        for (auto& l : layers) l.assign(height, std::vector<int>(width, 0));
        boundary.assign(height, std::vector<int>(width, 0));
        int spawn_cx = -1, spawn_cy = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const char c = x < static_cast<int>(m.rows[y].size()) ? m.rows[y][x] : ' ';
                auto it = m.look.legend.find(c);
                if (it == m.look.legend.end()) {
                    // A space or '.' missing from the legend is an empty cell, all layers 0 and
                    // code 0; a legend entry for either takes precedence.
                    if (c == ' ' || c == '.') continue;
                    Where at = m.row_at[y];
                    fail(at, std::string("column ") + std::to_string(x) + ": '" + c + "' is not in the legend");
                }
                const Glyph& g = it->second;
                for (int l = 0; l < 3; ++l) {
                    if (g.tile[l].empty()) continue;
                    // Numbers count from 1 within each map, 0 meaning no picture; the size is read
                    // before the emplace, so the first new picture gets 1, the next 2, and a
                    // picture met again keeps its number.
                    auto [t, added] = tile_numbers.emplace(g.tile[l], static_cast<int>(tile_numbers.size()) + 1);
                    if (added) tile_order.push_back(g.tile[l]);
                    layers[l][y][x] = t->second;
                }
                boundary[y][x] = g.code;
                // The first map found holding a door's cells becomes that door's home.
                if (g.code >= 800000 && g.code <= 899999) door_map.emplace(g.code - 800000, m.number);
                if (g.spawn) {
                    if (spawn_cx >= 0) fail(m.row_at[y], "a map has one spawn");
                    spawn_cx = x;
                    spawn_cy = y;
                }
                if (g.arrive) {
                    // arrivals is shared by all maps, so one arrive number may appear in one cell
                    // of the whole level.
                    if (arrivals.count(g.arrive))
                        fail(m.row_at[y], "door " + std::to_string(g.arrive) + " lands in two places");
                    arrivals[g.arrive] = {m.number, x, y};
                }
                if (!g.enemy.empty()) {
                    for (const EnemyShape& e : enemy_shapes) {
                        if (g.enemy != e.name) continue;
                        const int ex = cell_size * x + (cell_size - e.width) / 2;
                        const int ey = cell_size * (y + 1) - 1 - e.height;
                        // A yellow bear in map 1 at cell (2, 4) gives the line "1 yellow bear
                        // (33,51)".
                        enemies.push_back({m.number, std::to_string(m.number) + " " + e.name + " (" +
                                                         std::to_string(ex) + "," + std::to_string(ey) + ")"});
                    }
                }
                if (!g.item.empty()) {
                    // Items sit at the cell's centre: cell (2, 4) gives (40, 72).
                    const int ix = cell_size * x + cell_size / 2;
                    const int iy = cell_size * y + cell_size / 2;
                    items.push_back({m.number, std::to_string(m.number) + " " + g.item + " (" + std::to_string(ix) +
                                                   "," + std::to_string(iy) + ")"});
                }
            }
        }
        if (spawn_cx < 0) fail(m.at, "map " + std::to_string(m.number) + " has no spawn cell");

        std::ostringstream b;
        b << "[////////////////]\n[////////////////]\n\n";
        b << "[map " << m.number << "]\n[params]\n";
        b << "title: " << m.title << "\n";
        b << "height: " << height << "\nwidth: " << width << "\n";
        b << "spawn x: " << fmt_spawn_x(spawn_cx) << "\nspawn y: " << fmt_spawn_y(spawn_cy) << "\n";
        bool camera_start_given = false;
        // A given "camera start" line replaces both worked-out start lines.
        for (const std::string& p : m.params) camera_start_given = camera_start_given || starts_with(p, "camera start");
        if (!camera_start_given) {
            b << "camera start x: " << camera_for(cell_size * spawn_cx, camera_view_w, cell_size * width) << "\n";
            b << "camera start y: " << camera_for(cell_size * spawn_cy, camera_view_h, cell_size * height) << "\n";
        }
        // The look's params come first, then the map's own lines.
        for (const std::string& p : m.look.params) b << p << "\n";
        for (const std::string& p : m.params) b << p << "\n";
        b << "\n[tile_index]\n";
        for (const std::string& t : tile_order) b << tile_numbers[t] << " \"" << t << "\"\n";
        for (const std::string& t : m.look.tile_extra) b << t << "\n";
        b << "\n";
        for (size_t i = 0; i < m.look.backgrounds.size(); ++i) {
            b << "[background " << i + 1 << "]\n";
            for (const std::string& l : m.look.backgrounds[i].lines) b << l << "\n";
            b << "\n";
        }
        for (const Zone& z : m.zones) {
            b << "[camera " << z.number << "]\n";
            for (const std::string& l : z.lines) b << l << "\n";
            b << "\n";
        }
        for (const RampDef& r : m.ramps) {
            b << "[ramp " << r.number << "]\nbottom x: " << r.bottom_x << "\nbottom y: " << r.bottom_y
              << "\ntop x: " << r.top_x << "\ntop y: " << r.top_y << "\n\n";
        }
        const char* names[] = {"[layer1]", "[layer2]", "[layer3]"};
        for (int l = 0; l < 3; ++l) {
            b << names[l] << "\n";
            for (int y = 0; y < height; ++y) {
                // Each layer is written as rows of space-separated tile numbers, one row per grid
                // row.
                for (int x = 0; x < width; ++x) b << (x ? " " : "") << layers[l][y][x];
                b << "\n";
            }
            b << "\n";
        }
        b << "[boundrys]\n";
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) b << (x ? " " : "") << boundary[y][x];
            b << "\n";
        }
        b << "\n";
        blocks.push_back(b.str());
    }

    out << "// Pawbrawl level, made by the level compiler from its source; edit the source\n//\n";
    out << "[params]\ntitle: " << level.title << "\n";
    for (const std::string& p : level.params) out << p << "\n";
    out << "number of maps: " << level.maps.size() << "\nlevelshot: \"none\"\n";
    if (!level.music.empty()) out << "music: " << level.music << "\n";
    out << "\n";
    // Every declared door must have cells in some grid, or compiling ends here.
    for (const DoorSource& d : level.doors) {
        auto home = door_map.find(d.number);
        if (home == door_map.end()) fail(d.at, "door " + std::to_string(d.number) + " has no cells in any grid");
        out << "[door " << d.number << "]\ntype: " << d.type << "\n";
        int to_map = d.to_map;
        // Without an arrival cell, a keeps cx -1, which selects the fixed spawn and camera values
        // below.
        Arrival a{home->second, -1, -1};
        auto arrival = arrivals.find(d.number);
        if (arrival != arrivals.end()) {
            a = arrival->second;
            if (to_map == -1) to_map = a.map;
            if (to_map != a.map)
                fail(d.at, "door " + std::to_string(d.number) + " leads to map " + std::to_string(to_map) +
                               " but lands in map " + std::to_string(a.map));
        } else if (d.type != "exit only") {
            fail(d.at, "door " + std::to_string(d.number) + " has no \"arrive " + std::to_string(d.number) + "\" cell");
        }
        if (to_map == -1) to_map = home->second;
        // A door leading to its own map is written as new map 0: door 3 with cells in map 1 and
        // arrive 3 in map 2 writes 2, while arrive 3 in map 1 writes 0.
        out << "new map: " << (to_map == home->second ? 0 : to_map) << "\n";
        if (a.cx >= 0) {
            // Maps are numbered 1, 2, 3 ... in order, so a.map - 1 indexes the sizes gathered map
            // by map.
            const int w = widths[a.map - 1], h = heights[a.map - 1];
            out << "spawn x: " << fmt_spawn_x(a.cx) << "\nspawn y: " << fmt_spawn_y(a.cy) << "\n";
            out << "camera start x: " << camera_for(cell_size * a.cx, camera_view_w, cell_size * w) << "\n";
            out << "camera start y: " << camera_for(cell_size * a.cy, camera_view_h, cell_size * h) << "\n";
        } else {
            out << "spawn x: 0\nspawn y: 0\ncamera start x: -1\ncamera start y: -1\n";
        }
        for (const std::string& l : d.lines) out << l << "\n";
        out << "\n";
    }
    for (const std::string& s : level.switches) out << s << "\n";
    out << "[enemies]\n\n";
    for (const Placed& e : enemies) out << e.text << "\n";
    out << "\n[power_ups]\n\n";
    for (const Placed& i : items) out << i.text << "\n";
    out << "\n";
    for (const std::string& b : blocks) out << b;
    return out.str();
}

}  // namespace

bool read_source_file(const std::string& path, std::string& text) {
    struct stat st;
    // A folder opens as a stream on some systems and reads as nothing.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The whole file is read as bytes, keeping CR characters for read_file to strip; any failure
    // returns false and leaves text as it was.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) return false;
    text = all.str();
    return true;
}

// Reads first, and compiles only when reading gave no faults and found a map; files_read lists
// every file opened, in the set's sorted order, even when faults followed.
CompiledLevel compile_level_source(const std::string& path, const SourceFileReader& read) {
    CompiledLevel out;
    // The reader starts with an empty level, no files and no faults.
    Reader reader{read, {}, {}, {}};
    try {
        reader.read_file(path, false, 0);
    } catch (const SourceFault& f) {
        reader.faults.push_back(fault_text(f));  // the source itself cannot be read
    } catch (const StopReading&) {
    }
    out.files_read.assign(reader.included.begin(), reader.included.end());
    out.faults = std::move(reader.faults);
    if (!out.faults.empty()) return out;
    if (reader.level.maps.empty()) {
        out.faults.push_back(path + ":0: the level has no [map 1]");
        return out;
    }
    try {
        out.text = compile(reader.level);
    } catch (const SourceFault& f) {
        out.faults.push_back(fault_text(f));
    }
    return out;
}

namespace {

// The same file, however it is spelt (an OUTPUT that does not exist yet is
// no file that was read).
bool same_file(const std::string& a, const std::string& b) {
    // Equal strings match at once; otherwise both paths must stat and share device and inode, so
    // another spelling or a hard link of the same file matches too.
    if (a == b) return true;
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

// Returns 0 when the level is written, 1 when the source has faults, and 2 when a file cannot be
// read or written or the output names a file the source was read from.
int compile_level_command(const std::string& source, const std::string& output) {
    std::string ignored;
    // Checking the top file first gives it exit 2 and a plain message, not a listed source fault.
    if (!read_source_file(source, ignored)) {
        std::fprintf(stderr, "%s: cannot be read\n", source.c_str());
        return 2;
    }
    const CompiledLevel compiled = compile_level_source(source);
    // This runs before the fault report, so naming any file the source was read from as the output
    // gives exit 2 whatever the source holds.
    for (const std::string& file : compiled.files_read) {
        if (same_file(file, output)) {
            std::fprintf(stderr, "%s: is the source \"%s\" itself; give the level file another name\n", output.c_str(),
                         file.c_str());
            return 2;
        }
    }
    if (!compiled.faults.empty()) {
        for (const std::string& f : compiled.faults) std::fprintf(stderr, "%s\n", f.c_str());
        return 1;
    }
    std::string reason;
    if (!save_file_replacing(output, compiled.text, &reason)) {
        // reason carries the text that save_file_replacing left for the failure.
        std::fprintf(stderr, "%s: cannot be written: %s\n", output.c_str(), reason.c_str());
        return 2;
    }
    return 0;
}
