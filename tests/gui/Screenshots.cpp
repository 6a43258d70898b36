// coilsizer_screenshots OUTDIR [FONTSIZE...] [--german]: renders every input screen of every bundled
// application (British and Metric units) and the main dialogs to PNG files in OUTDIR, once per screen
// font size (default 15 and 22 pixels), with the English archive or the German one, for a person to
// look over. Runs the real main window on whatever display Qt is given (scripts/screenshots.sh gives it a
// virtual X server).

#include "Application.h"
#include "ControlPeers.h"
#include "MainWindow.h"
#include "QtPlatform.h"
#include "SelectionDialog.h"
#include "TextCodec.h"
#include "TimedMessageBox.h"
#include "WorksheetView.h"

#include "calculation/Circuitry.h"
#include "controls/CoilButton.h"
#include "controls/EditControl.h"
#include "controls/LookupButton.h"
#include "definitions/CircuitryField.h"
#include "definitions/CoilField.h"
#include "definitions/Field.h"
#include "definitions/LookupFields.h"
#include "definitions/ScreenSet.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <functional>

using namespace cs::gui;

namespace {

struct Picked {
    const char* group;
    const char* application;
};

constexpr Picked kApplications[] = {{"Refrigerant coils", "DX Evaporator "},
                                    {"Refrigerant coils", "Air Cooled Condenser "},
                                    {"Water coils", "Chilled Water Coil "},
                                    {"Water coils", "Hot Water Coil "}};
constexpr const char* kUnits[] = {"British", "Metric"};

// The picker's group buttons read as the archive in use names them.
bool g_german = false;
std::string Group(const char* english) {
    if (!g_german)
        return english;
    const QString german = QString(english) == "Water coils" ? QStringLiteral("Wasser-Wärmetauscher")
                                                             : QStringLiteral("Kältemittel-Wärmetauscher");
    return ToBytes(german);
}

// A name usable as a file name: letters and digits kept, anything else one "-".
QString FileNamePart(const QString& text) {
    QString part;
    for (QChar c : text.trimmed()) {
        if (c.isLetterOrNumber())
            part += c.toLower();
        else if (!part.endsWith('-'))
            part += '-';
    }
    while (part.endsWith('-'))
        part.chop(1);
    return part;
}

void Settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class Renderer {
public:
    explicit Renderer(const QString& outDir) : out_(outDir) {}

    void Save(QWidget* widget, const QString& name) {
        Settle();
        const QString path = QDir(out_).filePath(name + ".png");
        if (widget->grab().save(path))
            ++saved_;
        else
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    }

    // Runs trigger and saves the modal dialog it opens, then closes that dialog. A trigger that opens
    // nothing within a few seconds is reported.
    void SaveDialog(const QString& name, const std::function<void()>& trigger) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(50);
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!seen && modal) {
                seen = true;
                poll.stop();
                QTimer::singleShot(200, modal, [this, modal, name] {
                    Save(modal, name);
                    if (auto* dialog = qobject_cast<QDialog*>(modal))
                        dialog->reject();
                    else
                        modal->close();
                });
            } else if (waited.elapsed() > 5000) {
                poll.stop();
            }
        });
        poll.start();
        trigger();
        Settle();
        if (!seen)
            std::fprintf(stderr, "no dialog for %s\n", qPrintable(name));
    }

    int Saved() const { return saved_; }

    // Closes any modal window that stays up for more than a few seconds (a dialog that one of the
    // dialogs opened in turn, a message), so that a run always ends.
    void WatchForStrayDialogs() {
        auto* watch = new QTimer(qApp);
        watch->setInterval(3000);
        QObject::connect(watch, &QTimer::timeout, watch, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal == lastModal_) {
                std::fprintf(stderr, "closing a window left open: %s\n", qPrintable(modal->windowTitle()));
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
            lastModal_ = modal;
        });
        watch->start();
    }

private:
    QString out_;
    int saved_ = 0;
    QPointer<QWidget> lastModal_;
};

// The worksheet's first look-up field of the given kind.
template <typename T> T* FirstField(WorksheetView* view) {
    ScreenSet* set = view->Doc().Calculation().GetScreenSet();
    for (int slot = 0; set && slot < set->FieldCount(); ++slot)
        if (auto* field = dynamic_cast<T*>(set->FieldAt(slot)))
            return field;
    return nullptr;
}

