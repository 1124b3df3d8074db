#pragma once
// What happens when the player meets a bear or a bullet meets one: stomps
// (several bears per stomp), bounces, contact damage, kills with their
// marks, blood, count pop-ups and sound, multi-kills and chains.
#include <vector>

struct Enemy;

// A dead bear's mark: drawn while ticks > 0, centred on (x, y).
struct SplatMark {
    int ticks = 20;
    int x = 0;
    int y = 0;
};
extern std::vector<SplatMark> splat_marks;

// The number of bears left, floating up from where one died.
struct CountPopup {
    float x = 0;
    float y = 0;
    int ticks = 75;
    int value = 0;
};
extern std::vector<CountPopup> count_popups;

// Finished chains (2 or more) and multi-kill sizes of the map in play.
struct KillRecord {
    std::vector<int> chains;
    std::vector<int> multi_kills;
};
extern KillRecord kill_record;

// Player box (x, y float; width, height) against an integer box; touching
// edges count.
bool player_overlaps(int left, int top, int right, int bottom);

// Once per tick: stomps while the player falls, contact damage otherwise.
void resolve_stomps();
// Once per tick in play: bullets against bears.
void resolve_bullet_hits();
// The consequences of one bear's death (points, mark, blood, counter, sound).
void kill_enemy(Enemy& enemy);
// Run after resolve_stomps while the player stands on the ground: records a
// chain of 2 or more, shows its banner and starts a new chain.
void end_chain();

// Count the splat marks down; drop one finished mark from the end per tick.
void update_splat_marks();
void draw_splat_marks();
// Empties both lists (every map load).
void clear_kill_record();
// A new run: no splat marks, count pop-ups or kills on record.
void clear_stomp_effects();
