#pragma once
// The two-column grid of a screen: where a field's label and control go for a position.

#include "controls/ControlTypes.h"

struct ControlMetrics;

// LabelLayout and ControlLayout of a screen share this shape.
struct GridLayout {
    int x0 = 0;      // left edge for odd positions, and for all positions when x1 is -1
    int x1 = -1;     // left edge for even positions; -1: use x0
    int y0 = 0;      // top of row 0
    int height = 0;  // height of the rectangle
    int width = 0;   // width of the rectangle
    int rowStep = 0; // distance between rows
    int colStep = 0; // distance added per column
    int columns = 2; // columns per row

    // The rectangle for position p (C division and remainder: -1 / 2 = 0, -1 % 2 = -1).
    cs::Rect RectFor(int position) const;
    bool operator==(const GridLayout&) const = default;
};

// The sizes of a screen's rows and boxes in its font. The defaults are those of a 15 pixel font;
// bigger fonts and controls that need more room get taller rows and wider boxes.
struct RowMetrics {
    int height = 20;       // height of a label or control rectangle
    int rowStep = 30;      // distance between rows
    int controlWidth = 70; // width of a value box

    // From what the font's controls need (see ITextMeasurer::MeasureControls); value boxes grow as a
    // sample value in the font is wider than in the 15 pixel font of the same face.
    static RowMetrics For(const ControlMetrics& controls, int sampleWidth, int defaultSampleWidth);
    bool operator==(const RowMetrics&) const = default;
};

struct ScreenLayout {
    int widestOdd = 0;  // widest label among odd positions (pixels)
    int widestEven = 0; // widest label among even positions
    int lowestBottom = 0;
    GridLayout label;
    GridLayout control;

    // The label and control grids for the widest labels A (odd positions) and B (even positions).
    static GridLayout LabelLayoutFor(int widestOdd, const RowMetrics& rows = {});
    static GridLayout ControlLayoutFor(int widestOdd, int widestEven, const RowMetrics& rows = {});
};
