#include "map/tiles.h"

#include <algorithm>

#include "records/game_status.h"
#include "records/resources.h"
#include "records/sounds.h"
#include "level/level.h"
#include "level/map.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "support/bmp_check.h"
#include "support/bmp_reader.h"
#include "support/safe_path.h"
#include "support/ttf.h"
#include "support/utf8.h"

TileSet tile_set;
bool player_lever_latch = false;

namespace {

// Which edges each of the codes 0 to 19 makes solid.
struct EdgeSet {
    bool top, right, bottom, left;
};
constexpr EdgeSet EDGE_TABLE[20] = {
    {false, false, false, false},  // 0 nothing
    {true, false, false, false},   // 1 top
    {false, true, false, false},   // 2 right
    {false, false, true, false},   // 3 bottom
    {false, false, false, true},   // 4 left
    {true, true, false, false},    // 5 top, right
    {false, true, true, false},    // 6 right, bottom
    {false, false, true, true},    // 7 bottom, left
    {true, false, false, true},    // 8 top, left
    {true, false, true, false},    // 9 top, bottom
    {false, true, false, true},    // 10 left, right
    {true, true, true, true},      // 11 all four
    {false, false, false, false},  // 12 no edge
    {false, true, true, true},     // 13 right, bottom, left
    {true, false, true, true},     // 14 top, bottom, left
    {true, true, false, true},     // 15 top, right, left
    {true, true, true, false},     // 16 top, right, bottom
    {false, false, false, false},  // 17 ladder
    {false, false, false, false},  // 18 deadly
    {true, true, true, true},      // 19 destructible block
};

// Levers, triggers (their whole range) and switch blocks of a switch that is
// on are solid on every side.
bool solid_all_round(int32_t code) {
    if (code >= LEVER_BASE && code <= LEVER_LAST) return true;
    if (code >= TRIGGER_BASE && code <= TRIGGER_SOLID_LAST) return true;
    if (code >= SWITCH_BLOCK_BASE && code <= SWITCH_BLOCK_LAST) return switch_state(code - SWITCH_BLOCK_BASE);
    return false;
}

const EdgeSet* edges_of(int32_t code) {
    if (code >= 0 && code < static_cast<int32_t>(std::size(EDGE_TABLE))) return &EDGE_TABLE[code];
    return nullptr;
}

constexpr const char* LEVER_ON_SIGN = "images/on.gif";
constexpr const char* LEVER_OFF_SIGN = "images/off.gif";
constexpr const char* LEVER_ON_PICTURE = "images/switch_on.gif";
constexpr const char* LEVER_OFF_PICTURE = "images/switch_off.gif";
constexpr int LEVER_PICTURE_Y = 8;
constexpr int SWITCH_NUMBER_SIZE = 12;
constexpr int SWITCH_NUMBER_RISE = 14;  // the number's top stands this far above the bottom

int colour_for(BITMAP* bmp, int r, int g, int b) { return makecol_depth(bitmap_color_depth(bmp), r, g, b); }

BITMAP* blank_copy_size(BITMAP* like, int w, int h) {
    BITMAP* bmp = create_bitmap_ex(bitmap_color_depth(like), w, h);
    if (bmp) clear_to_color(bmp, bitmap_mask_color(bmp));
    return bmp;
}

BITMAP* copy_of(BITMAP* source) {
    BITMAP* bmp = create_bitmap_ex(bitmap_color_depth(source), source->w, source->h);
    if (bmp) blit(source, bmp, 0, 0, 0, 0, source->w, source->h);
    return bmp;
}

// The switch number in white with a one-pixel grey outline.
void write_switch_number(BITMAP* bmp, int number) {
    if (!hud_font || !bmp) return;
    ttf_set_size(hud_font, SWITCH_NUMBER_SIZE);
    int x = bmp->w / 2 + ((number == 7 || number == 9) ? 1 : 0);
    int y = bmp->h - SWITCH_NUMBER_RISE;
    int grey = colour_for(bmp, 128, 128, 128);
    int white = colour_for(bmp, 255, 255, 255);
    ttf_print_centre(bmp, hud_font, x + 1, y, grey, "%d", number);
    ttf_print_centre(bmp, hud_font, x - 1, y, grey, "%d", number);
    ttf_print_centre(bmp, hud_font, x, y + 1, grey, "%d", number);
    ttf_print_centre(bmp, hud_font, x, y - 1, grey, "%d", number);
    ttf_print_centre(bmp, hud_font, x, y, white, "%d", number);
}

BITMAP* make_lever(BITMAP* switch_picture, BITMAP* sign, BITMAP* lever) {
    BITMAP* bmp = blank_copy_size(switch_picture, switch_picture->w, switch_picture->h + LEVER_RAISE);
    if (!bmp) return nullptr;
    draw_sprite(bmp, switch_picture, 0, LEVER_RAISE);
    draw_sprite(bmp, sign, (bmp->w - sign->w) / 2, 0);
    draw_sprite(bmp, lever, 0, LEVER_PICTURE_Y);
    return bmp;
}

void release(BITMAP*& bmp) {
    if (bmp) destroy_bitmap(bmp);
    bmp = nullptr;
}

// Tile, block and switch names come from level files: each may only lead to
// a picture inside the tile folder. A refused name is told once, naming the
// level, the map and the entry, and the picture is then missing.
SafePath checked_tile_name(const std::string& name, const std::string& entry) {
    SafePath checked = safe_path(TILE_FOLDER, name);
    if (!checked.ok)
        show_alert("level \"" + printable_utf8(game.current_level_name) + "\", map " +
                   std::to_string(level.current_map) + ", " + entry + " \"" + printable_utf8(name) +
                   "\" refused: " + checked.reason);
    return checked;
}

// The map keeps block and switch pictures as the tile folder followed by the
// level's name for them.
SafePath checked_map_image(const std::string& stored, const std::string& entry) {
    std::string_view folder = TILE_FOLDER;
    std::string name = stored.starts_with(folder) ? stored.substr(folder.size()) : stored;
    return checked_tile_name(name, entry);
}

BITMAP* load_block_image(const std::string& stored, const std::string& entry) {
    SafePath checked = checked_map_image(stored, entry);
    return checked.ok ? load_image(checked.path) : nullptr;
}

// load_bitmap of a full path once its header passed the check; `problem`
// tells why a picture was refused (empty when it was only missing).
BITMAP* load_checked(const std::string& full_path, std::string& problem) {
    problem = picture_file_problem(full_path);
    return problem.empty() ? load_picture(full_path) : nullptr;
}

// The switch pictures are found beside the executable as Allegro names it.
BITMAP* load_switch_picture(const std::string& path) {
    std::string problem;
    BITMAP* picture = load_checked(resolve_data_path_from_exe_name(path), problem);
    if (!problem.empty()) show_alert("\"" + printable_utf8(path) + "\": " + problem);
    return picture;
}

void free_tiles() {
    for (TileImage& t : tile_set.tiles)
        if (t.owned && t.image) destroy_bitmap(t.image);
    tile_set.tiles.clear();
    tile_set.picture_slot.clear();
}

void free_blocks() {
    release(tile_set.destructible);
    for (BITMAP*& s : tile_set.shards) release(s);
}

void free_all_switch_graphics() {
    for (SwitchGraphics& g : tile_set.switches) free_switch_graphics(g);
}

void build_switch_graphics(const std::string& switch_path) {
    free_all_switch_graphics();
    // A refused name has been told already; the level goes on without
    // switch pictures rather than ending the game.
    SafePath checked = checked_map_image(switch_path, "switch picture");
    if (!checked.ok) return;
    BITMAP* picture = load_switch_picture(checked.path);
    BITMAP* on_sign = load_switch_picture(LEVER_ON_SIGN);
    BITMAP* off_sign = load_switch_picture(LEVER_OFF_SIGN);
    BITMAP* lever_on = load_switch_picture(LEVER_ON_PICTURE);
    BITMAP* lever_off = load_switch_picture(LEVER_OFF_PICTURE);
    bool complete = picture && on_sign && off_sign && lever_on && lever_off;
    for (int n = 1; complete && n <= SWITCH_GRAPHICS_COUNT; ++n) {
        SwitchGraphics g = make_switch_graphics(picture, on_sign, off_sign, lever_on, lever_off, n);
        tile_set.switches[n - 1] = g;
        if (!g.lever_on || !g.lever_off || !g.block_solid || !g.block_ghost) complete = false;
    }
    for (BITMAP* b : {picture, on_sign, off_sign, lever_on, lever_off})
        if (b) destroy_bitmap(b);
    if (!complete) {
        // Without the switch pictures the level cannot be shown as made.
        free_all_switch_graphics();
        show_alert("BAM!");
        quit_requested = true;
    }
}

void build_lookup() {
    // As long as the largest tile number, not all 65536: a look sets a few
    // hundred numbers, and the table is built at every map change.
    int largest = 0;
    for (const TileImage& t : tile_set.tiles)
        if (t.number > largest && t.number < 65536) largest = t.number;
    tile_set.picture_slot.assign(static_cast<size_t>(largest) + 1, -1);
    // Walk backwards so the first entry carrying a number wins.
    for (int i = static_cast<int>(tile_set.tiles.size()) - 1; i >= 0; --i) {
        int number = tile_set.tiles[i].number;
        if (number > 0 && number < 65536) tile_set.picture_slot[number] = i;
    }
}

}  // namespace

