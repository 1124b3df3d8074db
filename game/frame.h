#pragma once
// Frame composition: paints one whole frame on draw_buffer, back to front,
// from what the last tick left. Also draws the parallax backgrounds, the
// bottom message line and the ramp overlay.
#include <allegro.h>

// Composes the frame on draw_buffer, covering every pixel of it (the map's
// colour where nothing else is drawn): nothing needs clearing first.
void draw_frame();

// One background image at (x, y) shifted by the view times `rate` (0 pins it
// to the screen, 1 moves it with the map); loop_x / loop_y tile it so no gap
// ever shows at either edge.
void draw_background(BITMAP* image, int x, int y, float rate, bool loop_x, bool loop_y);

// The bottom message line (while message_timer >= 1).
void draw_message_line();

// The lines the message line shows for `text`: wrapped to fit the frame
// (at most three, the last one cut with "..." when the text is longer).
#include <string>
#include <vector>
std::vector<std::string> message_lines(const std::string& text);
