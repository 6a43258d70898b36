#include "TimedMessageBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
int g_timeoutMs = TimedMessageBox::kDefaultTimeoutMs;

// The template is laid out in dialog units of an 8-point dialog font: 1.5 pixels across, 1.625 down.
QRect Dlu(int x, int y, int w, int h) {
    return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8);
}
} // namespace

void TimedMessageBox::SetTimeoutForAll(int milliseconds) {
    g_timeoutMs = milliseconds > 0 ? milliseconds : kDefaultTimeoutMs;
}

int TimedMessageBox::TimeoutForAll() {
    return g_timeoutMs;
}

TimedMessageBox::TimedMessageBox(const QString& text, const QString& caption, QWidget* parent)
    : QDialog(parent), timeoutMs_(g_timeoutMs) {
    setObjectName("TimedMessageBox");
    setWindowTitle(caption);

    // The template's size is the least: a longer text or a larger font makes the box grow, so that the
    // whole message is read.
    text_ = new QLabel(this);
    text_->setObjectName("messageText");
    text_->setTextFormat(Qt::PlainText);
    text_->setText(text);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setMinimumSize(Dlu(0, 0, 172, 32).size());
    text_->setMaximumWidth(Dlu(0, 0, 172, 0).width() * 3);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setMinimumWidth(Dlu(0, 0, 50, 0).width());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Dlu(7, 7, 7, 7).width(), Dlu(7, 7, 7, 7).height(), Dlu(7, 7, 7, 7).width(),
                               Dlu(7, 7, 7, 7).height());
    layout->addWidget(text_, 1);
    layout->addWidget(ok, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &QDialog::accept);
}

QString TimedMessageBox::Text() const {
    return text_->text();
}

void TimedMessageBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!timer_->isActive())
        timer_->start(timeoutMs_);
}
