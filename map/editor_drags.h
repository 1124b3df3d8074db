#pragma once
// The Ramps and Zones modes, both made by dragging over the map: a ramp from
// its bottom cell to its top cell (the line shown while dragging), a camera
// zone as a rectangle of cells (the camera keeps inside it while the player
// is in the zone's open cells). The right button deletes the ramp with an
// end in the cell, or the zone the cell belongs to.
#include <allegro.h>

#include <string>

#include "map/editor_history.h"

struct DragTool {
    bool dragging = false;
    int from_x = 0;  // cells
    int from_y = 0;
    int to_x = 0;
    int to_y = 0;
    bool press_armed = true;
    bool erase_armed = true;
};

void update_ramp_drag(DragTool& tool, EditorHistory& history, int buttons, bool over_map,
                      void (*say)(const std::string&));
void update_zone_drag(DragTool& tool, EditorHistory& history, int buttons, bool over_map,
                      void (*say)(const std::string&));

// The ramp or rectangle being dragged; the zones' cells and camera areas.
void draw_ramp_drag(BITMAP* bmp, const DragTool& tool);
void draw_zones(BITMAP* bmp, const DragTool& tool);

// The lowest zone number (from 1) no zone of the map in play has.
int free_zone_number();
