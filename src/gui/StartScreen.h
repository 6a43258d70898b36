#pragma once
// The start screen (155): the picture "start.bmp" of the program folder with "OK", "Select Language"
// and the stay-open check box. It closes by itself 1800 ms after it is shown unless the box is checked.
// Whenever it closes (OK, its timer, Escape) it stores the box as "LiveDialogOpen" and opens the data
// archive of the chosen language (the "DataFile1" setting unless a language was chosen here), which
// every later definition file read uses; that archive's name is stored as "DataFile1".

#include <QDialog>
#include <QPixmap>

#include <string>

class QCheckBox;
class QPushButton;
class QTimer;

namespace cs::gui {

class StartScreen : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClosingTimerMs = 1800;
    static constexpr const char* kPicture = "start.bmp";

    explicit StartScreen(std::string programFolder, QWidget* parent = nullptr);

    // How long screens made from now on stay before closing by themselves (tests shorten it;
    // 0 or less: kClosingTimerMs).
    static void SetClosingDelayForAll(int milliseconds);

    // Keeps the data archive that is open (one named on the command line) instead of opening the
    // chosen one on closing; the choice is still stored for later runs.
    void KeepOpenArchive(bool keep) { keepArchive_ = keep; }

    QCheckBox* StayOpen() const { return stayOpen_; }
    QPushButton* LanguageButton() const { return language_; }
    QTimer* ClosingTimer() const { return closingTimer_; }
    const std::string& ArchiveFileName() const { return archiveFileName_; }

    // After closing: false, with the reason, when the chosen archive could not be opened.
    bool ArchiveOpened() const { return archiveOpened_; }
    const std::string& ArchiveError() const { return archiveError_; }

    // "Select Language": the language dialog, with the closing timer stopped meanwhile.
    void SelectLanguage();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ReadSettings();
    void ClosingTimerExpired();
    void Finish();

    std::string programFolder_;
    std::string archiveFileName_;
    QPixmap picture_;
    QCheckBox* stayOpen_;
    QPushButton* ok_;
    QPushButton* language_;
    QTimer* closingTimer_;
    bool initialised_ = false;
    bool finished_ = false;
    bool keepArchive_ = false;
    bool archiveOpened_ = false;
    std::string archiveError_;
};

} // namespace cs::gui
