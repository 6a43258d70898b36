#include "ControlPeers.h"

#include "ScreenFont.h"
#include "TextCodec.h"

#include "controls/CoilButton.h"
#include "controls/ComboControl.h"
#include "controls/EditControl.h"
#include "controls/LabelControl.h"
#include "controls/LookupButton.h"
#include "controls/ScreenPage.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolTip>

namespace cs::gui {

namespace {

void ApplyFont(QWidget& widget, const Control& control) {
    cs::FontSpec spec = control.Font();
    QFont font = MakeFont(spec.face, spec.height);
    if (widget.font() != font)
        widget.setFont(font);
}

QRect ToQRect(const cs::Rect& r) {
    return QRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

// The events of a focus change that only follows the window's activation (a dialog coming up, the
// window coming back) are not the field's: the focus stays in the field as far as the screen goes.
bool IsWindowFocusChange(const QFocusEvent* event) {
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

QString RichTooltip(const std::string& tooltip) {
    if (tooltip.empty())
        return {};
    QString html = FromBytes(tooltip).toHtmlEscaped();
    html.replace('\n', "<br>");
    return "<qt>" + html + "</qt>";
}

// Geometry (the given rectangle), visibility, enabled state and font of a control object.
void ApplyState(QWidget& widget, const Control& control, const QRect& rect) {
    if (widget.geometry() != rect)
        widget.setGeometry(rect);
    widget.setEnabled(control.Enabled());
    ApplyFont(widget, control);
    if (widget.isVisibleTo(widget.parentWidget()) != control.Visible())
        widget.setVisible(control.Visible());
}

} // namespace

void ApplyCommonState(QWidget& widget, const Control& control) {
    ApplyState(widget, control, ToQRect(control.Rect()));
}

// ---- TextPanel ----

TextPanel::TextPanel(QWidget* parent) : QWidget(parent) {}

void TextPanel::SetText(const QString& text) {
    if (text_ == text)
        return;
    text_ = text;
    update();
}

void TextPanel::SetBackground(const QColor& colour) {
    if (background_ == colour)
        return;
    background_ = colour;
    update();
}

void TextPanel::SetWordWrap(bool wrap) {
    if (wrap_ == wrap)
        return;
    wrap_ = wrap;
    update();
}

int TextPanel::HeightForWidth(int width) const {
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | (wrap_ ? Qt::TextWordWrap : 0);
    return QFontMetrics(font()).boundingRect(QRect(0, 0, std::max(1, width), 100000), flags, text_).height();
}

void TextPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (background_.isValid())
        painter.fillRect(rect(), background_);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(rect(),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs |
                         (wrap_ ? Qt::TextWordWrap : Qt::TextDontClip),
                     text_);
}

// ---- ScreenPagePeer ----

ScreenPagePeer::ScreenPagePeer(ScreenPage* screen, QWidget* parent) : QWidget(parent), object_(screen) {
    setFocusPolicy(Qt::NoFocus);
    object_->onChanged = [this] { Sync(); };
    object_->onFocusRequested = [this] { setFocus(Qt::OtherFocusReason); };
    Sync();
}

ScreenPagePeer::~ScreenPagePeer() {
    Unbind();
}

void ScreenPagePeer::Sync() {
    if (object_)
        ApplyCommonState(*this, *object_);
}

void ScreenPagePeer::Unbind() {
    if (!object_)
        return;
    object_->onChanged = nullptr;
    object_->onFocusRequested = nullptr;
    object_ = nullptr;
}

// ---- StaticPeer ----

StaticPeer::StaticPeer(LabelControl* object, QWidget* parent) : TextPanel(parent), object_(object) {
    setFocusPolicy(Qt::NoFocus);
    setToolTip(RichTooltip(object_->Tooltip()));
    object_->onChanged = [this] { Sync(); };
    Sync();
}

StaticPeer::~StaticPeer() {
    Unbind();
}

bool StaticPeer::Highlighted() const {
    return object_ && object_->Highlighted();
}

void StaticPeer::Sync() {
    if (!object_)
        return;
    ApplyCommonState(*this, *object_);
    SetText(FromBytes(object_->Text()));
    // A script may give a static a longer text than the one it was measured for: it grows to show
    // it all instead of cutting it off.
    int needed = fontMetrics().horizontalAdvance(Text());
    if (needed > width())
        resize(needed, height());
    const cs::Rgb& h = LabelControl::kHighlight;
    SetBackground(object_->Highlighted() ? QColor(h.red, h.green, h.blue) : QColor());
}

void StaticPeer::Unbind() {
    if (!object_)
        return;
    object_->onChanged = nullptr;
    object_ = nullptr;
}

void StaticPeer::mousePressEvent(QMouseEvent* event) {
    if (object_ && event->button() == Qt::LeftButton)
        object_->OnClick();
    event->accept(); // right presses are swallowed as well
}

void StaticPeer::mouseReleaseEvent(QMouseEvent* event) {
    // A click on a label shows its explanation at once, as hovering does after a while. On release:
    // a tooltip hides itself at the press and the release of a mouse button.
    if (event->button() == Qt::LeftButton && !toolTip().isEmpty())
        QToolTip::showText(event->globalPosition().toPoint(), toolTip(), this);
    event->accept();
}

// ---- EditPeer ----

void StyleScreenEdit(QLineEdit& edit) {
    edit.setTextMargins(0, 0, 0, 0);
    edit.setStyleSheet("QLineEdit { padding: 0px 1px; }");
}

EditPeer::EditPeer(EditControl* object, QWidget* parent) : QLineEdit(parent), object_(object) {
    StyleScreenEdit(*this);
    object_->onChanged = [this] { Sync(); };
    object_->onFocusRequested = [this] { setFocus(Qt::OtherFocusReason); };
    connect(this, &QLineEdit::textChanged, this, [this] { TakeText(); });
    Sync();
}

EditPeer::~EditPeer() {
    Unbind();
}

void EditPeer::Sync() {
    if (!object_ || syncing_)
        return;
    syncing_ = true;
    ApplyCommonState(*this, *object_);
    setFocusPolicy(object_->TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
    QString shown = FromBytes(object_->Text());
    if (text() != shown) {
        int cursor = cursorPosition();
        setText(shown);
        if (hasFocus())
            setCursorPosition(std::min(cursor, static_cast<int>(shown.size())));
        else
            home(false); // out of the focus a box shows the beginning of its text
    }
    UpdateTooltip();
    syncing_ = false;
}

QRect EditPeer::TextRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The style sheet's padding of one pixel each side.
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this).adjusted(1, 0, -1, 0);
}

bool EditPeer::Elided() const {
    return fontMetrics().horizontalAdvance(text()) > TextRect().width();
}

void EditPeer::SetRefusal(const QString& why) {
    if (refusal_ == why)
        return;
    refusal_ = why;
    setStyleSheet(why.isEmpty() ? QStringLiteral("QLineEdit { padding: 0px 1px; }")
                                : QStringLiteral("QLineEdit { padding: 0px 1px; border: 2px solid #c00000; "
                                                 "background-color: #fff0f0; }"));
    UpdateTooltip();
}

void EditPeer::UpdateTooltip() {
    const QString tip = !refusal_.isEmpty() ? refusal_ : Elided() ? text() : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

void EditPeer::paintEvent(QPaintEvent* event) {
    if (hasFocus() || !Elided()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect room = TextRect();
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()));
}

void EditPeer::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    UpdateTooltip();
}