int32_t boundary_at(int x, int y) {
    int cx = x / TILE_SIZE;
    int cy = y / TILE_SIZE;
    if (cx < 0 || cy < 0 || cx >= GRID_COLUMNS || cy >= GRID_ROWS) return 0;
    return current_map.cells[cx][cy].boundary;
}

bool solid_top(int32_t code) {
    const EdgeSet* e = edges_of(code);
    return e ? e->top : solid_all_round(code);
}
bool solid_bottom(int32_t code) {
    const EdgeSet* e = edges_of(code);
    return e ? e->bottom : solid_all_round(code);
}
bool solid_left(int32_t code) {
    const EdgeSet* e = edges_of(code);
    return e ? e->left : solid_all_round(code);
}
bool solid_right(int32_t code) {
    const EdgeSet* e = edges_of(code);
    return e ? e->right : solid_all_round(code);
}

bool is_lever(int32_t code) { return code >= LEVER_BASE && code <= LEVER_LAST; }
bool is_switch_block(int32_t code) { return code >= SWITCH_BLOCK_BASE && code <= SWITCH_BLOCK_DRAWN_LAST; }
bool is_trigger(int32_t code) { return code >= TRIGGER_BASE && code <= TRIGGER_LAST; }
bool is_door(int32_t code) { return code >= DOOR_BASE && code <= DOOR_LAST; }
bool is_camera_zone(int32_t code) { return code >= CAMERA_ZONE_BASE && code <= CAMERA_ZONE_LAST; }

