// The four ways korvel shows the sky, one per instrument of its View menu: which way the sky's
// west and north run in a picture whose x grows to the right and y downward. The window's
// sky view and tracks and korvel-positions' pictures all turn the moons' offsets by these.
#pragma once

#include <cstdint>

// x = xSign * west, y = ySign * north: xSign +1 puts west on the right (east left), ySign -1
// puts north at the top.
struct InstrumentAxes {
    int16_t xSign, ySign;
};

// Indexed as the View menu: binoculars show the sky as the eye does, north up and east left;
// an astronomical telescope turns it half round (south up, east right); a star diagonal
// mirrors it left to right (north up, east right); "other" mirrors it top to bottom (south up,
// east left).
inline constexpr int InstrumentCount = 4;
inline constexpr InstrumentAxes instrumentAxes[InstrumentCount] = {{+1, -1}, {-1, +1}, {-1, -1}, {+1, +1}};
