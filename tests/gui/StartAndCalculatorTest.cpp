// The start of the desktop program and its auxiliary windows, driven through the real main window: the
// start screen with its language choice and stay-open box, the font commands, the calculator page and
// its "app:" links, and Quick Help.

#include "Application.h"
#include "CalculatorDialog.h"
#include "DesktopOpen.h"
#include "GuiTestSupport.h"
#include "HtmlView.h"
#include "LanguageSelectionDialog.h"
#include "MainWindow.h"
#include "PickerDialogs.h"
#include "StartScreen.h"
#include "TimedMessageBox.h"
#include "WebModule.h"

#include "archive/DataArchive.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Platform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

#include <unistd.h>

using namespace cs::gui;
using namespace guitest;

namespace {

const QString kProgramDir = QStringLiteral(COILSIZER_TEST_PROGRAM_DIR);

QPushButton* Button(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

std::string Setting(const char* key) {
    return Platform().Settings().GetProfileString(key, "(unset)", 81);
}

using Settings = std::map<std::string, std::string>;

} // namespace

class StartAndCalculatorTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    int configCount_ = 0;
    bool rootWithoutSwitch_ = false;
    std::unique_ptr<Application> app_;

    MainWindow* Frame() { return app_->MainFrame(); }
    QtMessages& Messages() { return app_->Services().messages; }

    // The program as it starts from the command line (with its start screen), over settings given in
    // advance.
    void StartApp(const Settings& settings, bool startScreen = true) {
        AppOptions options;
        options.programDir = kProgramDir;
        options.workDir = home_.filePath("work");
        options.startScreen = startScreen;
        QDir().mkpath(options.workDir);
        app_ = std::make_unique<Application>(options);
        for (const auto& [key, value] : settings)
            QVERIFY(Platform().Settings().WriteProfileString(key, value));
        QVERIFY(app_->Start(false));
        QApplication::setActiveWindow(Frame());
        QVERIFY(QTest::qWaitForWindowActive(Frame()));
    }

    // Waits for the start sequence's picker and cancels it; the start sequence is then over.
    static void CancelPickerWhenShown(QStringList* buttons = nullptr) {
        WhenModal<ApplicationPickerDialog>([buttons](ApplicationPickerDialog* picker) {
            if (buttons)
                for (QPushButton* button : picker->Buttons())
                    *buttons << button->text();
            picker->reject();
        });
    }

    // Clicks the link with the given address in the calculator page.
    static void ClickLink(QWebEngineView* html, const QString& href) {
        html->page()->runJavaScript(
            QStringLiteral("document.querySelector('a[href=\"%1\"]').click();").arg(href));
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        qputenv("XDG_STATE_HOME", home_.filePath("state").toLocal8Bit());
        TimedMessageBox::SetTimeoutForAll(200);
        // The start sequence's pauses, shortened: what is tested is their order, not their length.
        StartScreen::SetClosingDelayForAll(300);
        MainWindow::SetStartDelayForAll(50);
        WebModule::SetSearchFolder(kProgramDir); // the calculator dialog is also made without the program
        // Run by root, the pages here are shown without the sandbox switch of the test environment: the
        // program must set it itself, or the browser engine would end the whole program.
        rootWithoutSwitch_ = ::geteuid() == 0;
        if (rootWithoutSwitch_)
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        for (const char* file : {"/Data.Dat", "/DataDE.Dat", "/lang.dat", "/Calc.html", "/start.bmp"})
            QVERIFY2(QFile::exists(kProgramDir + file), file);
    }

    void init() {
        // Settings of each test of their own, never the user's.
        qputenv("XDG_CONFIG_HOME",
                home_.filePath(QStringLiteral("config%1").arg(++configCount_)).toLocal8Bit());
        DataArchive::Instance().Reset();
    }

    void cleanup() {
        Platform().Answers().Clear();
        (void)SetDesktopOpener({});
        app_.reset();
        DataArchive::Instance().Reset();
    }

