#include "ScreenFont.h"

#include "TextCodec.h"

namespace cs::gui {

QFont MakeFont(const std::string& face, int pixelHeight, bool bold) {
    QFont font(FromBytes(face));
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 15);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace cs::gui
