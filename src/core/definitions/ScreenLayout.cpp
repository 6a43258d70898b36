#include "definitions/ScreenLayout.h"

cs::Rect GridLayout::RectFor(int p) const {
    int cols = columns == 0 ? 1 : columns; // a zero column count would divide by zero
    int x = (x1 == -1 || p % 2 != 0) ? x0 : x1;
    cs::Rect r;
    r.left = x + colStep * (p % cols);
    r.top = y0 + rowStep * (p / cols);
    r.right = r.left + width;
    r.bottom = r.top + height;
    return r;
}

GridLayout ScreenLayout::LabelLayoutFor(int a) { return {15, -1, 50, 20, a, 30, a + 230, 2}; }

GridLayout ScreenLayout::ControlLayoutFor(int a, int b) { return {a + 75, b + 76, 50, 20, 70, 30, a + 220, 2}; }