    void languageChosenOnTheStartScreenOpensItsArchive() {
        QStringList pickerButtons;
        bool screenSeen = false;
        WhenModal<StartScreen>([&](StartScreen* screen) {
            screenSeen = true;
            // First run: the screen stays open until OK.
            QVERIFY(screen->StayOpen()->isChecked());
            QCOMPARE(screen->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
            WhenModal<LanguageSelectionDialog>([](LanguageSelectionDialog* languages) {
                QCOMPARE(languages->windowTitle(), QString("Select Language"));
                QCOMPARE(languages->List()->count(), 2);
                QCOMPARE(languages->List()->item(0)->text(), QString("English"));
                QCOMPARE(languages->List()->item(1)->text(), QString("Deutsch"));
                // OK without a selection keeps the dialog open.
                Button(languages, "okButton")->click();
                QVERIFY(languages->isVisible());
                languages->List()->setCurrentRow(1);
                Button(languages, "okButton")->click();
            });
            screen->LanguageButton()->click();
            // The font is written at once; the archive only when the screen closes.
            QCOMPARE(Setting("FontName"), std::string("Arial"));
            QCOMPARE(Setting("FontSize"), std::string("15"));
            QCOMPARE(screen->ArchiveFileName(), std::string("DataDE.Dat"));
            QCOMPARE(Setting("DataFile1"), std::string("(unset)"));
            QVERIFY(screen->ClosingTimer()->isActive());
            CancelPickerWhenShown(&pickerButtons);
            Button(screen, "okButton")->click();
        });
        StartApp({{"FontName", "Courier New"}, {"FontSize", "10"}});
        QVERIFY(!DataArchive::Instance().IsOpen()); // opened when the start screen closes
        QTRY_VERIFY(screenSeen);
        QTRY_VERIFY(!pickerButtons.isEmpty());
        QCOMPARE(QString::fromStdString(DataArchive::Instance().Path()), kProgramDir + "/DataDE.Dat");
        QCOMPARE(Setting("DataFile1"), std::string("DataDE.Dat"));
        QCOMPARE(Setting("LiveDialogOpen"), std::string("True"));
        // The new worksheet's picker reads the German archive.
        QVERIFY2(pickerButtons.contains(QString::fromUtf8("Kältemittel-Wärmetauscher")),
                 qPrintable(pickerButtons.join(", ")));
        QVERIFY(!Frame()->StartTimerActive());
        QVERIFY(Frame()->Views().isEmpty());
    }

    void cancelledLanguageChangesNothingAndTheScreenClosesByItself() {
        bool pickerShown = false;
        WhenModal<StartScreen>([&](StartScreen* screen) {
            QVERIFY(!screen->StayOpen()->isChecked());
            // The check box says what it does, whole and inside the screen.
            QCOMPARE(screen->StayOpen()->text(), QString("&Keep this screen open"));
            QVERIFY(screen->rect().contains(screen->StayOpen()->geometry()));
            QVERIFY(screen->StayOpen()->width() >= screen->StayOpen()->sizeHint().width());
            WhenModal<LanguageSelectionDialog>([](LanguageSelectionDialog* languages) {
                languages->List()->setCurrentRow(0);
                Button(languages, "cancelButton")->click();
            });
            screen->LanguageButton()->click();
            QCOMPARE(screen->ArchiveFileName(), std::string("Data.Dat"));
            QVERIFY(screen->ClosingTimer()->isActive());
            WhenModal<ApplicationPickerDialog>([&pickerShown](ApplicationPickerDialog* picker) {
                pickerShown = true;
                picker->reject();
            });
        });
        StartApp({{"LiveDialogOpen", "False"}, {"FontName", "Courier New"}});
        QTRY_VERIFY_WITH_TIMEOUT(pickerShown, 10000);
        QCOMPARE(Setting("FontName"), std::string("Courier New"));
        QCOMPARE(Setting("DataFile1"), std::string("Data.Dat"));
        QCOMPARE(Setting("LiveDialogOpen"), std::string("False"));
        QCOMPARE(QString::fromStdString(DataArchive::Instance().Path()), kProgramDir + "/Data.Dat");
    }

    void dataArchiveOfTheCommandLineWins() {
        // A copy of the German archive under another name, given with --data.
        const QString copy = home_.filePath("other.zip");
        QFile::remove(copy);
        QVERIFY(QFile::copy(kProgramDir + "/DataDE.Dat", copy));
        AppOptions options;
        options.programDir = kProgramDir;
        options.workDir = home_.filePath("work");
        options.dataFile = copy;
        options.startScreen = true;
        app_ = std::make_unique<Application>(options);
        bool pickerShown = false;
        WhenModal<StartScreen>([&](StartScreen* screen) {
            WhenModal<ApplicationPickerDialog>([&pickerShown](ApplicationPickerDialog* picker) {
                pickerShown = true;
                picker->reject();
            });
            Button(screen, "okButton")->click();
        });
        QVERIFY(app_->Start(false));
        QCOMPARE(QString::fromStdString(DataArchive::Instance().Path()), copy);
        QTRY_VERIFY(pickerShown);
        QCOMPARE(QString::fromStdString(DataArchive::Instance().Path()), copy);
        QCOMPARE(Setting("DataFile1"), std::string("Data.Dat"));
    }

    void worksheetOnTheCommandLineUsesTheBuiltInArchive() {
        // No start screen runs, so the language stored by an earlier one does not apply.
        {
            HeadlessPlatform platform(IniSettings::DefaultPath());
            QVERIFY(platform.settings.WriteProfileString("DataFile1", "DataDE.Dat"));
        }
        AppOptions options;
        options.programDir = kProgramDir;
        options.workDir = home_.filePath("work");
        options.worksheet = home_.filePath("no such sheet.tav");
        options.startScreen = true;
        app_ = std::make_unique<Application>(options);
        Messages().nextAnswers.push_back(MessageResult::Ok); // the worksheet cannot be read
        QVERIFY(!app_->Start(false));
        QCOMPARE(QString::fromStdString(DataArchive::Instance().Path()), kProgramDir + "/Data.Dat");
        QCOMPARE(Setting("DataFile1"), std::string("DataDE.Dat"));
    }

    // The stay-open box as read and as stored, whichever way the screen closes.
    void stayOpenBoxIsStoredOnClosing_data() {
        QTest::addColumn<QString>("liveDialogOpen"); // the setting before; empty: unset
        QTest::addColumn<QString>("dataFile");       // "DataFile1" before; empty: unset
        QTest::addColumn<QString>("how");            // "ok", "escape", "timer"
        QTest::addColumn<bool>("toggle");            // click the box before closing
        QTest::addColumn<bool>("checkedWhenShown");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("archive");
        QTest::newRow("first run, OK") << ""
                                       << ""
                                       << "ok" << false << true << "True"
                                       << "Data.Dat";
        QTest::newRow("unchecked, then OK") << "True"
                                            << ""
                                            << "ok" << true << true << "False"
                                            << "Data.Dat";
        QTest::newRow("checked, then Escape") << "False"
                                              << "DataDE.Dat"
                                              << "escape" << true << false << "True"
                                              << "DataDE.Dat";
        QTest::newRow("unchecked closes by itself") << "False"
                                                    << ""
                                                    << "timer" << false << false << "False"
                                                    << "Data.Dat";
        QTest::newRow("only the first letter counts") << "Tomorrow"
                                                      << ""
                                                      << "ok" << false << true << "True"
                                                      << "Data.Dat";
    }

    void stayOpenBoxIsStoredOnClosing() {
        QFETCH(QString, liveDialogOpen);
        QFETCH(QString, dataFile);
        QFETCH(QString, how);
        QFETCH(bool, toggle);
        QFETCH(bool, checkedWhenShown);
        QFETCH(QString, stored);
        QFETCH(QString, archive);

        HeadlessPlatform platform(IniSettings::DefaultPath());
        ScopedPlatform scoped(platform);
        if (!liveDialogOpen.isEmpty())
            QVERIFY(platform.settings.WriteProfileString("LiveDialogOpen", liveDialogOpen.toStdString()));
        if (!dataFile.isEmpty())
            QVERIFY(platform.settings.WriteProfileString("DataFile1", dataFile.toStdString()));

        StartScreen screen(kProgramDir.toStdString());
        QSignalSpy finished(&screen, &QDialog::finished);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.StayOpen()->isChecked(), checkedWhenShown);
        QVERIFY(screen.ClosingTimer()->isActive());
        if (toggle)
            QTest::mouseClick(screen.StayOpen(), Qt::LeftButton);
        if (how == "ok")
            Button(&screen, "okButton")->click();
        else if (how == "escape")
            QTest::keyClick(&screen, Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QVERIFY(!screen.isVisible());
        QCOMPARE(QString::fromStdString(platform.settings.GetProfileString("LiveDialogOpen", "", 80)),
                 stored);
        QCOMPARE(QString::fromStdString(platform.settings.GetProfileString("DataFile1", "", 80)), archive);
        QVERIFY(screen.ArchiveOpened());
        QCOMPARE(QString::fromStdString(DataArchive::Instance().Path()), kProgramDir + "/" + archive);
    }

    void checkedBoxKeepsTheScreenOpenAfterItsTimer() {
        HeadlessPlatform platform(IniSettings::DefaultPath());
        ScopedPlatform scoped(platform);
        StartScreen screen(kProgramDir.toStdString());
        screen.show();
        QVERIFY(screen.StayOpen()->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.ClosingTimer()->isActive(), 5000);
        QVERIFY(screen.isVisible());
        QVERIFY(!DataArchive::Instance().IsOpen());
        Button(&screen, "okButton")->click();
        QVERIFY(!screen.isVisible());
        QVERIFY(DataArchive::Instance().IsOpen());
    }

    void missingArchiveIsReported() {
        StartApp({{"DataFile1", "NoSuch.Dat"}, {"LiveDialogOpen", "False"}});
        Messages().nextAnswers.assign(5, MessageResult::Ok);
        CancelPickerWhenShown();
        QTRY_VERIFY_WITH_TIMEOUT(!Frame()->StartTimerActive() && QApplication::activeModalWidget() == nullptr,
                                 10000);
        QVERIFY(!DataArchive::Instance().IsOpen());
        QVERIFY(!Messages().shown.empty());
        QVERIFY(Messages().shown.front().text.find("NoSuch.Dat") != std::string::npos);
        QCOMPARE(Setting("DataFile1"), std::string("NoSuch.Dat"));
    }

    void fontCommandsWriteTheSettings() {
        StartApp({{"FontName", "Courier New"}, {"FontSize", "10"}}, false);
        Frame()->Action(MainWindow::ID_SET_DEFAULT_FONT)->trigger();
        QCOMPARE(Setting("FontName"), std::string("Arial"));
        QCOMPARE(Setting("FontSize"), std::string("15"));
        QVERIFY(Messages().shown.empty());

        // "Set Font": a 10-point font is stored as "10", then the note about new models.
        WhenModal<QFontDialog>([](QFontDialog* dialog) {
            QFont font = dialog->currentFont();
            font.setPointSize(10);
            dialog->setCurrentFont(font);
            dialog->accept();
        });
        Messages().nextAnswers.push_back(MessageResult::Ok);
        Frame()->Action(MainWindow::ID_SET_FONT)->trigger();
        QCOMPARE(Setting("FontSize"), std::string("10"));
        QCOMPARE(Messages().shown.size(), size_t(1));
        QCOMPARE(Messages().shown[0].text,
                 std::string("This setting takes effect\nwhen you open a new model"));
        QCOMPARE(Messages().shown[0].caption, std::string());
    }

    void quickHelpOpensTheHelpPage() {
        // When no program starts, a message names the page that could not be shown.
        StartApp({}, false);
        for (bool started : {true, false}) {
            Messages().shown.clear();
            Messages().nextAnswers = {MessageResult::Ok};
            QList<QUrl> opened;
            (void)SetDesktopOpener([&opened, started](const QUrl& url) {
                opened << url;
                return started;
            });
            Frame()->Action(MainWindow::ID_QUICK_HELP)->trigger();
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened[0], QUrl::fromLocalFile(kProgramDir + "/help.html"));
            QCOMPARE(Messages().shown.size(), size_t(started ? 0 : 1));
            if (!started)
                QVERIFY(Messages().shown[0].text.find("help.html") != std::string::npos);
        }
    }

