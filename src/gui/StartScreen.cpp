#include "StartScreen.h"

#include "LanguageSelectionDialog.h"
#include "TextCodec.h"

#include "lookups/LanguageSelection.h"
#include "platform/Platform.h"
#include "text/TextFile.h"

#include <QCheckBox>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

namespace cs::gui {

namespace {
int g_closingDelayMs = StartScreen::kClosingTimerMs;
constexpr int kWidth = 595;
constexpr int kHeight = 266;
} // namespace

StartScreen::StartScreen(std::string programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), programFolder_(std::move(programFolder)) {
    setObjectName("startScreen");
    setModal(true);

    const QString picture = PathFromBytes(JoinPath(programFolder_, kPicture));
    (void)picture_.load(picture);
    setFixedSize(picture_.isNull() ? QSize(kWidth, kHeight) : picture_.size());

    // The controls lie over the picture, at its bottom; they paint no background of their own.
    stayOpen_ = new QCheckBox(tr("&Keep this screen open"), this);
    stayOpen_->setObjectName("stayOpenCheck");
    stayOpen_->setToolTip(tr("Keep this screen open until OK"));
    // White as the picture's own writing, which it stands under.
    QPalette light = stayOpen_->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    stayOpen_->setPalette(light);
    stayOpen_->adjustSize();
    stayOpen_->move(26, height() - 8 - stayOpen_->height());

    language_ = new QPushButton(tr("Select Language"), this);
    language_->setObjectName("languageButton");
    language_->setAutoDefault(false);
    language_->setGeometry(width() - 220, height() - 34, 120, 26);
    connect(language_, &QPushButton::clicked, this, &StartScreen::SelectLanguage);

    ok_ = new QPushButton(tr("OK"), this);
    ok_->setObjectName("okButton");
    ok_->setDefault(true);
    ok_->setGeometry(width() - 90, height() - 34, 80, 26);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    closingTimer_ = new QTimer(this);
    closingTimer_->setObjectName("closingTimer");
    closingTimer_->setSingleShot(true);
    closingTimer_->setInterval(g_closingDelayMs);
    connect(closingTimer_, &QTimer::timeout, this, &StartScreen::ClosingTimerExpired);
}

void StartScreen::SetClosingDelayForAll(int milliseconds) {
    g_closingDelayMs = milliseconds > 0 ? milliseconds : kClosingTimerMs;
}

void StartScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (initialised_)
        return;
    ReadSettings();
    closingTimer_->start();
}

void StartScreen::ReadSettings() {
    initialised_ = true;
    ISettings& settings = Platform().Settings();
    stayOpen_->setChecked(settings.GetProfileString("LiveDialogOpen", "True", 80).starts_with('T'));
    archiveFileName_ = settings.GetProfileString("DataFile1", "Data.Dat", 80);
}

void StartScreen::paintEvent(QPaintEvent* event) {
    // Unscaled, from the top-left corner; without a picture the ordinary background stays.
    if (!picture_.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture_);
    }
    QDialog::paintEvent(event);
}

void StartScreen::ClosingTimerExpired() {
    closingTimer_->stop();
    if (!stayOpen_->isChecked())
        accept();
}

void StartScreen::SelectLanguage() {
    closingTimer_->stop();
    std::string line;
    if (LanguageSelectionDialog::Choose(programFolder_, this, line))
        (void)ApplyLanguageChoice(line, archiveFileName_);
    // The dialog may have been closed meanwhile (it never is by the user, but a script may).
    if (isVisible() && !finished_)
        closingTimer_->start(g_closingDelayMs);
}

void StartScreen::done(int result) {
    Finish();
    QDialog::done(result);
}

void StartScreen::Finish() {
    if (finished_)
        return;
    finished_ = true;
    closingTimer_->stop();
    if (!initialised_) // closed before it was ever shown
        ReadSettings();
    ISettings& settings = Platform().Settings();
    (void)settings.WriteProfileString("LiveDialogOpen", stayOpen_->isChecked() ? "True" : "False");
    if (keepArchive_) {
        archiveOpened_ = true;
        (void)settings.WriteProfileString("DataFile1", archiveFileName_);
        return;
    }
    archiveOpened_ = OpenLanguageArchive(programFolder_, archiveFileName_, &archiveError_);
}

} // namespace cs::gui
