#pragma once
// Small value types shared by the control objects and the screen layout.

#include <cstdint>
#include <string>

namespace cs {

// A window rectangle in the coordinates of its parent: right and bottom are exclusive edges.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    void Offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    bool operator==(const Rect&) const = default;
};

// A font by face name and height in pixels (weight 400, not italic).
struct FontSpec {
    std::string face = "Arial";
    int height = 15;
    bool operator==(const FontSpec&) const = default;
};

// A control colour taken from a definition record (low 8 bits of each part).
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

} // namespace cs