    void addressesOfTheCalculatorPage_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("app");
        QTest::addColumn<int>("command");
        QTest::newRow("after the equals sign") << "app:cmd=12" << true << 12;
        QTest::newRow("no equals sign") << "app:42" << true << 42;
        QTest::newRow("first equals sign") << "app:a=7=9" << true << 7;
        QTest::newRow("not a number") << "app:go=x" << true << 0;
        QTest::newRow("local page") << "file:///tmp/Calc.html" << false << 0;
        QTest::newRow("network") << "https://example.com/?app:1" << false << 0;
    }

    void addressesOfTheCalculatorPage() {
        QFETCH(QString, address);
        QFETCH(bool, app);
        QFETCH(int, command);
        int got = -1;
        QCOMPARE(HtmlView::AppCommandOf(QUrl(address), got), app);
        if (app)
            QCOMPARE(got, command);
    }

    void appLinkEndsTheCalculator_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<int>("command");
        QTest::newRow("with a number") << "app:cmd=12" << 12;
        QTest::newRow("without equals sign") << "app:42" << 42;
    }

    void appLinkEndsTheCalculator() {
        QFETCH(QString, href);
        QFETCH(int, command);
        // A program folder of its own with a small page: a local anchor, a network link, the app link.
        QTemporaryDir folder;
        QFile page(folder.filePath("Calc.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(QStringLiteral("<html><head><title>t</title></head><body>"
                                  "<a href=\"#below\">local</a> <a href=\"http://127.0.0.1:9/\">net</a> "
                                  "<a href=\"%1\">app</a><p id=\"below\">below</p></body></html>")
                       .arg(href)
                       .toUtf8());
        page.close();

        CalculatorDialog dialog(folder.path().toStdString());
        QCOMPARE(dialog.Html(), nullptr); // no HTML engine before the dialog is shown
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        auto* html = qobject_cast<QWebEngineView*>(dialog.Html());
        QVERIFY(html);
        QCOMPARE(html->objectName(), QString("calculatorPage"));
        QSignalSpy loaded(html, &QWebEngineView::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 30000);
        QCOMPARE(loaded.takeFirst().at(0).toBool(), true);
        const QUrl pageUrl = html->url();

        // Links that are not "app:" do not end the dialog; the network is never reached.
        ClickLink(html, "#below");
        QTRY_VERIFY(html->url().fragment() == "below");
        ClickLink(html, "http://127.0.0.1:9/");
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000); // the refused navigation ends as a failed load
        QCOMPARE(loaded.takeFirst().at(0).toBool(), false);
        QCOMPARE(html->url().adjusted(QUrl::RemoveFragment), pageUrl);
        QVERIFY(dialog.isVisible());
        QVERIFY(finished.isEmpty());

        ClickLink(html, href);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        QCOMPARE(dialog.SelectionResult(), command);
        QCOMPARE(html->url().adjusted(QUrl::RemoveFragment), pageUrl);
    }

    // While the calculator is open, the main window's keys do nothing: Ctrl+N opens no picker over it,
    // wherever the key is pressed.
    void calculatorIsModal() {
        StartApp({}, false);
        bool pickerShown = false;
        bool checked = false;
        WhenModal<CalculatorDialog>([&](CalculatorDialog* dialog) {
            // A picker that opens after all is closed again, so the test goes on and reports it.
            QTimer::singleShot(2000, [&pickerShown] {
                if (auto* picker =
                        qobject_cast<ApplicationPickerDialog*>(QApplication::activeModalWidget())) {
                    pickerShown = true;
                    picker->reject();
                }
            });
            QVERIFY(dialog->isModal());
            QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
            auto* html = qobject_cast<QWebEngineView*>(dialog->Html());
            QVERIFY(html);
            QSignalSpy loaded(html, &QWebEngineView::loadFinished);
            QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() || html->title() == "Engineering calculator", 30000);
            for (QWidget* target : {static_cast<QWidget*>(dialog), static_cast<QWidget*>(dialog->Html()),
                                    QApplication::focusWidget(), static_cast<QWidget*>(Frame())}) {
                if (!target)
                    continue;
                QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
                QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
            }
            // What the page hands back unused goes the same way.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
            QApplication::sendEvent(dialog, &press);
            QTest::qWait(100);
            QCOMPARE(QApplication::activeModalWidget(), dialog);
            checked = true;
            dialog->reject();
        });
        Frame()->Action(MainWindow::ID_OPEN_CALCULATOR)->trigger();
        QVERIFY(checked);
        QVERIFY(!pickerShown);
        QVERIFY(Frame()->Views().isEmpty());
    }

    void htmlIsRenderedToPdf() {
        QTemporaryDir folder;
        const QString pdf = folder.filePath("report.pdf");
        QVERIFY(
            WebModule::RenderPdfAndWait(QStringLiteral("<html><body><h1>Coil \u00B0C</h1></body></html>"),
                                        QUrl::fromLocalFile(folder.path() + "/"), pdf,
                                        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {})));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        // A folder that cannot be written: false, no file.
        QVERIFY(
            !WebModule::RenderPdfAndWait("<p>x</p>", QUrl(), folder.filePath("missing/r.pdf"),
                                         QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {})));
    }

    void openCalculatorShowsTheBundledPage() {
        StartApp({}, false);
        QString title;
        WhenModal<CalculatorDialog>([&title](CalculatorDialog* dialog) {
            QTimer::singleShot(30000, dialog, &QDialog::reject); // a page that never loads fails the test
            auto* html = qobject_cast<QWebEngineView*>(dialog->Html());
            auto finish = [dialog, html, &title] {
                title = html->title();
                html->page()->runJavaScript("location.href = 'app:cmd=3';");
            };
            if (html->title() == "Engineering calculator")
                finish();
            else
                QObject::connect(html, &QWebEngineView::loadFinished, dialog, finish);
        });
        QAction* open = Frame()->Action(MainWindow::ID_OPEN_CALCULATOR);
        QVERIFY(open->isEnabled());
        open->trigger(); // returns when the dialog has ended
        QCOMPARE(title, QString("Engineering calculator"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        if (rootWithoutSwitch_)
            QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
    }

    void escapeClosesTheCalculatorFromItsPage() {
        StartApp({}, false);
        int result = -1;
        WhenModal<CalculatorDialog>([&result](CalculatorDialog* dialog) {
            QTimer::singleShot(30000, dialog, &QDialog::accept); // Escape not taken fails the test
            QObject::connect(dialog, &QDialog::finished, dialog, [&result](int code) { result = code; });
            auto* html = qobject_cast<QWebEngineView*>(dialog->Html());
            QVERIFY(html);
            // The page's own widget exists once the page is there; on a busy machine that takes a while.
            QTRY_VERIFY_WITH_TIMEOUT(html->title() == "Engineering calculator" && html->focusProxy(), 25000);
            QWidget* page = html->focusProxy();
            page->setFocus();
            QTest::keyClick(page, Qt::Key_Escape);
        });
        Frame()->Action(MainWindow::ID_OPEN_CALCULATOR)->trigger();
        QCOMPARE(result, int(QDialog::Rejected));
    }
};

int main(int argc, char* argv[]) {
    // QtWebEngine wants the contexts shared before the application object exists.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    StartAndCalculatorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartAndCalculatorTest.moc"
