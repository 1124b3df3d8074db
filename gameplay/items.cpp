/*
 * Runs items in play each tick. collect_items applies what each touched item of the map in play
 * gives, deactivates it, adds 100 points and pushes a pick-up icon. Jewels and diamonds go to a
 * pending count that count_jewels books in over time. A shine band moves across a span of 1.5
 * screen widths, and jewels under it take one of three shine frames. pickup_popups and glint_x are
 * shared with the drawing and reset by clear_item_effects.
 */
#include "gameplay/items.h"

#include "actors/camera.h"
#include "actors/physics.h"
#include "actors/player.h"
#include "gameplay/stomps.h"
#include "level/level.h"
#include "map/map_draw.h"
#include "records/game_status.h"
#include "records/resources.h"
#include "records/sounds.h"
#include "shell/platform.h"

std::vector<PickupPopup> pickup_popups;
float glint_x = 0;

namespace {

constexpr int ITEM_POINTS = 100;
constexpr float HEART_HEAL = 5.0f;
constexpr int POPUP_TICKS = 40;
constexpr float POPUP_RAISE = 20.0f;
constexpr int POPUP_RISING_UNTIL = 10;  // ticks left while the icon still moves
constexpr int POPUP_GONE_BELOW = -20;
constexpr int POPUP_STACK = 16;  // pixels between icons collected together
constexpr int POPUP_ABOVE_HEAD = 13;
constexpr int JEWELS_PER_LIFE = 100;
constexpr int JEWEL_COUNT_PAUSE = 3;  // one jewel counted every 4 ticks
constexpr float GLINT_STEP = 3.0f;
constexpr float GLINT_SPAN = 1.5f * SCREEN_WIDTH;
constexpr int GLINT_BAND = 20;
// A diamond is worth a pile of jewels: it is counted into the jewel counter
// like a big jewel, so it also brings the next extra life closer.
constexpr int DIAMOND_JEWELS = 25;

bool on_current_map(const PowerUp& item) { return item.map == level.current_map; }

bool player_touches(const PowerUp& item) {
    const int x = to_px(item.x), y = to_px(item.y);
    // The item's box is centred on its position, using integer halves of its width and height.
    return player_overlaps(x - item.width / 2, y - item.height / 2, x + item.width / 2, y + item.height / 2);
}

// What one kind gives; false for a kind that cannot be collected.
bool apply_pickup(int kind) {
    switch (kind) {
        case POWERUP_HEART:
            heart_sound();
            heal(HEART_HEAL);
            break;
        case POWERUP_KEY:
            key_sound();
            add_gold_key();
            break;
        case POWERUP_SILVER_KEY:
            silver_key_sound();
            add_silver_key();
            break;
        case POWERUP_SMALL_JEWEL:
        case POWERUP_MEDIUM_JEWEL:
        case POWERUP_LARGE_JEWEL:
        case POWERUP_DIAMOND:
            // Jewels play no sound here; they are only queued for count_jewels.
            add_pending_jewels(jewel_value(kind));
            break;
        case POWERUP_GUN:
            gun_sound();
            give_gun();
            break;
        case POWERUP_TURBO_JUMP:
            turbo_jump_sound();
            give_turbo_jump();
            break;
        case POWERUP_RUNNING_SHOES:
            shoes_sound();
            give_running_shoes();
            break;
        case POWERUP_ONE_UP:
            one_up_sound();
            add_life();
            break;
        default:
            return false;
    }
    return true;
}

bool shines(int kind) {
    return kind == POWERUP_SMALL_JEWEL || kind == POWERUP_MEDIUM_JEWEL || kind == POWERUP_LARGE_JEWEL ||
           kind == POWERUP_DIAMOND;
}

// The picture of a shining item: shine frame 1, 2 or 3 while the band is over
// it, the plain picture otherwise (also when a shine frame is missing).
BITMAP* shining_image(const PowerUp& item) {
    // The item's x is folded into the band's span, so the band passes once per span of the world.
    // Example: with glint_x 100, a px of 125 misses frame 0 (100..120) and lands in frame 1
    // (120..140), while a px of exactly 120 takes frame 0.
    int px = to_px(item.x);
    while (px > GLINT_SPAN) px -= static_cast<int>(GLINT_SPAN);
    for (int frame = 0; frame < 3; ++frame) {
        const float from = glint_x + GLINT_BAND * frame;
        if (from <= px && px <= from + GLINT_BAND) {
            BITMAP* image = item_shine_images[item.kind][frame];
            return image ? image : item_image(item.kind);
        }
    }
    return item_image(item.kind);
}

}  // namespace