void EditPeer::Unbind() {
    if (!object_)
        return;
    object_->onChanged = nullptr;
    object_->onFocusRequested = nullptr;
    object_ = nullptr;
}

void EditPeer::TakeText() {
    if (!object_ || syncing_)
        return;
    syncing_ = true;
    object_->SetText(ToBytes(text()));
    syncing_ = false;
    // The code page may not hold everything typed: show what the object keeps.
    Sync();
    UpdateTooltip();
}

void EditPeer::keyPressEvent(QKeyEvent* event) {
    if (object_ && event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        TakeText();
        object_->OnF2();
    }
    QLineEdit::keyPressEvent(event);
}

void EditPeer::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    if (!object_ || event->isAutoRepeat())
        return;
    TakeText();
    if (object_)
        object_->OnKeyUp();
}

void EditPeer::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (object_ && !IsWindowFocusChange(event))
        object_->OnFocusIn();
}

void EditPeer::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!object_ || IsWindowFocusChange(event))
        return;
    TakeText();
    if (object_)
        object_->OnFocusOut();
}

void EditPeer::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // As a double click at the same place: the word under the pointer (usually the whole number) is
    // selected, so that typing replaces it.
    QMouseEvent twice(QEvent::MouseButtonDblClick, event->position(), event->scenePosition(),
                      event->globalPosition(), Qt::LeftButton, event->buttons(), event->modifiers());
    QLineEdit::mouseDoubleClickEvent(&twice);
}

