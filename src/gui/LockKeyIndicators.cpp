#include "LockKeyIndicators.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <qguiapplication_platform.h>

namespace cs::gui {

namespace {

QLabel* Indicator(const char* text, const char* name, QStatusBar* bar) {
    auto* label = new QLabel(QString::fromLatin1(text), bar);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    // As wide as its text whether on or off, so the panes do not move.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(label->text()) + 8);
    bar->addPermanentWidget(label);
    return label;
}

} // namespace

LockKeyIndicators::LockKeyIndicators(QStatusBar* bar) : QObject(bar) {
    caps_ = Indicator("CAP", "capsIndicator", bar);
    num_ = Indicator("NUM", "numIndicator", bar);
    scroll_ = Indicator("SCRL", "scrollIndicator", bar);
    qApp->installEventFilter(this);
    Update();
}

void LockKeyIndicators::Update() {
    const States states = Current();
    caps_->setEnabled(states.caps);
    num_->setEnabled(states.num);
    scroll_->setEnabled(states.scroll);
}

bool LockKeyIndicators::eventFilter(QObject* watched, QEvent* event) {
    // A key release reaches the native window first and then the widgets: count it there once.
    if ((event->type() == QEvent::KeyRelease && watched->isWindowType()) ||
        (event->type() == QEvent::ApplicationStateChange && watched == qApp))
        Update();
    return QObject::eventFilter(watched, event);
}

} // namespace cs::gui

// Xlib's headers define macros (KeyRelease, None, Bool) that clash with Qt's names: they come last.
#if COILSIZER_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace cs::gui {

LockKeyIndicators::States LockKeyIndicators::Current() {
    States states;
#if COILSIZER_HAVE_X11
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        Display* display = x11->display();
        auto on = [display](const char* name) {
            Atom atom = XInternAtom(display, name, True);
            Bool state = False;
            return atom != None && XkbGetNamedIndicator(display, atom, nullptr, &state, nullptr, nullptr) &&
                   state;
        };
        if (display) {
            states.caps = on("Caps Lock");
            states.num = on("Num Lock");
            states.scroll = on("Scroll Lock");
        }
    }
#endif
    return states;
}

} // namespace cs::gui