void collect_items() {
    for (PowerUp& item : level.power_ups) {
        if (!item.active || !on_current_map(item) || !player_touches(item)) continue;
        // Kinds that apply_pickup refuses stay active and give no points, so they remain on the
        // map.
        if (!apply_pickup(item.kind)) continue;
        item.active = false;
        add_score(ITEM_POINTS);
        pickup_popups.push_back({item.x, item.y - POPUP_RAISE, POPUP_TICKS, item.kind});
    }
}

void update_pickup_popups() {
    for (PickupPopup& popup : pickup_popups) {
        popup.ticks -= 1;
        // ticks / 6 is integer division: at 39 ticks y changes by 3.4 - 6 = -2.6, at 20 ticks by
        // +0.4, and at 10 ticks by +2.4. Below 10 ticks y stays where it is.
        if (popup.ticks >= POPUP_RISING_UNTIL) popup.y += 3.4f - popup.ticks / 6;
    }
    // Only the last icon is checked, so at most one icon is removed per tick.
    if (!pickup_popups.empty() && pickup_popups.back().ticks < POPUP_GONE_BELOW) pickup_popups.pop_back();
}

int jewel_value(int32_t kind) {
    switch (kind) {
        case POWERUP_SMALL_JEWEL:
            return 1;
        case POWERUP_MEDIUM_JEWEL:
            return 5;
        case POWERUP_LARGE_JEWEL:
            return 10;
        case POWERUP_DIAMOND:
            return DIAMOND_JEWELS;
        default:
            return 0;
    }
}

void count_jewels() {
    // JewelCount tells whether a jewel was counted this tick and how many lives it gave, and each
    // life plays its own sound.
    const JewelCount counted = count_pending_jewel(JEWEL_COUNT_PAUSE, JEWELS_PER_LIFE);
    if (counted.counted) coin_sound();
    for (int32_t i = 0; i < counted.lives; ++i) one_up_sound();
}

void update_shine() {
    // The band moves 3 pixels a tick and wraps within the same span that shining_image folds item
    // positions into.
    glint_x += GLINT_STEP;
    while (glint_x > GLINT_SPAN) glint_x -= GLINT_SPAN;
}

void clear_item_effects() {
    pickup_popups.clear();
    glint_x = 0;
}

bool items_left_on_current_map() {
    for (const PowerUp& item : level.power_ups)
        if (item.active && on_current_map(item)) return true;
    return false;
}

BITMAP* item_image(int kind) {
    // Kinds outside 1..ITEM_KIND_COUNT give nullptr instead of indexing item_images.
    if (kind < 1 || kind > ITEM_KIND_COUNT) return nullptr;
    return item_images[kind];
}

void draw_items() {
    if (!draw_buffer) return;
    const int ox = to_px(view_x), oy = to_px(view_y);
    for (const PowerUp& item : level.power_ups) {
        if (!item.active || !on_current_map(item)) continue;
        if (shines(item.kind)) {
            BITMAP* image = shining_image(item);
            if (image)
                draw_tile(image, draw_buffer, to_px(item.x) - image->w / 2 - ox, to_px(item.y) - image->h / 2 - oy);
        } else if (BITMAP* image = item_image(item.kind)) {
            draw_tile(image, draw_buffer, to_px(item.x - view_x) - image->w / 2, to_px(item.y - view_y) - image->h / 2);
        }
    }
}

void draw_pickup_popups() {
    if (!draw_buffer) return;
    const int ox = to_px(view_x), oy = to_px(view_y);
    // Each icon is drawn centred over the player, 13 pixels above player.y, with the k-th icon in
    // list order 16 * k pixels higher.
    int k = 0;
    for (const PickupPopup& popup : pickup_popups) {
        if (popup.ticks < POPUP_GONE_BELOW) continue;
        if (BITMAP* image = item_image(popup.kind))
            draw_tile(image, draw_buffer, player_centre_x() - image->w / 2 - ox,
                      to_px(player.y) - POPUP_STACK * k - image->h / 2 - oy - POPUP_ABOVE_HEAD);
        k += 1;
    }
}