// ---- ComboPeer ----

ComboPeer::ComboPeer(ComboControl* object, QWidget* parent) : QComboBox(parent), object_(object) {
    setFocusPolicy(Qt::StrongFocus);
    object_->onChanged = [this] { Sync(); };
    object_->onFocusRequested = [this] { setFocus(Qt::OtherFocusReason); };
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A selection moved with the keys while the list is closed: what the choice rules follows at once.
        if (object_ && !syncing_)
            object_->SelectByKeys(index);
    });
    Sync();
}

ComboPeer::~ComboPeer() {
    Unbind();
}

void ComboPeer::Sync() {
    if (!object_ || syncing_)
        return;
    syncing_ = true;
    // The closed box is as high as this font's list needs (the layout's rows leave room for that).
    ApplyFont(*this, *object_);
    cs::Rect r = object_->Rect();
    r.bottom = r.top + std::min(r.Height(), std::max(kClosedHeight, sizeHint().height()));
    const QRect rect = ToQRect(r);
    ApplyState(*this, *object_, rect);

    QStringList items;
    for (const std::string& item : object_->Items())
        items.append(FromBytes(item));
    QStringList shown;
    for (int i = 0; i < count(); ++i)
        shown.append(itemText(i));
    if (items != shown) {
        clear();
        addItems(items);
    }
    // The box is made as wide as its widest item plus 20 pixels; this style's frame and arrow may
    // need more.
    int wanted = std::max(rect.width(), sizeHint().width());
    if (width() < wanted)
        resize(wanted, height());
    if (currentIndex() != object_->Selection())
        setCurrentIndex(object_->Selection());
    syncing_ = false;

    if (object_->DroppedDown() && isVisible() && !view()->isVisible()) {
        // The two-level list opens again after switching lists; the popup that just closed must be
        // gone first.
        QTimer::singleShot(0, this, [this] {
            if (object_ && object_->DroppedDown() && isVisible())
                showPopup();
        });
    }
}

void ComboPeer::Unbind() {
    if (!object_)
        return;
    object_->onChanged = nullptr;
    object_->onFocusRequested = nullptr;
    object_ = nullptr;
}

void ComboPeer::hidePopup() {
    // Qt calls this also when the box is hidden (another screen shown, a window closing): only a list
    // that was open closes up.
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    if (!object_ || !wasOpen)
        return;
    // The list hides before it makes the clicked entry current: react once that has happened.
    QTimer::singleShot(0, this, [this] { CloseUp(); });
}

void ComboPeer::CloseUp() {
    if (!object_)
        return;
    syncing_ = true;
    object_->SetSelection(currentIndex());
    syncing_ = false;
    object_->OnCloseUp();
}

// ---- ArrowButtonPeer ----

