#include "game/frame.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "actors/camera.h"
#include "actors/player_draw.h"
#include "records/game_status.h"
#include "game/ghosts.h"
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

// A background copy by its opaque runs when it has them (the see-through
// stretches are skipped, the rest moved whole), else masked pixel by pixel.
void copy_at(BITMAP* image, const OpaqueRuns* runs, int x, int y) {
    if (!(runs && own_frame_drawing && runs_copy16(image, *runs, draw_buffer, x, y)))
        masked_copy(image, draw_buffer, x, y);
}

// Every copy of a background that shows on the screen.
void draw_background_copies(BITMAP* image, const OpaqueRuns* runs, int x, int y, float rate, bool loop_x,
                            bool loop_y);

int colour_of(int32_t rgb) { return makecol((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Where the copies of a background go on the screen: the first at
// (first_x, first_y), then every image width (height) up to last_x (last_y).
struct Placement {
    int first_x, first_y, last_x, last_y;
};

Placement place_background(BITMAP* image, int x, int y, float rate, bool loop_x, bool loop_y) {
    Placement p;
    p.first_x = x - static_cast<int>(view_x * rate);
    p.first_y = y - static_cast<int>(view_y * rate);
    if (loop_x) p.first_x = wrap_start(p.first_x, image->w);
    if (loop_y) p.first_y = wrap_start(p.first_y, image->h);
    p.last_x = loop_x ? SCREEN_WIDTH : p.first_x + 1;
    p.last_y = loop_y ? SCREEN_HEIGHT : p.first_y + 1;
    return p;
}

Placement place(const Background& bg) {
    return place_background(bg.image, static_cast<int>(bg.scroll_x) + bg.x_offset,
                            static_cast<int>(bg.scroll_y) + bg.y_offset, bg.rate, bg.loop_x, bg.loop_y);
}

// Screen rows one row of frame buffer each: 1 where a background's solid
// row runs right across the screen, so nothing drawn there before it shows.
using ScreenRows = std::array<uint8_t, SCREEN_HEIGHT>;

void mark_solid_rows(const Background& bg, ScreenRows& hidden) {
    BITMAP* image = bg.image;
    if (!image || !bg.loop_x || image->w <= 0 || image->h <= 0 ||
        bg.solid_rows.size() != static_cast<size_t>(image->h))
        return;
    const Placement p = place(bg);
    for (int cy = p.first_y; cy < p.last_y; cy += image->h)
        for (int r = 0; r < image->h; ++r)
            if (bg.solid_rows[static_cast<size_t>(r)] && cy + r >= 0 && cy + r < SCREEN_HEIGHT) hidden[cy + r] = 1;
}

// Calls draw(top, bottom) for each run of rows that `hidden` leaves, with
// the frame's clipping kept to the run.
template <typename Draw>
void for_each_open_run(const ScreenRows& hidden, Draw draw) {
    BITMAP* b = draw_buffer;
    const int cl = b->cl, ct = b->ct, cr = b->cr, cb = b->cb;
    for (int y = std::max(0, ct); y < std::min(SCREEN_HEIGHT, cb);) {
        if (hidden[y]) {
            ++y;
            continue;
        }
        int end = y;
        while (end < std::min(SCREEN_HEIGHT, cb) && !hidden[end]) ++end;
        set_clip_rect(b, cl, y, cr - 1, end - 1);
        draw(y, end);
        y = end;
    }
    set_clip_rect(b, cl, ct, cr - 1, cb - 1);
}

// The map's colour, then the backgrounds back to front. Rows a later
// background's solid rows cover are left out of everything under them:
// the colour, and the backgrounds before it.
void draw_sky_and_backgrounds() {
    const std::vector<Background>& backgrounds = current_map.backgrounds;
    const bool shown = game.show_background;
    // hidden_from[i]: the rows the backgrounds after the i-th cover.
    static std::vector<ScreenRows> hidden_from;
    hidden_from.resize(backgrounds.size() + 1);
    hidden_from[backgrounds.size()].fill(0);
    for (size_t i = backgrounds.size(); i-- > 0;) {
        hidden_from[i] = hidden_from[i + 1];
        if (shown && own_frame_drawing) mark_solid_rows(backgrounds[i], hidden_from[i]);
    }
    for_each_open_run(hidden_from[0], [](int top, int bottom) {
        rectfill(draw_buffer, 0, top, SCREEN_WIDTH - 1, bottom - 1, current_map.bg_color);
    });
    if (!shown) return;
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        const Background& bg = backgrounds[i];
        if (!bg.image) continue;
        for_each_open_run(hidden_from[i + 1], [&bg](int, int) {
            draw_background_copies(bg.image, &bg.opaque_runs, static_cast<int>(bg.scroll_x) + bg.x_offset,
                                   static_cast<int>(bg.scroll_y) + bg.y_offset, bg.rate, bg.loop_x, bg.loop_y);
        });
    }
}

// Everything of the world between the back layers and the player.
void draw_world() {
    draw_sky_and_backgrounds();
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
    draw_ghost();
    draw_player();
}

void draw_play_overlays() {
    if (game.debug_mode) draw_player_debug();
    draw_layer(3);
    draw_shards();
    draw_pickup_popups();
    draw_ghost_marker();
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

namespace {

void draw_background_copies(BITMAP* image, const OpaqueRuns* runs, int x, int y, float rate, bool loop_x,
                            bool loop_y) {
    if (!image || !draw_buffer || image->w <= 0 || image->h <= 0) return;
    const Placement p = place_background(image, x, y, rate, loop_x, loop_y);
    for (int cx = p.first_x; cx < p.last_x; cx += image->w) {
        for (int cy = p.first_y; cy < p.last_y; cy += image->h) copy_at(image, runs, cx, cy);
    }
}

}  // namespace

void draw_background(BITMAP* image, int x, int y, float rate, bool loop_x, bool loop_y) {
    draw_background_copies(image, nullptr, x, y, rate, loop_x, loop_y);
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
