#pragma once
// The status bar's lock-key indicators: "CAP", "NUM" and "SCRL", each shown in full while its lock is
// on and greyed while it is off. The states are read from the display server where it tells them
// (X11), again whenever a key is released or the program becomes active; elsewhere they show off.

#include <QObject>

class QLabel;
class QStatusBar;

namespace cs::gui {

class LockKeyIndicators : public QObject {
    Q_OBJECT
public:
    // Adds the three indicators to the right end of the status bar.
    explicit LockKeyIndicators(QStatusBar* bar);

    struct States {
        bool caps = false;
        bool num = false;
        bool scroll = false;
    };
    // The lock states as the display server reports them now; all off when it cannot tell.
    static States Current();

    void Update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* caps_;
    QLabel* num_;
    QLabel* scroll_;
};

} // namespace cs::gui