ArrowButtonPeer::ArrowButtonPeer(LookupButton* lookup, CoilButton* coil, QWidget* parent)
    : QAbstractButton(parent), lookup_(lookup), coil_(coil) {
    // Reachable by Tab; Space, F4 or Alt+Down opens the look-up as a click does.
    setFocusPolicy(Qt::StrongFocus);
    Control* object = Object();
    object->onChanged = [this] { Sync(); };
    object->onFocusRequested = [this] { setFocus(Qt::OtherFocusReason); };
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (lookup_)
            lookup_->OnClick();
        else if (coil_)
            coil_->OnClick();
    });
    Sync();
}

ArrowButtonPeer::~ArrowButtonPeer() {
    Unbind();
}

Control* ArrowButtonPeer::Object() const {
    if (lookup_)
        return lookup_;
    return coil_;
}

void ArrowButtonPeer::Sync() {
    if (Control* object = Object()) {
        ApplyCommonState(*this, *object);
        setText(FromBytes(object->Text()));
    }
}

void ArrowButtonPeer::Unbind() {
    if (Control* object = Object()) {
        object->onChanged = nullptr;
        object->onFocusRequested = nullptr;
    }
    lookup_ = nullptr;
    coil_ = nullptr;
}

void ArrowButtonPeer::keyPressEvent(QKeyEvent* event) {
    const bool f4 = event->key() == Qt::Key_F4 && !(event->modifiers() & ~Qt::KeypadModifier);
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (f4 || altDown) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ArrowButtonPeer::paintEvent(QPaintEvent*) {
    // The button's own text is never drawn: a black frame on white and a downward double arrow in a
    // font two pixels smaller than the button, a third of the width in from the left.
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), isDown() ? QColor(220, 220, 220) : Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, w - 1, h - 1);
    QFont arrowFont = font();
    arrowFont.setPixelSize(std::max(1, h - 2));
    arrowFont.setWeight(QFont::Normal);
    painter.setFont(arrowFont);
    painter.drawText(QRect(static_cast<int>(w * 0.333), 2, w, h),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString(QChar(0x21D3)));
    if (hasFocus()) {
        QPen dotted(palette().color(QPalette::Highlight), 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.drawRect(2, 2, w - 5, h - 5);
    }
}

void UnbindPeer(QWidget* peer) {
    if (auto* s = qobject_cast<StaticPeer*>(peer))
        s->Unbind();
    else if (auto* e = qobject_cast<EditPeer*>(peer))
        e->Unbind();
    else if (auto* c = qobject_cast<ComboPeer*>(peer))
        c->Unbind();
    else if (auto* b = qobject_cast<ArrowButtonPeer*>(peer))
        b->Unbind();
}

QList<QWidget*> CreateScreenPeers(ScreenPage& window, QWidget* screen, QList<QWidget*>& peers,
                                  QHash<const Control*, QWidget*>& peerOf) {
    QList<QWidget*> created;
    QWidget* previousTab = nullptr;
    for (Control* child : window.Children()) {
        QWidget* peer = nullptr;
        if (auto* label = dynamic_cast<LabelControl*>(child))
            peer = new StaticPeer(label, screen);
        else if (auto* edit = dynamic_cast<EditControl*>(child))
            peer = new EditPeer(edit, screen);
        else if (auto* combo = dynamic_cast<ComboControl*>(child))
            peer = new ComboPeer(combo, screen);
        else if (auto* lookup = dynamic_cast<LookupButton*>(child))
            peer = new ArrowButtonPeer(lookup, nullptr, screen);
        else if (auto* coil = dynamic_cast<CoilButton*>(child))
            peer = new ArrowButtonPeer(nullptr, coil, screen);
        if (!peer)
            continue;
        peers.append(peer);
        peerOf.insert(child, peer);
        created.append(peer);
        if (child->TabStop()) {
            if (previousTab)
                QWidget::setTabOrder(previousTab, peer);
            previousTab = peer;
        }
    }
    return created;
}

} // namespace cs::gui
