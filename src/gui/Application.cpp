/*
 * Parses the command line into AppOptions and runs the desktop program's start. The Application
 * constructor installs its own platform, dialog and desktop services, keeping the previous ones,
 * fixes the program and working folders, applies the code page and font, and picks the data
 * archive path. Start then builds the main frame, opens the archive at once or leaves that to the
 * start screen, and either opens the worksheet or starts the frame's timer. The destructor
 * destroys the frame before it restores the saved services in the reverse order of installation.
 */
#include "Application.h"

#include "ArchiveTranslator.h"
#include "MainWindow.h"
#include "ModuleLoader.h"
#include "StartScreen.h"
#include "StartupProbe.h"
#include "TextCodec.h"
#include "WebModule.h"

#include "archive/DataArchive.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>

namespace cs::gui {

namespace {
// The data archive's built-in name in the program folder: "data.dat", else "Data.Dat".
std::string BuiltInArchivePath(const std::string& programFolder) {
    // The lowercase name is checked first; the mixed-case name is returned without checking that
    // it exists.
    const std::string lower = JoinPath(programFolder, "data.dat");
    if (QFile::exists(PathFromBytes(lower)))
        return lower;
    return JoinPath(programFolder, "Data.Dat");
}
} // namespace

AppOptions AppOptions::Parse(const QStringList& arguments) {
    AppOptions options;
    // Parse always asks for the start screen; only callers that skip Parse leave it off.
    options.startScreen = true;
    // Index 0 is the program path.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // A missing value records a problem and leaves the target unchanged; otherwise ++i
        // consumes the value, so it is not also taken as a worksheet.
        auto value = [&](QString& target) {
            if (i + 1 >= arguments.size()) {
                options.problem = QStringLiteral("option %1 needs a value").arg(a);
                return;
            }
            target = arguments[++i];
        };
        // Parsing goes on after a problem, and a later problem replaces an earlier one.
        if (a == "--data")
            value(options.dataFile);
        else if (a == "--program-dir")
            value(options.programDir);
        else if (a == "--work-dir")
            value(options.workDir);
        else if (a == "--codepage")
            value(options.codePage);
        else if (a.startsWith("--"))
            options.problem = QStringLiteral("unknown option %1").arg(a);
        else if (options.worksheet.isEmpty())
            options.worksheet = a;
        else
            options.problem = QStringLiteral("more than one worksheet: %1").arg(a);
    }
    return options;
}

Application::Application(const AppOptions& options)
    : options_(options), platform_(IniSettings::DefaultPath()), previousPlatform_(SetPlatform(&platform_)),
      previousDialogs_(SetDialogs(&dialogs_)) {
    // desktop_ is constructed only after the saved-service members, so it is installed here in the
    // body.
    previousDesktop_ = SetDesktop(&desktop_);
    std::string argv0 = QCoreApplication::arguments().value(0).toStdString();
    // Given folders are made absolute, which ties them to the current directory at start.
    folders_.program = options_.programDir.isEmpty() ? ProgramFolders::RunningProgramFolder(argv0)
                                                     : AbsolutePath(PathToBytes(options_.programDir));
    // The default working folder depends on the program folder, so the program folder must be set
    // first.
    folders_.working = options_.workDir.isEmpty() ? ProgramFolders::DefaultWorkingFolder(folders_.program)
                                                  : AbsolutePath(PathToBytes(options_.workDir));
    desktop_.programFolder = folders_.program;
    // The QtWebEngine and chart modules sit in the program folder, loaded when first needed.
    SetModuleSearchFolder(PathFromBytes(folders_.program));

    QString codePage = options_.codePage;
    // Without --codepage the stored CodePage setting is used.
    if (codePage.isEmpty())
        codePage = QString::fromStdString(
            platform_.settings.GetProfileString("CodePage", TextCodec::kDefaultCodePage, 81));
    // An unknown code page falls back to the default, whose own result is ignored.
    if (!TextCodec::Instance().SetCodePage(codePage))
        (void)TextCodec::Instance().SetCodePage(TextCodec::kDefaultCodePage);
    // Every window carries the program's icon and speaks in the chosen font.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/coilsizer.svg")));
    ApplyProgramFont();
    ArchiveTranslator::Refresh();

    // --data wins; with no start screen or with a worksheet, the built-in name is used; otherwise
    // the stored DataFile1 name, which the start screen may later replace.
    if (!options_.dataFile.isEmpty()) {
        dataPath_ = AbsolutePath(PathToBytes(options_.dataFile));
    } else if (!options_.startScreen || !options_.worksheet.isEmpty()) {
        // Only the start screen applies the stored language; without it the archive keeps its built-in
        // name.
        dataPath_ = BuiltInArchivePath(folders_.program);
    } else {
        std::string name = platform_.settings.GetProfileString("DataFile1", "Data.Dat", 81);
        dataPath_ = JoinPath(folders_.program, name);
    }
}

Application::~Application() {
    // The frame goes first so its windows close while the installed services still exist.
    frame_.reset();
    SetDesktop(previousDesktop_);
    SetDialogs(previousDialogs_);
    SetPlatform(previousPlatform_);
}

void Application::ShowStartScreen() {
    // frame_ is the parent and may still be null if Start has not run.
    StartScreen screen(folders_.program, frame_.get());
    // An archive named by --data is already open and must survive a change of language.
    screen.KeepOpenArchive(!options_.dataFile.isEmpty());
    screen.exec();
    ApplyProgramFont(); // a language brings its own font and its texts
    ArchiveTranslator::Refresh();
    // With --data, dataPath_ keeps the command-line path.
    if (!options_.dataFile.isEmpty())
        return;
    if (screen.ArchiveOpened()) {
        dataPath_ = DataArchive::Instance().Path();
        return;
    }
    // On failure dataPath_ stays at its earlier value.
    platform_.messages.MessageBox("The data archive cannot be opened:\n" + screen.ArchiveError(), "Error !!!",
                                  MessageButtons::Ok);
}

bool Application::OpenDataArchive() {
    std::string error;
    // A newly opened archive may carry other program texts, so the translators are refreshed.
    if (DataArchive::Instance().Open(dataPath_, &error)) {
        ArchiveTranslator::Refresh();
        return true;
    }
    platform_.messages.MessageBox("The data archive cannot be opened:\n" + dataPath_ + "\n" + error,
                                  "Error !!!", MessageButtons::Ok);
    return false;
}

bool Application::Start(bool showMaximised) {
    frame_ = std::make_unique<MainWindow>(folders_);
    frame_->resize(1280, 900);
    // With a start screen, its closing opens the archive of the chosen language; an archive named on
    // the command line is opened now and kept.
    const bool startScreen = options_.startScreen && options_.worksheet.isEmpty();
    // Failure is not fatal here: OpenDataArchive has shown its message and start-up continues.
    if (!startScreen || !options_.dataFile.isEmpty())
        (void)OpenDataArchive();
    if (startScreen)
        frame_->startScreen = [this] { ShowStartScreen(); };
    StartupProbe::Watch(frame_.get());
    if (showMaximised)
        frame_->showMaximized();
    else
        frame_->show();
    // The result is the worksheet's, and the frame's timer is not started in that case.
    if (!options_.worksheet.isEmpty())
        return frame_->OpenWorksheet(options_.worksheet);
    frame_->StartTimer();
    return true;
}

} // namespace cs::gui