void RenderDialogs(Renderer& renderer, MainWindow* frame, const QString& suffix) {
    renderer.SaveDialog("dialog-application-picker" + suffix, [frame] { (void)frame->NewWorksheet(); });
    renderer.SaveDialog("dialog-about" + suffix,
                        [frame] { frame->Action(MainWindow::ID_APP_ABOUT)->trigger(); });
    renderer.SaveDialog("dialog-compressor-table" + suffix,
                        [frame] { frame->Action(MainWindow::ID_COMPRESSOR_TABLE)->trigger(); });

    Platform().Answers().Push(Group(kApplications[0].group));
    Platform().Answers().Push(kUnits[0]);
    Platform().Answers().Push(kApplications[0].application);
    if (!frame->NewWorksheet())
        return;
    WorksheetView* view = frame->ActiveView();
    if (auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget()))
        window->showMaximized();
    // The results, then a design that no coil meets: its reason beside the screens and in the messages.
    view->Calculate();
    renderer.Save(frame, "window-results" + suffix);
    if (Field* mode = view->Doc().Calculation().GetScreenSet()->FieldAt(22))
        mode->SetText("2"); // by its value, the same in every language: design by rows
    if (Field* capacity = view->Doc().Calculation().GetScreenSet()->FieldAt(23))
        capacity->SetText("600000");
    view->Calculate();
    renderer.Save(frame, "window-failed-design" + suffix);
    if (Field* mode = view->Doc().Calculation().GetScreenSet()->FieldAt(22))
        mode->SetText("0");
    renderer.SaveDialog("dialog-multiple-calc" + suffix,
                        [frame] { frame->Action(MainWindow::ID_MULTIPLE_CALC)->trigger(); });
    // The selection dialog with a small family searched (the worksheet switched to design by length).
    if (Field* mode = view->Doc().Calculation().GetScreenSet()->FieldAt(22)) {
        mode->SetText("1");
        mode->OnComboChosen();
        if (Field* capacity = view->Doc().Calculation().GetScreenSet()->FieldAt(23))
            capacity->SetText("60000"); // the worksheet's own duty, which the shots before raised
        frame->Action(MainWindow::ID_SELECT_COIL)->trigger();
        if (auto* selection = frame->findChild<SelectionDialog*>("selectionDialog")) {
            selection->findChild<QLineEdit*>("rowsEdit")->setText("1-4");
            selection->findChild<QLineEdit*>("finsEdit")->setText("10,12,14");
            selection->findChild<QLineEdit*>("circuitsEdit")->setText("6,8");
            (void)selection->RunSelection();
            Settle();
            renderer.Save(selection, "dialog-select-coil" + suffix);
            selection->close();
            Settle();
        }
    }
    renderer.SaveDialog("dialog-advanced-data" + suffix,
                        [frame] { frame->Action(MainWindow::ID_ADVANCED_DATA)->trigger(); });
    if (Field* first = view->Doc().Calculation().GetScreenSet()->FieldAt(0); first && first->Edit())
        renderer.SaveDialog("dialog-unit-conversion" + suffix, [first] { first->Edit()->OnF2(); });
    if (CoilField* coil = FirstField<CoilField>(view); coil && coil->Button())
        renderer.SaveDialog("dialog-coil-selection" + suffix, [coil] { coil->Button()->OnClick(); });
    if (ChoiceLookupField* choice = FirstField<ChoiceLookupField>(view); choice && choice->Button())
        renderer.SaveDialog("dialog-multiple-choice" + suffix, [choice] { choice->Button()->OnClick(); });
    if (LineLookupField* line = FirstField<LineLookupField>(view); line && line->Button())
        renderer.SaveDialog("dialog-line-picker" + suffix, [line] { line->Button()->OnClick(); });
    // The circuit editor on the worksheet's coil, laid as its equal circuits.
    if (CircuitryField* circuitry = FirstField<CircuitryField>(view); circuitry && circuitry->Button()) {
        const CircuitryField::CoilSize size = circuitry->Size();
        if (auto laid = cs::Circuitry::EqualCircuits(size.rows, size.tubesPerRow, size.circuits,
                                                     cs::CircuitArrangement::CounterCross))
            circuitry->SetText(CircuitryField::StoredForm(laid->ToText()));
        renderer.SaveDialog("dialog-circuit-editor" + suffix,
                            [circuitry] { circuitry->Button()->OnClick(); });
        circuitry->SetText("");
    }
    view->Doc().SetModifiedFlag(false);
    frame->Action(MainWindow::ID_FILE_CLOSE)->trigger();
    Settle();
}

