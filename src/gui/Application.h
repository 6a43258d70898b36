#pragma once
// The application object of the desktop program: reads the command line, finds the program folder,
// installs the platform services (settings, messages, fonts, dialogs), opens the data archive and
// creates the main frame; then opens the worksheet named on the command line or starts the start
// sequence. In the start sequence the data archive is opened when the start screen closes (the chosen
// language's archive), unless --data names one.
//
// Command line: [WORKSHEET.tav] [--data FILE] [--program-dir DIR] [--work-dir DIR] [--codepage NAME]

#include "QtPlatform.h"
#include "ReportActions.h"
#include "platform/ProgramFolders.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace cs::gui {

class MainWindow;

struct AppOptions {
    QString worksheet;  // a worksheet to open at start
    QString dataFile;   // another data archive
    QString programDir; // another program folder
    QString workDir;    // another working folder (engine files, temporary copies)
    QString codePage;   // the 8-bit code page of the data and worksheets
    QString problem;    // what is wrong with the command line, if anything
    // Whether the start sequence shows the start screen (the program always does: Parse sets it).
    // Embedders and tests that drive the start sequence without it leave it off.
    bool startScreen = false;

    static AppOptions Parse(const QStringList& arguments);
};

class Application {
public:
    explicit Application(const AppOptions& options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates and shows the main frame; false when the worksheet of the command line cannot be opened.
    [[nodiscard]] bool Start(bool showMaximised = true);

    MainWindow* MainFrame() const { return frame_.get(); }
    QtPlatform& Services() { return platform_; }
    const cs::ProgramFolders& Folders() const { return folders_; }
    const std::string& DataArchivePath() const { return dataPath_; }

    // Opens the data archive for the rest of the run; false (with a message) when it cannot be read.
    bool OpenDataArchive();
    // The start screen, modal; its closing opens the data archive (see StartScreen).
    void ShowStartScreen();

private:
    AppOptions options_;
    cs::ProgramFolders folders_;
    std::string dataPath_;
    QtPlatform platform_;
    QtDialogs dialogs_;
    PlatformServices* previousPlatform_;
    IDialogs* previousDialogs_;
    QtDesktopServices desktop_;
    cs::IDesktopServices* previousDesktop_ = nullptr;
    std::unique_ptr<MainWindow> frame_;
};

} // namespace cs::gui
