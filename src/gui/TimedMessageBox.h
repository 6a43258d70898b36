#pragma once
// The timed message dialog: a text under a caption, closing itself as with OK after five seconds when
// the user does nothing. Enter and OK close it with OK, Escape with Cancel; callers never look.

#include <QDialog>

class QLabel;
class QTimer;

class TimedMessageBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 5000;

    TimedMessageBox(const QString& text, const QString& caption, QWidget* parent = nullptr);

    QString Text() const;
    int TimeoutMs() const { return timeoutMs_; }

    // How long every later box stays up by itself (tests shorten it); 0 or less restores five seconds.
    static void SetTimeoutForAll(int milliseconds);
    static int TimeoutForAll();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* text_;
    QTimer* timer_;
    int timeoutMs_;
};
