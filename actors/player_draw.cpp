/*
 * Picks and draws the hero bear's picture. animate_player moves player_image along from the bear's
 * motion, using the player's anim_counter and anim_rate as a tick clock. draw_player,
 * draw_see_through_bear and draw_player_debug draw on draw_buffer at the bear's world position
 * less the camera offset. bear_bitmap turns each picture into a loaded image. Flipped copies for
 * the see-through drawing are cached until free_see_through_pictures releases them.
 */
#include "actors/player_draw.h"

#include <cmath>

#include "actors/camera.h"
#include "actors/player.h"
#include "map/map_draw.h"
#include "records/resources.h"
#include "shell/platform.h"
#include "support/blend.h"

BearPicture player_image = BearPicture::walk_a;

namespace {

constexpr int CLIMB_RATE = 10;
constexpr int PICTURE_LEFT_OF_BOX = 4;
constexpr int GUN_DROP = 14;
constexpr int GUN_RIGHT_X = -3;  // relative to the box's left edge, facing right
constexpr int GUN_LEFT_X = -11;  // facing left
constexpr int BLINK_PERIOD = 6;
constexpr int BLINK_SHOWN = 2;  // shown while hurt_timer mod 6 is at most this

int anim_rate_for(float vx) {
    const float speed = std::fabs(vx);
    if (speed < 1.5f) return 10;
    if (speed < 2.75f) return 7;
    return 5;
}

BearPicture next_walk_picture(BearPicture p) {
    switch (p) {
        case BearPicture::walk_a:
            return BearPicture::walk_b;
        case BearPicture::walk_b:
            return BearPicture::walk_c;
        case BearPicture::walk_c:
            return BearPicture::walk_d;
        case BearPicture::walk_d:
            return BearPicture::walk_a;
        // In the air, ducking, or just off a ladder: the walk starts over.
        default:
            return BearPicture::walk_a;
    }
}

int debug_colour(int r, int g, int b) { return makecol_depth(bitmap_color_depth(draw_buffer), r, g, b); }

// Mirrored copies of the bear's pictures for the see-through drawing, which
// has no mirrored form of its own; each is made again when the catalogue's
// picture it came from changes.
constexpr int BEAR_PICTURE_COUNT = static_cast<int>(BearPicture::climb_2) + 1;
struct MirroredPictures {
    BITMAP* source[BEAR_PICTURE_COUNT] = {};
    BITMAP* mirrored[BEAR_PICTURE_COUNT] = {};
} mirrored_pictures;

BITMAP* mirrored_picture(BearPicture picture) {
    BITMAP* source = bear_bitmap(picture);
    const int i = static_cast<int>(picture);
    if (!source) return nullptr;
    BITMAP*& copy = mirrored_pictures.mirrored[i];
    // A cached copy is reused only while bear_bitmap still returns the same source bitmap. A
    // changed source gets its copy rebuilt.
    if (copy && mirrored_pictures.source[i] == source) return copy;
    if (copy) destroy_bitmap(copy);
    copy = create_bitmap_ex(bitmap_color_depth(source), source->w, source->h);
    // If creating the copy fails, the source is cleared, so the next call tries to build it again.
    mirrored_pictures.source[i] = copy ? source : nullptr;
    if (!copy) return nullptr;
    clear_to_color(copy, bitmap_mask_color(copy));
    draw_sprite_h_flip(copy, source, 0, 0);
    return copy;
}

}  // namespace

// walk_a and walk_c share player_walk1_image, so the four-step walk shows walk1, walk2, walk1,
// walk3.
BITMAP* bear_bitmap(BearPicture picture) {
    switch (picture) {
        case BearPicture::walk_a:
            return player_walk1_image;
        case BearPicture::walk_b:
            return player_walk2_image;
        case BearPicture::walk_c:
            return player_walk1_image;
        case BearPicture::walk_d:
            return player_walk3_image;
        case BearPicture::duck:
            return player_duck_image;
        case BearPicture::in_air:
            return player_in_air_image;
        case BearPicture::climb_1:
            return player_climb1_image;
        case BearPicture::climb_2:
            return player_climb2_image;
    }
    return nullptr;
}

