// Rect: the rectangle of the window and control geometry. Four signed 16-bit values in the order
// top, left, bottom, right; whole points, origin at the top left, y growing downwards. Width is
// right - left, height bottom - top.
#pragma once

#include <cstdint>

struct Rect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};
