#include "controls/CMyStatic.h"

#include "definitions/CField.h"
#include "text/StringUtil.h"

CMyStatic::CMyStatic(CScreenWindow* parent, const std::string& text, const cs::Rect& rect, CField* owner,
                     int controlId)
    : CControl(parent, controlId), owner_(owner) {
    SetText(text);
    SetRect(rect);
    if (owner_)
        tooltip_ = cs::ReplaceAll(owner_->Caption(), "|", "\n");
}

void CMyStatic::SetTransparent(bool transparent) {
    if (transparent_ == transparent)
        return;
    transparent_ = transparent;
    Changed();
}
