#include "game/frame.h"

#include "actors/camera.h"
#include "actors/player_draw.h"
#include "records/game_status.h"
#include "game/menus.h"
#include "records/resources.h"
#include "game/results.h"
#include "gameplay/doors.h"
#include "gameplay/enemies.h"
#include "gameplay/items.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "gameplay/triggers.h"
#include "hud/banners.h"
#include "hud/hud.h"
#include "level/map.h"
#include "map/debug_overlay.h"
#include "map/editor.h"
#include "map/map_draw.h"
#include "map/tiles.h"
#include "shell/platform.h"
#include "support/text_wrap.h"

namespace {

constexpr int MESSAGE_BOTTOM_GAP = 10;
// The message line keeps this far from the frame's sides and wraps onto at
// most this many lines, growing upwards.
constexpr int MESSAGE_SIDE_MARGIN = 4;
constexpr int MESSAGE_MAX_LINES = 3;
constexpr int TITLE_IMAGE_Y = 2;

FONT* or_default(FONT* f) { return f ? f : font; }

// Brings a copy's start into (-size, 0], so the first copy covers the edge.
int wrap_start(int start, int size) {
    start %= size;
    if (start > 0) start -= size;
    return start;
}

void copy_at(BITMAP* image, int x, int y) { masked_copy(image, draw_buffer, x, y); }

int colour_of(int32_t rgb) { return makecol((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void draw_backgrounds() {
    for (const Background& bg : current_map.backgrounds) {
        if (!bg.image) continue;
        draw_background(bg.image, static_cast<int>(bg.scroll_x) + bg.x_offset,
                        static_cast<int>(bg.scroll_y) + bg.y_offset, bg.rate, bg.loop_x, bg.loop_y);
    }
}

// Everything of the world between the back layers and the player.
void draw_world() {
    clear_to_color(draw_buffer, current_map.bg_color);
    if (game.show_background) draw_backgrounds();
    draw_layer(1);
    draw_layer(2);
    draw_doors();
    draw_triggers();
    draw_enemies();
    draw_splat_marks();
    draw_blood();
    draw_items();
    draw_bullets();
    draw_sparkles();
    draw_orbiting_keys();
    draw_player();
}

void draw_play_overlays() {
    if (game.debug_mode) draw_player_debug();
    draw_layer(3);
    draw_shards();
    draw_pickup_popups();
    if (!game.edit_mode && !game.debug_mode) {
        draw_hud();
        draw_banners();
        draw_state_banners();
        draw_count_popups();
    }
    if (game.debug_mode) draw_debug_overlay();
    if (game.edit_mode) draw_editor();
}

void draw_title_screen() {
    draw_layer(3);
    if (title_image) draw_sprite(draw_buffer, title_image, SCREEN_WIDTH / 2 - title_image->w / 2, TITLE_IMAGE_Y);
    draw_title_menu();
}

}  // namespace

void draw_background(BITMAP* image, int x, int y, float rate, bool loop_x, bool loop_y) {
    if (!image || !draw_buffer || image->w <= 0 || image->h <= 0) return;
    int sx = x - static_cast<int>(view_x * rate);
    int sy = y - static_cast<int>(view_y * rate);
    if (loop_x) sx = wrap_start(sx, image->w);
    if (loop_y) sy = wrap_start(sy, image->h);
    const int last_x = loop_x ? SCREEN_WIDTH : sx + 1;
    const int last_y = loop_y ? SCREEN_HEIGHT : sy + 1;
    for (int cx = sx; cx < last_x; cx += image->w) {
        for (int cy = sy; cy < last_y; cy += image->h) copy_at(image, cx, cy);
    }
}

std::vector<std::string> message_lines(const std::string& text) {
    FONT* f = or_default(message_font);
    return wrap_text(
        text, SCREEN_WIDTH - 2 * MESSAGE_SIDE_MARGIN, [f](const std::string& s) { return text_length(f, s.c_str()); },
        MESSAGE_MAX_LINES);
}

void draw_message_line() {
    if (game.message_timer < 1) return;
    FONT* f = or_default(message_font);
    const std::vector<std::string> lines = message_lines(game.message_text);
    const int h = text_height(f);
    int y = SCREEN_HEIGHT - h - MESSAGE_BOTTOM_GAP - static_cast<int>(lines.size() - 1) * h;
    for (const std::string& line : lines) {
        textout_centre_ex(draw_buffer, f, line.c_str(), SCREEN_WIDTH / 2, y, colour_of(game.message_colour), -1);
        y += h;
    }
}

void draw_frame() {
    if (!draw_buffer) return;
    draw_world();
    if (game.state != STATE_TITLE) {
        draw_play_overlays();
    } else {
        draw_title_screen();
    }
    draw_message_line();
    if (game.state == STATE_PAUSED) draw_pause_menu();
    draw_results();
}
