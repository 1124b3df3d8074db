#pragma once
// Slopes: straight walking lines between two cells of the map, followed by the
// player's feet while it walks on them.

struct Ramp;

// Pixel geometry of a ramp (its four cell coordinates turned into pixels).
struct RampLine {
    bool rises_right = true;
    int left = 0, right = 0;  // span, both ends inclusive
    int bx = 0, by = 0;       // bottom end
    int tx = 0, ty = 0;       // top end
};

RampLine ramp_line(const Ramp& ramp);
// Height of the walking line at map x.
float ramp_line_y(const RampLine& line, float x);

// The walking line's y at map x for the ramp with this number on the map in
// play. A number the map does not hold shows "cannot find ramp" and gives -1.
float ramp_surface(int number, float x);

// The height the feet ride at for a centre x: the line inside its span,
// held at the end height beyond it, so a bear that gets on a pixel before the
// bottom end never has its feet pushed into the floor it came from.
float ramp_ride_y(int number, int centre_x);

// The lowest row a wall probe at map x may test while the bear rides a ramp:
// the line's height at that column, so the ground under the ramp ahead (and
// the side of the plateau the ramp leads up to) is not taken for a wall.
int ramp_probe_floor(int number, int probe_x);

// Getting on, staying on and getting off ramps, once per physical step.
void update_ramps();

// Leaving a ramp onto the flat grid while walking left; returns true (and
// places the bear) when the grid takes over.
bool leave_ramp_onto_grid();
