#pragma once
// Drawing the three tile layers of the map in play onto draw_buffer, with the
// switch pictures (layer 2) and the destructible blocks (layer 3).

// Layer 1 and 2 go under the actors, layer 3 over them; other values are
// taken as the nearest of 1 to 3.
void draw_layer(int layer);
