#pragma once
// The status panels over the playfield: the hearts bar and lives at the top
// left, the staircase of jewel, gold key and silver key counters at the top
// right. The panels slide in from the screen edges during the first intro.

// Slide-in offsets in pixels (0 = in place), their speeds and start delays.
extern float hud_slide_left;
extern float hud_slide_sides;
extern float hud_slide_left_speed;
extern float hud_slide_sides_speed;
extern int hud_slide_left_delay;
extern int hud_slide_sides_delay;

// Draws the panels on draw_buffer.
void draw_hud();

// Test keys (the tick reads them while the debug overlay is on): keypad 9
// and 3 add and use a gold key, keypad 7 and 1 a silver key, while held.
void hud_test_keys();

// Puts both panels off-screen, ready to slide in (when resources load).
void reset_hud_slide();

// One tick of the slide-in (the tick calls it in every tick of the intro).
void update_hud_slide();