bool switch_state(int number) {
    for (const Switch& s : level.switches)
        if (s.number == number) return s.on;
    return false;
}

void toggle_switch(int number) {
    for (Switch& s : level.switches)
        if (s.number == number) {
            s.on = !s.on;
            return;
        }
}

SwitchGraphics make_switch_graphics(BITMAP* switch_picture, BITMAP* on_sign, BITMAP* off_sign, BITMAP* lever_on,
                                    BITMAP* lever_off, int number) {
    SwitchGraphics g;
    if (!switch_picture || !on_sign || !off_sign || !lever_on || !lever_off) return g;
    g.lever_on = make_lever(switch_picture, on_sign, lever_on);
    g.lever_off = make_lever(switch_picture, off_sign, lever_off);
    g.block_solid = copy_of(switch_picture);
    g.block_ghost = copy_of(switch_picture);
    if (g.block_ghost) {
        int mask = bitmap_mask_color(g.block_ghost);
        for (int y = 0; y < g.block_ghost->h; ++y)
            for (int x = y % 2; x < g.block_ghost->w; x += 2) putpixel(g.block_ghost, x, y, mask);
    }
    for (BITMAP* b : {g.lever_on, g.lever_off, g.block_solid, g.block_ghost}) write_switch_number(b, number);
    return g;
}

void free_switch_graphics(SwitchGraphics& g) {
    release(g.lever_on);
    release(g.lever_off);
    release(g.block_solid);
    release(g.block_ghost);
}

void show_tile_error(const std::string& file) {
    framed_box("unable to load graphic", MESSAGE_HEADLINE_RGB, "\"" + printable_utf8(file) + "\"");
}

void rebuild_tile_set() {
    free_tiles();

    free_blocks();
    tile_set.destructible = load_block_image(current_map.destructible_image, "destructable picture");
    for (int i = 0; i < 3; ++i)
        tile_set.shards[i] = load_block_image(current_map.shard_images[i], "shard " + std::to_string(i + 1));

    if (!current_map.switch_image.empty()) build_switch_graphics(current_map.switch_image);

    for (const TileIndexEntry& entry : current_map.tile_index) {
        TileImage t;
        t.number = entry.number;
        SafePath checked = checked_tile_name(entry.file, "tile " + std::to_string(entry.number));
        std::string problem;
        t.image = checked.ok ? load_checked(resolve_data_path(checked.path), problem) : nullptr;
        t.owned = t.image != nullptr;
        if (!t.image) {
            if (!problem.empty())
                show_alert("\"" + printable_utf8(checked.path) + "\": " + problem);
            else if (checked.ok)
                show_tile_error(entry.file);
            t.image = datafile_bitmap;
        }
        tile_set.tiles.push_back(t);
    }
    build_lookup();
}

void free_tile_set() {
    free_tiles();
    free_blocks();
    free_all_switch_graphics();
}

BITMAP* tile_picture(uint16_t code) {
    if (code >= tile_set.picture_slot.size()) return datafile_bitmap;
    int slot = tile_set.picture_slot[code];
    return slot >= 0 ? tile_set.tiles[slot].image : datafile_bitmap;
}

void update_player_levers(int centre_x, int centre_y) {
    int32_t upper = boundary_at(centre_x, centre_y + 16);
    int32_t lower = boundary_at(centre_x, centre_y + 32);
    if (!is_lever(upper) && !is_lever(lower)) {
        player_lever_latch = false;
        return;
    }
    if (player_lever_latch) return;
    pop_sound();
    toggle_switch((is_lever(lower) ? lower : upper) - LEVER_BASE);
    player_lever_latch = true;
}
