#pragma once
// Items in play: picking them up, what each kind gives, counting jewels
// into lives, the shine band over jewels and diamonds, item drawing and the
// little icons over the player's head after a pick-up.
#include <allegro.h>

#include <cstdint>
#include <vector>

struct PowerUp;

// The icon shown over the player's head after a pick-up.
struct PickupPopup {
    float x = 0;
    float y = 0;
    int ticks = 40;
    int kind = 0;
};
extern std::vector<PickupPopup> pickup_popups;

// Left edge of the 20-pixel shine band sweeping across the world.
extern float glint_x;

// Once per tick: every active item of the map in play touched by the player.
void collect_items();
// Once per tick: the icons rise, the last one is dropped when it is done.
void update_pickup_popups();
// Once per tick: one pending jewel counted every 4 ticks; 100 give a life.
void count_jewels();

// Jewels an item kind is worth when picked up (0 for the kinds that are no jewels).
int jewel_value(int32_t kind);
// Once per tick: the shine band moves on.
void update_shine();

// True when any item of the map in play is still to be collected.
bool items_left_on_current_map();

// The plain picture of an item kind (nullptr for an unknown kind or a
// picture that did not load).
BITMAP* item_image(int kind);

// A new run: no pick-up icons, the shine band back at the left.
void clear_item_effects();

void draw_items();
void draw_pickup_popups();
