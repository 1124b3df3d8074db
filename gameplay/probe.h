#pragma once
// Pixel probes shared by the moving things of the gameplay: positions are
// floats, cells are looked up at whole pixels truncated toward zero.
#include "map/tiles.h"

// Truncates toward zero. Values beyond the int range (a bear placed at an
// absurd position by a hand-written level) are held at a billion pixels,
// far outside any map, instead of overflowing.
inline int to_px(float v) {
    constexpr float limit = 1.0e9f;
    if (!(v > -limit)) return v != v ? 0 : -1000000000;  // NaN reads as 0
    if (v > limit) return 1000000000;
    return static_cast<int>(v);
}

// Boundary code of the cell holding the pixel (x, y), both truncated.
inline int32_t code_at(float x, float y) { return boundary_at(to_px(x), to_px(y)); }
