#pragma once
// The fonts of the input screens, made the way the screen definitions ask for them.

#include <QFont>

#include <string>

namespace cs::gui {

// A font for a face and a height in pixels (weight 400 or bold 700), as the screens ask for it.
QFont MakeFont(const std::string& face, int pixelHeight, bool bold = false);

} // namespace cs::gui
