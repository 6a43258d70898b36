#include "definitions/ScreenLayout.h"

#include <algorithm>
#include <climits>

namespace {

// Positions come from data files: absurd ones must not overflow the arithmetic.
int Clamp(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN / 2, INT_MAX / 2)); }

} // namespace

cs::Rect GridLayout::RectFor(int p) const {
    int cols = columns == 0 ? 1 : columns; // a zero column count would divide by zero
    long long x = (x1 == -1 || p % 2 != 0) ? x0 : x1;
    cs::Rect r;
    r.left = Clamp(x + static_cast<long long>(colStep) * (p % cols));
    r.top = Clamp(y0 + static_cast<long long>(rowStep) * (p / cols));
    r.right = Clamp(static_cast<long long>(r.left) + width);
    r.bottom = Clamp(static_cast<long long>(r.top) + height);
    return r;
}

GridLayout ScreenLayout::LabelLayoutFor(int a) { return {15, -1, 50, 20, a, 30, a + 230, 2}; }

GridLayout ScreenLayout::ControlLayoutFor(int a, int b) { return {a + 75, b + 76, 50, 20, 70, 30, a + 220, 2}; }
