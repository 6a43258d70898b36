#include "definitions/ScreenLayout.h"

#include "platform/Platform.h"

#include <algorithm>
#include <climits>

namespace {

// Positions come from data files: absurd ones must not overflow the arithmetic.
int Clamp(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN / 2, INT_MAX / 2));
}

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

RowMetrics RowMetrics::For(const ControlMetrics& controls, int sampleWidth, int defaultSampleWidth) {
    RowMetrics rows;
    rows.height = std::max({rows.height, controls.editHeight, controls.comboHeight});
    // Rows keep at least the gap that the 15 pixel layout leaves between its boxes.
    rows.rowStep = std::max(rows.rowStep, rows.height + 10);
    if (defaultSampleWidth > 0)
        rows.controlWidth = std::max(rows.controlWidth, Clamp(static_cast<long long>(rows.controlWidth) *
                                                              sampleWidth / defaultSampleWidth));
    return rows;
}

GridLayout ScreenLayout::LabelLayoutFor(int a, const RowMetrics& rows) {
    // Labels stand level with the middle of boxes taller than the 20 pixels of the 15 pixel font.
    return {15, -1, 50 + (rows.height - 20) / 2, rows.height, a, rows.rowStep, a + 230, 2};
}

GridLayout ScreenLayout::ControlLayoutFor(int a, int b, const RowMetrics& rows) {
    return {a + 75, b + 76, 50, rows.height, rows.controlWidth, rows.rowStep, a + 220, 2};
}