void RenderScreens(Renderer& renderer, MainWindow* frame, const QString& suffix) {
    for (const Picked& picked : kApplications)
        for (const char* units : kUnits) {
            Platform().Answers().Push(Group(picked.group));
            Platform().Answers().Push(units);
            Platform().Answers().Push(picked.application);
            if (!frame->NewWorksheet()) {
                std::fprintf(stderr, "could not open %s%s\n", picked.application, units);
                continue;
            }
            WorksheetView* view = frame->ActiveView();
            if (auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget()))
                window->showMaximized();
            const QString base = FileNamePart(QString(picked.application) + units);
            const QStringList titles = view->ScreenTitles();
            for (int i = 0; i < view->ScreenCount(); ++i) {
                view->ShowScreen(i);
                const QString title = i < titles.size() ? FileNamePart(titles[i]) : QString();
                const QString name = QStringLiteral("%1-%2-%3%4").arg(base).arg(i + 1).arg(title).arg(suffix);
                // The whole screen, whatever part of it the window shows.
                renderer.Save(view->ScreenPeer(i), name);
                if (i == 0)
                    renderer.Save(frame, base + "-window" + suffix);
            }
            view->Doc().SetModifiedFlag(false);
            frame->Action(MainWindow::ID_FILE_CLOSE)->trigger();
            Settle();
        }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "Usage: coilsizer_screenshots OUTDIR [FONTSIZE...]\n");
        return 2;
    }
    const QString outDir = arguments[1];
    QStringList fonts = arguments.mid(2);
    g_german = fonts.removeAll(QStringLiteral("--german")) > 0;
    if (fonts.isEmpty())
        fonts = {"15", "22"};
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(outDir));
        return 1;
    }

    // Settings and working files of a throw-away home, not the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_STATE_HOME", home.filePath("state").toLocal8Bit());
    TimedMessageBox::SetTimeoutForAll(200);

    Renderer renderer(outDir);
    renderer.WatchForStrayDialogs();
    for (const QString& font : fonts) {
        AppOptions options;
        options.programDir = QStringLiteral(COILSIZER_TEST_PROGRAM_DIR);
        options.workDir = home.filePath("work");
        if (g_german)
            options.dataFile = QStringLiteral(COILSIZER_TEST_PROGRAM_DIR "/DataDE.Dat");
        QDir().mkpath(options.workDir);
        Application coilsizer(options);
        if (!coilsizer.Start(false))
            return 1;
        if (!Platform().Settings().WriteProfileString("FontSize", font.toStdString()))
            return 1;
        ApplyProgramFont();
        MainWindow* frame = coilsizer.MainFrame();
        frame->resize(1400, 1000);
        frame->show();
        // The start sequence opens a worksheet of its own: let it take a scripted one and close it.
        Platform().Answers().Push(Group(kApplications[0].group));
        Platform().Answers().Push(kUnits[0]);
        Platform().Answers().Push(kApplications[0].application);
        QElapsedTimer started;
        started.start();
        while (frame->StartTimerActive() && started.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        Platform().Answers().Clear();
        for (WorksheetView* view : frame->Views()) {
            view->Doc().SetModifiedFlag(false);
            frame->Action(MainWindow::ID_FILE_CLOSE)->trigger();
        }
        Settle();
        const QString suffix = "-" + font + "px" + (g_german ? "-de" : "");
        RenderDialogs(renderer, frame, suffix);
        RenderScreens(renderer, frame, suffix);
    }
    std::printf("%d pictures in %s\n", renderer.Saved(), qPrintable(outDir));
    return renderer.Saved() > 0 ? 0 : 1;
}