void animate_player() {
    Player& p = player;
    if (p.climb_x != 0) {
        p.anim_rate = CLIMB_RATE;
        // A climber standing still has its counter held at rate - 1, so the picture never changes.
        // Once the climber moves again, it changes on the second tick.
        if (p.vy == 0) p.anim_counter = p.anim_rate - 1;
        // After each change the counter runs up from 1 and must pass the rate, so a moving climber
        // switches pictures every 11 ticks.
        if (p.anim_counter > p.anim_rate) {
            if (player_image == BearPicture::climb_1)
                player_image = BearPicture::climb_2;
            else if (player_image == BearPicture::climb_2)
                player_image = BearPicture::climb_1;
            p.anim_counter = 0;
        }
        p.anim_counter += 1;
        return;
    }
    if (p.vx != 0) {
        if (p.anim_counter > p.anim_rate) {
            player_image = next_walk_picture(player_image);
            p.anim_counter = 0;
        }
    } else {
        player_image = BearPicture::walk_a;
        p.anim_counter = 0;
    }
    // The rate is set after the check above, so each change is timed by the previous tick's speed.
    p.anim_rate = anim_rate_for(p.vx);
    // In the air, the counter is held at rate - 1. If the bear lands moving and stays in the same
    // speed band, the walk restarts at walk_a on the tick after landing, through
    // next_walk_picture's default.
    if (!p.on_ground) {
        player_image = BearPicture::in_air;
        p.anim_counter = p.anim_rate - 1;
    }
    // The duck picture is checked last, so it overrides the in-air picture.
    if (p.ducking) {
        player_image = BearPicture::duck;
        p.anim_counter = p.anim_rate - 1;
    }
    p.anim_counter += 1;
}

void draw_player() {
    const Player& p = player;
    BITMAP* bmp = draw_buffer;
    if (!bmp) return;
    // Blinking while hurt: a hurt_timer of 70 gives 4 and 69 gives 3, both hidden; 68 gives 2,
    // which is shown. The bear therefore shows for 3 ticks in every 6.
    if (p.hurt_timer != 0 && p.hurt_timer % BLINK_PERIOD > BLINK_SHOWN) return;
    const int cx = static_cast<int>(camera.x);
    const int cy = static_cast<int>(camera.y);
    // Both the position and the camera are truncated to whole pixels before subtracting. The
    // picture is drawn PICTURE_LEFT_OF_BOX pixels left of the collision box.
    const int sx = static_cast<int>(p.x) - cx;
    const int sy = static_cast<int>(p.y) - cy;
    BITMAP* picture = bear_bitmap(player_image);
    if (p.facing_right) {
        if (picture) draw_tile(picture, bmp, sx - PICTURE_LEFT_OF_BOX, sy);
        if (p.has_gun && holding_gun_image) draw_tile(holding_gun_image, bmp, sx + GUN_RIGHT_X, sy + GUN_DROP);
    } else {
        if (picture) draw_sprite_h_flip(bmp, picture, sx - PICTURE_LEFT_OF_BOX, sy);
        if (p.has_gun && holding_gun_image) draw_sprite_h_flip(bmp, holding_gun_image, sx + GUN_LEFT_X, sy + GUN_DROP);
    }
}

void draw_see_through_bear(BearPicture picture, int x, int y, bool facing_right) {
    if (!draw_buffer) return;
    // x and y are a world position of the box, like player.x and player.y. blend_sprite has no
    // mirrored form, so facing left uses the cached flipped copy.
    BITMAP* bitmap = facing_right ? bear_bitmap(picture) : mirrored_picture(picture);
    if (!bitmap) return;
    blend_sprite(bitmap, draw_buffer, x - static_cast<int>(camera.x) - PICTURE_LEFT_OF_BOX,
                 y - static_cast<int>(camera.y), GHOST_STRENGTH);
}

// Only the cached flipped copies are destroyed; the images bear_bitmap returns are left alone.
void free_see_through_pictures() {
    for (int i = 0; i < BEAR_PICTURE_COUNT; ++i) {
        if (mirrored_pictures.mirrored[i]) destroy_bitmap(mirrored_pictures.mirrored[i]);
        mirrored_pictures.mirrored[i] = nullptr;
        mirrored_pictures.source[i] = nullptr;
    }
}

void draw_player_debug() {
    BITMAP* bmp = draw_buffer;
    if (!bmp) return;
    // The offset is the published view_x / view_y, not camera.x / camera.y as draw_player uses.
    const int vx = static_cast<int>(view_x);
    const int vy = static_cast<int>(view_y);
    const int left = player_left() - vx, top = player_top() - vy;
    const int right = player_right() - vx, bottom = player_bottom() - vy;
    const int cx = player_centre_x() - vx, cy = player_centre_y() - vy;
    const int box = debug_colour(125, 255, 255);
    rect(bmp, left, top, right, bottom, box);
    // The facing arrows are centred on the box centre and raised by half the font height plus 2
    // pixels.
    if (banner_font)
        textout_centre_ex(bmp, banner_font, player.facing_right ? ">>" : "<<", cx,
                          cy - text_height(banner_font) / 2 - 2, box, -1);
    const int mark = debug_colour(25, 148, 148);
    putpixel(bmp, cx, top, mark);
    putpixel(bmp, cx, bottom, mark);
    putpixel(bmp, left, cy, mark);
    putpixel(bmp, right, cy, mark);
}
