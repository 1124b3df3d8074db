#include "hud/hud.h"

#include <algorithm>

#include "actors/player.h"
#include "records/game_status.h"
#include "records/resources.h"
#include "hud/banners.h"
#include "shell/input.h"
#include "map/map_draw.h"
#include "shell/platform.h"
#include "support/blend.h"

float hud_slide_left = 0;
float hud_slide_sides = 0;
float hud_slide_left_speed = 0;
float hud_slide_sides_speed = 0;
int hud_slide_left_delay = 0;
int hud_slide_sides_delay = 0;

namespace {

constexpr float SLIDE_SPEED = 10.0f;
constexpr float SLIDE_DECELERATION = 0.155f;
constexpr int HEARTS_DELAY = 12;
constexpr int SIDES_DELAY = 21;

constexpr int COUNTER_TEXT_SIZE = 14;
constexpr int STAIR_STEP = 15;        // each key row starts this much further right
constexpr int SMALL_COUNT_NUDGE = 4;  // icons of one-digit counts sit this much further right
constexpr int ROW_HEIGHT = 17;

void slide(float& offset, float& speed, int& delay) {
    if (delay > 0) {
        delay -= 1;
        return;
    }
    speed = std::max(0.0f, speed - SLIDE_DECELERATION);
    offset = std::max(0.0f, offset - speed);
    // The deceleration runs the speed out a couple of pixels short of the
    // edge; once it has, the panel settles in place.
    if (speed == 0.0f) offset = 0.0f;
}

// Panel backgrounds darken what is behind them by half. The blender is set
// for every panel: the anti-aliased counter texts between panels set their
// own, and a panel must never be drawn with whatever the last text left.
constexpr int PANEL_SHADE = 127;

void background(BITMAP* image, int x, int y) {
    if (!image) return;
    if (own_frame_drawing && multiply_sprite16(image, draw_buffer, x, y, PANEL_SHADE)) return;
    set_multiply_blender(255, 255, 255, PANEL_SHADE);
    draw_trans_sprite(draw_buffer, image, x, y);
}

void icon(BITMAP* image, int x, int y) {
    if (image) draw_tile(image, draw_buffer, x, y);
}

int icon_width(BITMAP* icon) { return icon ? icon->w : 0; }

void counter_text(int x, int y, int count) {
    print_outlined_centre(x, y, hud_font, COUNTER_TEXT_SIZE, makecol(255, 255, 255), "x%d", count);
}

// One row of the staircase: background, icon and "x%d" count, from left x.
void counter_row(int x, int bg_y, int icon_y, int text_y, BITMAP* picture, int count) {
    background(stat_bground_image, x + 256, bg_y);
    icon(picture, x + 260 + (count < 10 ? SMALL_COUNT_NUDGE : 0), icon_y);
    counter_text(icon_width(picture) + x + 274, text_y, count);
}

}  // namespace

void hud_test_keys() {
    if (key_down(KEY_9_PAD)) add_gold_key();
    if (key_down(KEY_3_PAD)) use_gold_key();
    if (key_down(KEY_7_PAD)) add_silver_key();
    if (key_down(KEY_1_PAD)) use_silver_key();
}

void draw_hud() {
    // Hearts bar, cut at the pixel the health reaches.
    const int l = -static_cast<int>(hud_slide_left);
    background(stat_bground_hearts_image, l + 70, 9);
    if (stat_hearts_image && player.max_health > 0) {
        const int full = stat_hearts_image->w;
        const int w = std::min(full, static_cast<int>(full * player.health / player.max_health));
        if (w > 0 && !(own_frame_drawing && sprite_copy16(stat_hearts_image, draw_buffer, l + 73, 9, w)))
            masked_blit(stat_hearts_image, draw_buffer, 0, 0, l + 73, 9, w, stat_hearts_image->h);
    }

    // Lives.
    const int s = -static_cast<int>(hud_slide_sides);
    background(stat_bground_image, s + 12, 10);
    icon(life_icon_image, s + 16 + (game.lives < 10 ? SMALL_COUNT_NUDGE : 0), 7);
    counter_text(icon_width(life_icon_image) + s + 30, 9, game.lives);

    // The staircase on the right: the stack moves left for each key row.
    int r = static_cast<int>(hud_slide_sides);
    const bool gold = player.gold_keys >= 1;
    const bool silver = player.silver_keys >= 1;
    if (gold) r -= STAIR_STEP;
    if (silver) r -= STAIR_STEP;
    counter_row(r, 10, 11, 9, small_jewel_image(), game.jewels);
    const int r2 = r + STAIR_STEP;
    if (gold) counter_row(r2, 27, 24, 26, key_image(), player.gold_keys);
    if (silver) {
        const int r3 = gold ? r2 + STAIR_STEP : r + STAIR_STEP;
        const int b = gold ? 2 * ROW_HEIGHT : ROW_HEIGHT;
        counter_row(r3, b + 10, b + 7, b + 9, silver_key_image(), player.silver_keys);
    }
}

void reset_hud_slide() {
    hud_slide_left = SCREEN_WIDTH;
    hud_slide_sides = SCREEN_WIDTH;
    hud_slide_left_speed = SLIDE_SPEED;
    hud_slide_sides_speed = SLIDE_SPEED;
    hud_slide_left_delay = HEARTS_DELAY;
    hud_slide_sides_delay = SIDES_DELAY;
}

void update_hud_slide() {
    slide(hud_slide_left, hud_slide_left_speed, hud_slide_left_delay);
    slide(hud_slide_sides, hud_slide_sides_speed, hud_slide_sides_delay);
}
