// The desktop program driven through its real main window: worksheets from the picker, live controls,
// screen navigation, calculation with the bundled engine, save and open.

#include "MainWindow.h"
#include "Application.h"
#include "ControlPeers.h"
#include "GuiTestSupport.h"
#include "MessageArea.h"
#include "PickerDialogs.h"
#include "TextCodec.h"
#include "TimedMessageBox.h"
#include "WorksheetView.h"
#include "WorksheetWindow.h"

#include "controls/ComboControl.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <clocale>
#include <functional>
#include <memory>

using namespace cs::gui;
using namespace guitest;

namespace {

// Field numbers of the bundled DX evaporator (British).
constexpr int kDryBulb = 1;
constexpr int kWetBulb = 2;
constexpr int kRows = 10;
constexpr int kFinnedLength = 12;
constexpr int kCircuits = 13;
constexpr int kTubeSurface = 18;
constexpr int kMode = 23;
constexpr int kRequiredCapacity = 24;
constexpr int kMaximumRows = 27;

// The process runs in a German locale (decimal comma) for as long as this lives. A machine without
// that locale gets it generated into folder first.
class GermanLocale {
public:
    explicit GermanLocale(const QString& folder) : previous_(std::setlocale(LC_ALL, nullptr)) {
        if (std::setlocale(LC_ALL, kName))
            return;
        const QString locales = folder + "/locales";
        QDir().mkpath(locales);
        (void)QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", locales + "/" + kName});
        qputenv("LOCPATH", locales.toLocal8Bit());
        (void)std::setlocale(LC_ALL, kName);
    }
    ~GermanLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        qunsetenv("LOCPATH");
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;
    bool Active() const { return std::string(std::localeconv()->decimal_point) == ","; }

private:
    static constexpr const char* kName = "de_DE.UTF-8";
    std::string previous_;
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<Application> app_;

    MainWindow* Frame() { return app_->MainFrame(); }
    QtMessages& Messages() { return app_->Services().messages; }

    void StartApp(const QString& worksheet = {}) {
        AppOptions options;
        options.programDir = QStringLiteral(COILSIZER_TEST_PROGRAM_DIR);
        options.workDir = home_.filePath("work");
        options.worksheet = worksheet;
        QDir().mkpath(options.workDir);
        app_ = std::make_unique<Application>(options);
        QVERIFY(app_->Start(false));
        QApplication::setActiveWindow(Frame());
        QVERIFY(QTest::qWaitForWindowActive(Frame()));
    }

    // A new worksheet of the DX evaporator, the picker answered by scripted clicks.
    WorksheetView* NewDxEvaporator() {
        Platform().Answers().Push("Refrigerant coils");
        Platform().Answers().Push("DX Evaporator ");
        if (!Frame()->NewWorksheet())
            return nullptr;
        return Frame()->ActiveView();
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        QVERIFY2(PrepareEnvironment(home_), "the data archive is built");
    }

    void cleanup() {
        Platform().Answers().Clear();
        if (app_)
            (void)Platform().Settings().WriteProfileString("FontSize", "15");
        app_.reset();
    }

    void startSequenceOpensThePickerAndClicksBuildAWorksheet() {
        // The second expiry of the start timer runs New: answer the picker with real clicks, through a
        // group into its nested picker, switching to Metric there.
        WhenModal<ApplicationPickerDialog>([](ApplicationPickerDialog* top) {
            WhenModal<ApplicationPickerDialog>([top](ApplicationPickerDialog* nested) {
                if (nested == top)
                    return;
                nested->findChild<QRadioButton*>("metricRadio")->click();
                ButtonCaptioned(nested, "DX Evaporator ")->click();
            });
            QCOMPARE(top->windowTitle(), QString("Select an Application"));
            ButtonCaptioned(top, "Refrigerant coils")->click();
        });
        StartApp();
        QCOMPARE(Frame()->windowTitle(), QString("Coil sizing program"));
        QVERIFY(!Frame()->WorksheetMenusShown());
        QVERIFY(Frame()->StartTimerActive());
        QTRY_COMPARE(Frame()->Views().size(), 1);
        WorksheetView* view = Frame()->ActiveView();
        QVERIFY(view->Title().startsWith("DX Evaporator - Metric-"));
        QVERIFY(Frame()->WorksheetMenusShown());
        QCOMPARE(Frame()->Navigator()->count(), 4);
        QCOMPARE(Frame()->Navigator()->currentText(), QString("Air"));
        // The unit choice remembered is the top-level picker's, even when a nested picker changed it.
        QCOMPARE(Platform().Settings().GetProfileString("Unit", "", 81), std::string("- British"));
        // Texts of the data archive are decoded with the code page: degrees Celsius.
        auto* unit = view->findChild<StaticPeer*>(QStringLiteral("field%1.unit").arg(kDryBulb));
        QVERIFY(unit);
        QCOMPARE(unit->Text(), QString::fromUtf8("°C"));
        QVERIFY(unit->toolTip().contains("Dry bulb temperature"));
    }

    void cancelledPickerOpensNoWorksheet() {
        StartApp(QString()); // the start timer runs, but New is called directly here
        Platform().Answers().Push("Cancel");
        QVERIFY(!Frame()->NewWorksheet());
        QVERIFY(Frame()->Views().isEmpty());
    }

    void oneApplicationPickerAtATime() {
        StartApp(QString());
        int pickers = 0;
        bool secondRefused = false;
        WhenModalClosing<ApplicationPickerDialog>([&](ApplicationPickerDialog* picker) {
            // A second New while the picker is open opens no second picker.
            secondRefused = !Frame()->NewWorksheet();
            pickers = static_cast<int>(Frame()->findChildren<ApplicationPickerDialog*>().size());
            picker->reject();
        });
        QVERIFY(!Frame()->NewWorksheet());
        QVERIFY(secondRefused);
        QCOMPARE(pickers, 1);
        // Once it is closed, New opens one again.
        Platform().Answers().Push("Cancel");
        QVERIFY(!Frame()->NewWorksheet());
        QVERIFY(Platform().Answers().Empty());
    }

    void typingRaisesTheFieldScripts() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);

        // CalcDef: the finned length shows the face velocity on a highlighted unit label.
        QList<StaticPeer*> highlighted;
        for (StaticPeer* s : view->findChildren<StaticPeer*>())
            if (s->Highlighted())
                highlighted.append(s);
        QVERIFY(!highlighted.isEmpty());
        StaticPeer* faceVelocity = nullptr;
        for (StaticPeer* s : highlighted)
            if (s->Text().startsWith("now "))
                faceVelocity = s;
        QVERIFY(faceVelocity);
        QString before = faceVelocity->Text();
        Retype(EditOf(view, kFinnedLength), "24");
        QVERIFY(faceVelocity->Text().startsWith("now "));
        QVERIFY(faceVelocity->Text() != before);
        // It follows the air flow (another field) at once, not only its own field.
        const QString atLength = faceVelocity->Text();
        auto* airFlow = view->findChild<EditPeer*>(QStringLiteral("field5.text.edit"));
        QVERIFY(airFlow);
        Retype(airFlow, "6000");
        QVERIFY(faceVelocity->Text().startsWith("now "));
        QVERIFY(faceVelocity->Text() != atLength);
        QCOMPARE(QString::fromStdString(FieldOf(view, kFinnedLength)->GetText()), QString("24"));

        // Empty?: deleting the rows shows the timed message, which closes by itself.
        QString shownText;
        WhenModal<TimedMessageBox>([&shownText](TimedMessageBox* box) { shownText = box->Text(); });
        EditPeer* rows = EditOf(view, kRows);
        rows->setFocus();
        rows->selectAll();
        QTest::keyClick(rows, Qt::Key_Backspace);
        QCOMPARE(shownText, QString("Enter the number of rows"));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(!Messages().shown.empty());
        QCOMPARE(Messages().shown.back().text, std::string("Enter the number of rows"));

        // A script that changes a value shows in the widget at once.
        FieldOf(view, kCircuits)->SetText("6");
        QCOMPARE(EditOf(view, kCircuits)->text(), QString("6"));
    }

    void tubeListHasTwoLevels() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        auto* combo = view->findChild<ComboPeer*>(QStringLiteral("field%1.combo").arg(kTubeSurface));
        QVERIFY(combo);
        ComboControl* object = combo->Object();
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(2), QString("Commercial Rifled"));

        // Choosing "Commercial Rifled" in the open list switches to the sub-list and opens it again.
        view->ShowScreen(2);
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QAbstractItemView* list = combo->view();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(2, 0)).center());
        QTRY_VERIFY(object->SubMode());
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->itemText(0), QString("Return"));
        QTRY_VERIFY(combo->view()->isVisible());
        combo->hidePopup();
        QTRY_VERIFY(!object->DroppedDown());

        // A rifled tube reports its value from the value list.
        combo->setCurrentIndex(2);
        combo->CloseUp();
        QCOMPARE(QString::fromStdString(FieldOf(view, kTubeSurface)->GetText()), QString("12"));

        // "Return" shows the main list again with "Commercial Rifled" selected.
        combo->setCurrentIndex(0);
        combo->CloseUp();
        QVERIFY(!object->SubMode());
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QString("Commercial Rifled"));
        QTRY_VERIFY(combo->view()->isVisible());
        combo->hidePopup();
    }

    // Leaving a screen hides its combo boxes, which Qt reports like a closing list; only a list the user
    // opened and closed runs the combo's script.
    void screenSwitchRunsNoComboScript() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        auto* combo = view->findChild<ComboPeer*>(QStringLiteral("field%1.combo").arg(kTubeSurface));
        QVERIFY(combo);
        // More circuits than tubes in the face: every check of all fields warns.
        FieldOf(view, kCircuits)->SetText("999");
        Messages().shown.clear();
        for (int screen : {2, 0, 2, 3, 2, 1}) {
            view->ShowScreen(screen);
            QCoreApplication::processEvents();
        }
        QTest::qWait(50);
        QVERIFY2(Messages().shown.empty(), Messages().shown.empty() ? "" : Messages().shown[0].text.c_str());
        QCOMPARE(QString::fromStdString(FieldOf(view, kCircuits)->GetText()), QString("999"));

        // A choice in the open list does run it.
        view->ShowScreen(2);
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QAbstractItemView* list = combo->view();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QTRY_VERIFY(!Messages().shown.empty());
        QCOMPARE(Messages().shown[0].text, std::string("There are more circuits than tubes in the face"));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void statusBarAndWindowArrangement() {
        StartApp();
        // The message pane, then the lock-key indicators.
        QStatusBar* bar = Frame()->statusBar();
        QList<QLabel*> indicators;
        for (const char* name : {"capsIndicator", "numIndicator", "scrollIndicator"})
            indicators.append(bar->findChild<QLabel*>(name));
        QVERIFY(indicators[0] && indicators[1] && indicators[2]);
        QCOMPARE(indicators[0]->text(), QString("CAP"));
        QCOMPARE(indicators[1]->text(), QString("NUM"));
        QCOMPARE(indicators[2]->text(), QString("SCRL"));
        QVERIFY(indicators[0]->x() < indicators[1]->x() && indicators[1]->x() < indicators[2]->x());

        // A standard command's prompt while the pointer is on it, "Ready" otherwise.
        QCOMPARE(bar->currentMessage(), QString("Ready"));
        Frame()->Action(MainWindow::ID_FILE_NEW)->showStatusText(Frame());
        QCOMPARE(bar->currentMessage(), QString("Create a new document"));
        QStatusTipEvent left{QString()};
        QApplication::sendEvent(Frame(), &left);
        QCOMPARE(bar->currentMessage(), QString("Ready"));

        // Arrange Icons lines the minimised windows up along the bottom; the others stay where they are.
        QVERIFY(NewDxEvaporator());
        QVERIFY(NewDxEvaporator());
        QVERIFY(NewDxEvaporator());
        QList<QMdiSubWindow*> children = Frame()->MdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(children.size(), 3);
        children[2]->showNormal();
        children[2]->setGeometry(40, 30, 500, 300);
        const QRect normal = children[2]->geometry();
        for (int i : {0, 1}) {
            children[i]->showMinimized();
            children[i]->move(200 + 50 * i, 100);
        }
        Frame()->Action(MainWindow::ID_WINDOW_ARRANGE)->trigger();
        const int bottom = Frame()->MdiArea()->viewport()->height();
        QCOMPARE(children[0]->geometry().left(), 0);
        QCOMPARE(children[0]->geometry().bottom() + 1, bottom);
        QCOMPARE(children[1]->geometry().left(), children[0]->width());
        QCOMPARE(children[1]->geometry().bottom() + 1, bottom);
        QVERIFY(children[0]->isMinimized() && children[1]->isMinimized());
        QCOMPARE(children[2]->geometry(), normal);
    }

    // Cascade keeps the windows large enough to work in: each offset by a title bar, none shrunk to a
    // token size.
    void cascadeKeepsAUsefulSize() {
        StartApp();
        Frame()->findChild<QTimer*>("startTimer")->stop();
        for (int i = 0; i < 3; ++i)
            QVERIFY(NewDxEvaporator());
        Frame()->Action(MainWindow::ID_WINDOW_CASCADE)->trigger();
        const QSize area = Frame()->MdiArea()->viewport()->size();
        QList<QMdiSubWindow*> children = Frame()->MdiArea()->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(children.size(), 3);
        for (int i = 0; i < children.size(); ++i) {
            const QRect r = children[i]->geometry();
            QVERIFY(!children[i]->isMaximized());
            QVERIFY2(r.width() >= area.width() * 2 / 3 && r.height() >= area.height() * 2 / 3,
                     qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                    .arg(r.width())
                                    .arg(r.height())
                                    .arg(area.width())
                                    .arg(area.height())));
            QVERIFY(QRect(QPoint(0, 0), area).contains(r));
            if (i > 0)
                QVERIFY(r.topLeft().x() > children[i - 1]->geometry().x() &&
                        r.topLeft().y() > children[i - 1]->geometry().y());
        }
        QCOMPARE(Frame()->MdiArea()->activeSubWindow(), children.last());
    }

    // A window 1280 pixels wide shows a worksheet and its results without a scroll bar across, at the
    // standard and at a large font.
    void noScrollBarAcrossWhenTheContentFits_data() {
        QTest::addColumn<QString>("fontSize");
        QTest::newRow("15px") << "15";
        QTest::newRow("22px") << "22";
    }

    void noScrollBarAcrossWhenTheContentFits() {
        QFETCH(QString, fontSize);
        StartApp();
        Frame()->findChild<QTimer*>("startTimer")->stop();
        QVERIFY(Platform().Settings().WriteProfileString("FontSize", fontSize.toStdString()));
        Frame()->resize(1280, 900);
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        view->Calculate();
        QVERIFY(!view->ResultValues().isEmpty());
        QApplication::processEvents();
        for (int i = 0; i < view->ScreenCount(); ++i) {
            view->ShowScreen(i);
            QApplication::processEvents();
            QVERIFY2(!view->horizontalScrollBar()->isVisible(),
                     qPrintable(QStringLiteral("screen %1: form %2 wide in a view of %3")
                                    .arg(i)
                                    .arg(view->Form()->width())
                                    .arg(view->viewport()->width())));
        }
    }

    void screenNavigation() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        QComboBox* navigator = Frame()->Navigator();
        QCOMPARE(view->CurrentScreen(), 0);
        QVERIFY(view->ScreenPeer(0)->isVisible());

        EditPeer* dryBulb = EditOf(view, kDryBulb);
        dryBulb->setFocus();
        QTest::keyClick(dryBulb, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(view->CurrentScreen(), 1);
        QCOMPARE(navigator->currentIndex(), 1);
        QVERIFY(view->ScreenPeer(1)->isVisible());
        QVERIFY(!view->ScreenPeer(0)->isVisible());

        Frame()->Action(MainWindow::ID_NEXT_SCREEN)->trigger();
        Frame()->Action(MainWindow::ID_NEXT_SCREEN)->trigger();
        QCOMPARE(view->CurrentScreen(), 3);
        QCOMPARE(navigator->currentIndex(), 3);
        // From the last screen Ctrl+Tab wraps to the first, and Ctrl+Shift+Tab back, the navigator along.
        Frame()->Action(MainWindow::ID_NEXT_SCREEN)->trigger();
        QCOMPARE(view->CurrentScreen(), 0);
        QCOMPARE(navigator->currentIndex(), 0);
        QVERIFY(view->ScreenPeer(0)->isVisible());
        Frame()->Action(MainWindow::ID_PREVIOUS_SCREEN)->trigger();
        QCOMPARE(view->CurrentScreen(), 3);
        QCOMPARE(navigator->currentIndex(), 3);

        Frame()->Action(MainWindow::ID_PREVIOUS_SCREEN)->trigger();
        QCOMPARE(view->CurrentScreen(), 2);
        QCOMPARE(navigator->currentIndex(), 2);

        // Choosing an entry of the navigator shows that screen.
        emit navigator->activated(0);
        QCOMPARE(view->CurrentScreen(), 0);
        QVERIFY(view->ScreenPeer(0)->isVisible());
    }

    void enterCalculatesAndShowsResults() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        QVERIFY(!view->Doc().IsModified());
        EditPeer* dryBulb = EditOf(view, kDryBulb);
        dryBulb->setFocus();
        QTest::keyClick(dryBulb, Qt::Key_Return);
        QVERIFY(!view->Busy());
        QVERIFY2(view->ResultLabels().size() > 3,
                 Messages().shown.empty() ? "no results" : Messages().shown.back().text.c_str());
        QVERIFY(view->ResultLabels().first()->Text().startsWith("Coil Model: "));
        QCOMPARE(view->ResultValues().size(), view->ResultLabels().size() - 1); // the caption has no value
        QVERIFY(!view->ProgressBar()->isVisible());
        QVERIFY(view->Doc().IsModified());
        // The results stand below the screens.
        int screensBottom = view->Doc().Calculation().Screens()->screenArea.bottom;
        QVERIFY(view->ResultLabels().first()->geometry().top() > screensBottom);
        // Nothing stands beyond the right edge, so there is nothing to scroll sideways.
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    }

    // A decimal comma in the user's locale changes nothing: the same typed values give the same engine
    // input bytes and the same results as in the "C" locale.
    void calculationInAGermanLocaleWritesTheSameEngineInput() {
        StartApp();
        // The engine runs long on a busy machine: the start timer's New must not open its picker meanwhile.
        Frame()->findChild<QTimer*>("startTimer")->stop();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        const QString input = home_.filePath("work/D1.dat");
        auto calculate = [&](QByteArray& bytes, QStringList& results) {
            Retype(EditOf(view, kFinnedLength), "37.5");
            view->Calculate();
            bytes = FileBytes(input);
            results.clear();
            for (TextPanel* value : view->ResultValues())
                results.append(value->Text());
        };
        QByteArray plain;
        QStringList plainResults;
        calculate(plain, plainResults);
        QVERIFY(plain.contains("37.5"));
        QVERIFY(plainResults.size() > 3);

        QByteArray german;
        QStringList germanResults;
        {
            GermanLocale locale(home_.path());
            QVERIFY2(locale.Active(), "the de_DE.UTF-8 locale could not be made");
            calculate(german, germanResults);
        }
        QCOMPARE(german, plain);
        QCOMPARE(germanResults, plainResults);
    }

    void saveThenOpenGivesTheSameValues() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        Retype(EditOf(view, kCircuits), "6");
        QString path = home_.filePath("round trip.tav");
        Platform().Answers().Push(path.toStdString());
        Frame()->Action(MainWindow::ID_FILE_SAVE)->trigger();
        QVERIFY(QFile::exists(path));
        QCOMPARE(view->Title(), QString("round trip.tav"));
        QCOMPARE(Frame()->RecentFiles().value(0), path);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readLine(), QByteArray("DX Evaporator - British\r\n"));

        QVERIFY(Frame()->OpenWorksheet(path));
        QCOMPARE(Frame()->Views().size(), 2);
        WorksheetView* reopened = Frame()->ActiveView();
        QVERIFY(reopened != view);
        QCOMPARE(EditOf(reopened, kCircuits)->text(), QString("6"));
        QCOMPARE(reopened->Title(), QString("round trip.tav"));
        QVERIFY(!reopened->Doc().IsModified());
    }

    void worksheetCutShortIsMarkedAndNotCalculated() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        QString path = home_.filePath("whole.tav");
        Platform().Answers().Push(path.toStdString());
        Frame()->Action(MainWindow::ID_FILE_SAVE)->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        // Cut inside the values: the fields after the cut would take their defaults.
        const QString cutPath = home_.filePath("cut.tav");
        QFile cut(cutPath);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.left(whole.indexOf('\n') + 1 + 20));
        cut.close();

        QVERIFY(Frame()->OpenWorksheet(cutPath));
        WorksheetView* opened = Frame()->ActiveView();
        QVERIFY(opened != view);
        QVERIFY(opened->FailureNote()->isVisible());
        QVERIFY(!EditOf(opened, kCircuits)->Refusal().isEmpty());
        opened->Calculate();
        QVERIFY(!opened->Doc().Calculation().Results().HasCaption());
        QVERIFY(opened->FailureNote()->isVisible());
        // Once the user has changed a value, the worksheet says what is calculated.
        Retype(EditOf(opened, kCircuits), "8");
        QVERIFY(EditOf(opened, kCircuits)->Refusal().isEmpty());
        opened->Calculate();
        QTRY_VERIFY(opened->Doc().Calculation().Results().HasCaption());
    }

    // A worksheet saved before the circuit arrangement, the louvres and the refrigerant flow existed
    // opens with them at their defaults: the note below the screens names them (no failure, no marked
    // box), and the worksheet calculates. Louvres are switched on by louvred fins at once.
    void worksheetOfAnEarlierVersionNamesTheNewFieldsAndCalculates() {
        constexpr int kFinType = 16;
        constexpr int kArrangement = 37;
        constexpr int kLouvrePitch = 38;
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        auto* finType = view->findChild<ComboPeer*>(QStringLiteral("field%1.combo").arg(kFinType));
        QVERIFY(finType);
        QVERIFY(!EditOf(view, kLouvrePitch)->isEnabled());
        finType->setCurrentIndex(finType->findText("Louvred"));
        finType->CloseUp();
        QVERIFY(EditOf(view, kLouvrePitch)->isEnabled());
        // An emptied box means the typical louvres: leaving it puts 0 there, and the mark goes.
        Retype(EditOf(view, kLouvrePitch), "");
        QVERIFY(!EditOf(view, kLouvrePitch)->Refusal().isEmpty());
        EditOf(view, kDryBulb)->setFocus();
        QTRY_COMPARE(EditOf(view, kLouvrePitch)->text(), QString("0"));
        QVERIFY(EditOf(view, kLouvrePitch)->Refusal().isEmpty());

        QString path = home_.filePath("whole.tav");
        Platform().Answers().Push(path.toStdString());
        Frame()->Action(MainWindow::ID_FILE_SAVE)->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray values = file.readAll();
        file.close();
        // The four values the coil inputs added and the circuitry and its face velocity profile added
        // after them, each with its comma.
        for (int i = 0; i < 6; ++i)
            values.truncate(values.lastIndexOf(',', values.size() - 2) + 1);
        const QString oldPath = home_.filePath("old.tav");
        QFile old(oldPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(values);
        old.close();

        QVERIFY(Frame()->OpenWorksheet(oldPath));
        WorksheetView* opened = Frame()->ActiveView();
        QVERIFY(opened != view);
        QVERIFY(opened->FailureNote()->isVisible());
        const QString note = qobject_cast<QLabel*>(opened->FailureNote())->text();
        QVERIFY2(note.contains("field 37 (Circuit arrangement)") &&
                     note.contains("field 40 (Refrigerant flow)"),
                 qPrintable(note));
        QVERIFY2(!note.contains("No results"), qPrintable(note));
        QVERIFY(EditOf(opened, kLouvrePitch)->Refusal().isEmpty());
        QVERIFY(EditOf(opened, kLouvrePitch)->isEnabled());
        QVERIFY(opened->findChild<ComboPeer*>(QStringLiteral("field%1.combo").arg(kArrangement)));
        opened->Calculate();
        QTRY_VERIFY(opened->Doc().Calculation().Results().HasCaption());
        QVERIFY(!opened->FailureNote()->isVisible());
    }

    void newWindowCopiesTheWorksheet() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        Retype(EditOf(view, kRows), "6");
        Frame()->Action(MainWindow::ID_NEW_WINDOW)->trigger();
        QCOMPARE(Frame()->Views().size(), 2);
        WorksheetView* copy = Frame()->ActiveView();
        QVERIFY(copy != view);
        QCOMPARE(copy->Title(), "Copy Of: " + view->Title());
        QCOMPARE(EditOf(copy, kRows)->text(), QString("6"));
        QVERIFY(QDir(home_.filePath("work")).entryList({"temp*.mrt"}).isEmpty());
        // The navigator lists the active worksheet's screens.
        QCOMPARE(Frame()->Navigator()->count(), 4);
    }

    void closingACalculatedWorksheetAsksToSave() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        view->Calculate();
        QVERIFY(view->Doc().IsModified());
        QMdiSubWindow* child = Frame()->MdiArea()->subWindowList().first();

        Messages().nextAnswers = {MessageResult::Cancel};
        child->close();
        QCOMPARE(Frame()->Views().size(), 1);
        QVERIFY(Messages().shown.back().text.starts_with("Save changes to DX Evaporator - British-"));

        // Yes without a file name asks for one; the file is written and the window closes.
        QString path = home_.filePath("closed.tav");
        Messages().nextAnswers = {MessageResult::Yes};
        Platform().Answers().Push(path.toStdString());
        child->close();
        QTRY_COMPARE(Frame()->Views().size(), 0);
        QVERIFY(QFile::exists(path));
        QTRY_VERIFY(!Frame()->WorksheetMenusShown());
    }

    void switchedOffFieldsAreGreyedAndKeepTheirValues() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        // Rating mode switches the design inputs off; they keep the defaults for a later design run.
        EditPeer* required = EditOf(view, kRequiredCapacity);
        QVERIFY(required);
        QVERIFY(!required->isEnabled());
        QCOMPARE(required->text(), QString("60000"));
        QVERIFY(EditOf(view, kDryBulb)->isEnabled());

        // Choosing a design mode switches them on at once, by the list or by the keys, and back again;
        // no calculation is needed for that.
        auto* mode = view->findChild<ComboPeer*>(QStringLiteral("field%1.combo").arg(kMode));
        QVERIFY(mode);
        const struct {
            const char* item;
            bool byKeys;
            bool enabled;   // required capacity: any design
            bool rowsLimit; // maximum rows: the design that finds rows
        } choices[] = {{"Design: find rows", false, true, true},
                       {"Rating", false, false, false},
                       {"Design: find finned length", true, true, false},
                       {"Design: find rows", true, true, true},
                       {"Rating", true, false, false}};
        for (const auto& choice : choices) {
            const int index = mode->findText(choice.item);
            QVERIFY(index >= 0);
            mode->setCurrentIndex(index);
            if (!choice.byKeys)
                mode->CloseUp();
            QCOMPARE(required->isEnabled(), choice.enabled);
            QCOMPARE(EditOf(view, kMaximumRows)->isEnabled(), choice.rowsLimit);
        }
    }

    // A value a number box cannot take is marked as it is typed, with the reason in the worksheet's
    // units beside it (its tooltip) and in the status bar; a number takes the mark away again.
    void aBoxMarksWhatItsFieldCannotTake_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("unit");
        const char* refusedTexts[] = {"abc", "59in", "1 500", "2*750", "nan", "1e400", ""};
        for (const char* units : {"British", "Metric"})
            for (const char* typed : refusedTexts)
                QTest::addRow("%s %s", units, typed)
                    << units << typed << true << (QString(units) == "British" ? "°F" : "°C");
        QTest::addRow("British 67") << "British"
                                    << "67" << false << "°F";
        QTest::addRow("Metric decimal comma") << "Metric"
                                              << "19,5" << false << "°C";
    }

    void aBoxMarksWhatItsFieldCannotTake() {
        QFETCH(QString, units);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QString, unit);
        StartApp();
        Frame()->findChild<QTimer*>("startTimer")->stop();
        Platform().Answers().Push("Refrigerant coils");
        Platform().Answers().Push(units.toStdString());
        Platform().Answers().Push("DX Evaporator ");
        QVERIFY(Frame()->NewWorksheet());
        WorksheetView* view = Frame()->ActiveView();
        EditPeer* wetBulb = EditOf(view, kWetBulb);
        QVERIFY(wetBulb);
        Retype(wetBulb, typed);
        QCOMPARE(!wetBulb->Refusal().isEmpty(), refused);
        if (refused) {
            const QString why =
                QString::fromUtf8("Entering air wet bulb takes a number in %1, not \"%2\"").arg(unit, typed);
            QCOMPARE(wetBulb->Refusal(), why);
            QCOMPARE(wetBulb->toolTip(), why);
            QCOMPARE(Frame()->statusBar()->currentMessage(), why);
            Retype(wetBulb, "60");
        }
        QVERIFY(wetBulb->Refusal().isEmpty());
        QCOMPARE(Frame()->statusBar()->currentMessage(), QString("Ready"));
    }

    // A calculation that gives no results says why, and that stays: in the message area with its time,
    // beside the screens and in the status bar, until the next calculation; the timed box may close.
    void aFailedDesignStaysWhereTheUserCanReadIt() {
        StartApp();
        Frame()->findChild<QTimer*>("startTimer")->stop();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        MessageArea* area = Frame()->Messages();
        QVERIFY(area);
        const int before = area->Count();
        FieldOf(view, kMode)->SetText("Design: find rows");
        FieldOf(view, kRequiredCapacity)->SetText("600000");
        view->Calculate();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(view->ResultValues().isEmpty());
        QVERIFY(area->Count() > before);
        QCOMPARE(area->RowKind(area->Count() - 1), MessageArea::Kind::Failure);
        QVERIFY2(area->RowText(area->Count() - 1).contains("No coil found"),
                 qPrintable(area->RowText(area->Count() - 1)));
        QVERIFY(area->isVisible());
        QVERIFY(view->FailureText().contains("impossible to design"));
        QVERIFY(view->FailureText().contains("No coil found"));
        QVERIFY(view->FailureNote()->isVisible());
        QVERIFY(Frame()->statusBar()->currentMessage().startsWith("No results: "));

        // The next calculation with results takes the failure away; the message area keeps it.
        const int kept = area->Count();
        FieldOf(view, kMode)->SetText("Rating");
        view->Calculate();
        QVERIFY(!view->ResultValues().isEmpty());
        QVERIFY(view->FailureText().isEmpty());
        QVERIFY(!view->FailureNote()->isVisible());
        QCOMPARE(Frame()->statusBar()->currentMessage(), QString("Ready"));
        QCOMPARE(area->Count(), kept);
    }

    // Exit with several modified worksheets asks once: "Save all", "Discard all" or Cancel.
    void exitAsksOnceForAllModifiedWorksheetsAndCancelStopsIt() {
        StartApp();
        WorksheetView* first = NewDxEvaporator();
        WorksheetView* second = NewDxEvaporator();
        WorksheetView* unchanged = NewDxEvaporator();
        QVERIFY(first && second && unchanged);
        first->Doc().SetModifiedFlag();
        second->Doc().SetModifiedFlag();
        unchanged->Doc().SetModifiedFlag(false);

        // Cancel: nothing closes, nothing is saved, the program runs on.
        size_t before = Messages().shown.size();
        Messages().nextAnswers = {MessageResult::Cancel, MessageResult::No, MessageResult::No};
        Frame()->Action(MainWindow::ID_APP_EXIT)->trigger();
        QCOMPARE(Messages().shown.size(), before + 1);
        QCOMPARE(Messages().shown.back().text, std::string("Save the changes to the 2 modified worksheets?"));
        QCOMPARE(Frame()->Views().size(), 3);
        QVERIFY(first->Doc().IsModified() && second->Doc().IsModified());
        QVERIFY(Frame()->isVisible());
        Messages().nextAnswers.clear();

        // Save all: each modified worksheet is saved under the name asked for, then the program ends
        // without another question.
        const QString firstPath = home_.filePath("first.tav");
        const QString secondPath = home_.filePath("second.tav");
        Platform().Answers().Push(firstPath.toStdString());
        Platform().Answers().Push(secondPath.toStdString());
        Messages().nextAnswers = {MessageResult::Yes};
        before = Messages().shown.size();
        Frame()->Action(MainWindow::ID_APP_EXIT)->trigger();
        QTRY_COMPARE(Frame()->Views().size(), 0);
        QCOMPARE(Messages().shown.size(), before + 1);
        QVERIFY(QFile::exists(firstPath) && QFile::exists(secondPath));
        QVERIFY(!Frame()->isVisible());
    }

    // Discard all closes every worksheet unsaved after the one question; one modified worksheet keeps
    // its own question.
    void exitDiscardAllAndASingleModifiedWorksheet() {
        StartApp();
        WorksheetView* first = NewDxEvaporator();
        WorksheetView* second = NewDxEvaporator();
        QVERIFY(first && second);
        first->Doc().SetModifiedFlag();
        second->Doc().SetModifiedFlag();
        const QStringList saved = QDir(home_.path()).entryList({"*.tav"});
        size_t before = Messages().shown.size();
        Messages().nextAnswers = {MessageResult::No};
        Frame()->Action(MainWindow::ID_APP_EXIT)->trigger();
        QTRY_COMPARE(Frame()->Views().size(), 0);
        QCOMPARE(Messages().shown.size(), before + 1);
        QCOMPARE(QDir(home_.path()).entryList({"*.tav"}), saved); // nothing written

        Platform().Answers().Clear();
        app_.reset();
        StartApp();
        WorksheetView* only = NewDxEvaporator();
        QVERIFY(only);
        only->Doc().SetModifiedFlag();
        before = Messages().shown.size();
        Messages().nextAnswers = {MessageResult::Cancel};
        Frame()->Action(MainWindow::ID_APP_EXIT)->trigger();
        QCOMPARE(Messages().shown.size(), before + 1);
        QVERIFY(QString::fromStdString(Messages().shown.back().text).startsWith("Save changes to "));
        QCOMPARE(Frame()->Views().size(), 1);
        Messages().nextAnswers = {MessageResult::No};
        Frame()->Action(MainWindow::ID_APP_EXIT)->trigger();
        QTRY_COMPARE(Frame()->Views().size(), 0);
    }

    // A click on a field's label shows its explanation.
    void clickOnALabelShowsItsExplanation() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        auto* label = view->findChild<StaticPeer*>(QStringLiteral("field%1.label").arg(kDryBulb));
        QVERIFY(label && label->isVisible());
        QVERIFY(!label->toolTip().isEmpty());
        QTest::mouseClick(label, Qt::LeftButton);
        std::string caption;
        QVERIFY(FieldOf(view, kDryBulb)->TakeCaptionIfLabelClicked(caption));
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 400); // well before the start timer's New
        QCOMPARE(QToolTip::text(), label->toolTip());
        QVERIFY(QToolTip::text().contains("Dry bulb temperature"));
        QToolTip::hideText();
    }

    void keyboardReachesEveryCommandAndWorksheet() {
        StartApp();
        WorksheetView* first = NewDxEvaporator();
        QVERIFY(first);
        // The new worksheet has the keyboard at once.
        QVERIFY(QApplication::focusWidget() && first->isAncestorOf(QApplication::focusWidget()));
        WorksheetView* second = NewDxEvaporator();
        QVERIFY(second && second != first);

        // Every command of the worksheet menus has its Alt key, none used twice in one menu.
        std::function<void(QMenu*)> checkMenu = [&checkMenu](QMenu* menu) {
            QSet<QChar> keys;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator() || !action->isEnabled())
                    continue;
                const QString text = action->text();
                const qsizetype amp = text.indexOf('&');
                QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(menu->title() + ": " + text));
                const QChar key = text[amp + 1].toLower();
                QVERIFY2(!keys.contains(key), qPrintable(menu->title() + ": " + text));
                keys.insert(key);
                if (action->menu())
                    checkMenu(action->menu());
            }
        };
        auto* bar = new QMenu(Frame());
        for (QAction* top : Frame()->menuBar()->actions())
            bar->addAction(top);
        checkMenu(bar);
        delete bar;

        // Ctrl+F6 and Ctrl+Shift+F6 switch between the worksheets.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(Frame()->ActiveView(), first);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Frame(), Qt::Key_F6,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Frame()->ActiveView(), second);

        // The Window menu lists both; choosing one activates it.
        auto* windowMenu = Frame()->findChild<QMenu*>("menuWindow");
        QVERIFY(windowMenu);
        emit windowMenu->aboutToShow();
        auto* item = windowMenu->findChild<QAction*>("actionWindow1");
        QVERIFY(item);
        QVERIFY(item->text().contains(first->Title()));
        QVERIFY(windowMenu->findChild<QAction*>("actionWindow2")->isChecked());
        item->trigger();
        QCOMPARE(Frame()->ActiveView(), first);

        // The look-up arrows take the focus and open with F4 or Alt+Down.
        ArrowButtonPeer* arrow = first->findChild<ArrowButtonPeer*>();
        QVERIFY(arrow);
        QVERIFY(arrow->focusPolicy() & Qt::TabFocus);
        arrow->Unbind(); // the click itself is counted, no look-up runs
        QSignalSpy clicks(arrow, &QAbstractButton::clicked);
        QTest::keyClick(arrow, Qt::Key_F4);
        QTest::keyClick(arrow, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(clicks.count(), 2);

        // Ctrl+W closes the active worksheet (an unchanged one, so nothing is asked).
        EditOf(first, kDryBulb)->setFocus();
        QTest::keyClick(EditOf(first, kDryBulb), Qt::Key_W, Qt::ControlModifier);
        QTRY_COMPARE(Frame()->Views().size(), 1);
        QCOMPARE(Frame()->Views().first(), second);
    }

    void everyControlOfEveryApplicationLiesWholeAndApartOnItsScreen_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("fontSize");
        const QList<QPair<QString, QString>> applications = {{"Refrigerant coils", "DX Evaporator "},
                                                             {"Refrigerant coils", "Air Cooled Condenser "},
                                                             {"Water coils", "Chilled Water Coil "},
                                                             {"Water coils", "Hot Water Coil "}};
        for (const QString& fontSize : {QString("15"), QString("22")})
            for (const QString& units : {QString("British"), QString("Metric")})
                for (const auto& [group, application] : applications)
                    QTest::newRow(qPrintable(application + units + " " + fontSize + "px"))
                        << group << application << units << fontSize;
    }

    // Every control is inside its screen, overlaps no other and has the room its font needs: at the
    // default font and at a large one chosen with Set Font.
    void everyControlOfEveryApplicationLiesWholeAndApartOnItsScreen() {
        QFETCH(QString, group);
        QFETCH(QString, application);
        QFETCH(QString, units);
        QFETCH(QString, fontSize);
        StartApp();
        QVERIFY(Platform().Settings().WriteProfileString("FontSize", fontSize.toStdString()));
        Platform().Answers().Push(group.toStdString());
        Platform().Answers().Push(units.toStdString());
        Platform().Answers().Push(application.toStdString());
        QVERIFY(Frame()->NewWorksheet());
        WorksheetView* view = Frame()->ActiveView();
        QVERIFY(view);
        auto describe = [](const QWidget* w) {
            return QStringLiteral("%1 at %2,%3 %4x%5")
                .arg(w->objectName())
                .arg(w->x())
                .arg(w->y())
                .arg(w->width())
                .arg(w->height());
        };
        for (int i = 0; i < view->ScreenCount(); ++i) {
            QVERIFY(view->ShowScreen(i));
            ScreenPagePeer* screen = view->ScreenPeer(i);
            QVERIFY(screen);
            QList<QWidget*> shown;
            for (QWidget* child : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Fields without a place of their own are parked left of the screen, out of sight.
                if (!child->isVisibleTo(screen) || child->geometry().isEmpty() ||
                    child->geometry().right() < 0)
                    continue;
                shown.append(child);
                QVERIFY2(screen->rect().contains(child->geometry()),
                         qPrintable(QStringLiteral("screen %1: %2 outside %3x%4")
                                        .arg(i)
                                        .arg(describe(child))
                                        .arg(screen->width())
                                        .arg(screen->height())));
                // Whole: texts, values and lists are not cut.
                QSize needed;
                if (auto* text = qobject_cast<StaticPeer*>(child))
                    needed = QSize(text->fontMetrics().horizontalAdvance(text->Text()),
                                   text->fontMetrics().height());
                else if (auto* edit = qobject_cast<EditPeer*>(child))
                    needed = QSize(0, edit->minimumSizeHint().height());
                else if (auto* combo = qobject_cast<ComboPeer*>(child))
                    needed = combo->sizeHint();
                QVERIFY2(child->width() >= needed.width() && child->height() >= needed.height(),
                         qPrintable(QStringLiteral("screen %1: %2 needs %3x%4")
                                        .arg(i)
                                        .arg(describe(child))
                                        .arg(needed.width())
                                        .arg(needed.height())));
            }
            for (int a = 0; a < shown.size(); ++a)
                for (int b = a + 1; b < shown.size(); ++b)
                    QVERIFY2(!shown[a]->geometry().intersects(shown[b]->geometry()),
                             qPrintable(QStringLiteral("screen %1: %2 overlaps %3")
                                            .arg(i)
                                            .arg(describe(shown[a]))
                                            .arg(describe(shown[b]))));
        }
    }

    void aTextWiderThanItsBoxShowsElidedWithTheWholeTextAsTooltip() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        constexpr int kFan = 36;
        EditPeer* fan = EditOf(view, kFan);
        QVERIFY(fan);
        // A chosen fan is shown whole: the box grows into the room its row leaves.
        const QString chosen = "FA630-6 400V 3ph 900 rpm";
        const int laidOut = fan->width();
        FieldOf(view, kFan)->SetText(chosen.toStdString());
        QVERIFY(!fan->Elided());
        QVERIFY(fan->width() > laidOut);
        QCOMPARE(fan->text(), chosen);
        // A text longer than the row's room shows elided, whole in its tooltip.
        const QString longer = chosen.repeated(8);
        FieldOf(view, kFan)->SetText(longer.toStdString());
        QVERIFY(fan->Elided());
        QCOMPARE(fan->toolTip(), longer);
        FieldOf(view, kFan)->SetText("EC");
        QVERIFY(!fan->Elided());
        QCOMPARE(fan->width(), laidOut);
        QVERIFY(fan->toolTip().isEmpty());
    }

    void aMissingWorksheetIsNamed() {
        StartApp();
        Messages().nextAnswers = {MessageResult::Ok};
        QVERIFY(!Frame()->OpenWorksheet(home_.filePath("missing.tav")));
        QVERIFY(!Messages().shown.empty());
        QVERIFY(Messages().shown.back().text.find("missing.tav") != std::string::npos);
        QVERIFY(Frame()->Views().isEmpty());
    }

    void aboutShowsItsWholeText() {
        StartApp();
        bool checked = false;
        WhenModalClosing<QDialog>([&checked](QDialog* dialog) {
            QCOMPARE(dialog->objectName(), QString("aboutDialog"));
            const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
            QVERIFY(labels.size() >= 3);
            for (QLabel* label : labels) {
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
                QVERIFY(dialog->rect().contains(label->geometry()));
            }
            checked = true;
            dialog->accept();
        });
        Frame()->Action(MainWindow::ID_APP_ABOUT)->trigger();
        QVERIFY(checked);
    }

    void closingAnUnchangedWorksheetDoesNotAsk() {
        StartApp();
        QVERIFY(NewDxEvaporator());
        size_t before = Messages().shown.size();
        Frame()->Action(MainWindow::ID_FILE_CLOSE)->trigger();
        QTRY_COMPARE(Frame()->Views().size(), 0);
        QCOMPARE(Messages().shown.size(), before);
    }

    void worksheetOnTheCommandLineOpensDirectly() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        QString path = home_.filePath("command line.tav");
        Platform().Answers().Push(path.toStdString());
        QVERIFY(view->SaveAs());
        app_.reset();

        StartApp(path);
        QVERIFY(!Frame()->StartTimerActive());
        QCOMPARE(Frame()->Views().size(), 1);
        QCOMPARE(Frame()->ActiveView()->Title(), QString("command line.tav"));
    }

    void linePickerDialogChoosesALine() {
        StartApp();
        WhenModal<LinePickerDialog>([](LinePickerDialog* dialog) {
            QCOMPARE(dialog->Buttons().size(), 3);
            ButtonCaptioned(dialog, "Materials")->click();
        });
        std::string value, label;
        QVERIFY(Dialogs().PickLine("SelectLine.txt", value, label));
        QCOMPARE(value, std::string("advmat.scr"));
        QCOMPARE(label, std::string("Materials"));

        // OK without a choice ends with OK and nothing chosen; Cancel cancels.
        WhenModal<LinePickerDialog>([](LinePickerDialog* dialog) { ButtonCaptioned(dialog, "OK")->click(); });
        QVERIFY(Dialogs().PickLine("SelectLine.txt", value, label));
        QCOMPARE(value, std::string());
        WhenModal<LinePickerDialog>(
            [](LinePickerDialog* dialog) { ButtonCaptioned(dialog, "Cancel")->click(); });
        QVERIFY(!Dialogs().PickLine("SelectLine.txt", value, label));
    }

    void f2ConvertsTheFieldValue() {
        StartApp();
        WorksheetView* view = NewDxEvaporator();
        QVERIFY(view);
        EditPeer* dryBulb = EditOf(view, kDryBulb);
        dryBulb->setFocus();
        Platform().Answers().Push("77");
        QTest::keyClick(dryBulb, Qt::Key_F2);
        QCOMPARE(dryBulb->text(), QString("77"));
        QCOMPARE(QString::fromStdString(FieldOf(view, kDryBulb)->GetText()), QString("77"));
    }

    void codePageRoundTrip() {
        QCOMPARE(FromBytes("\xb0"
                           "F"),
                 QString::fromUtf8("°F"));
        QCOMPARE(FromBytes("\x80"), QString::fromUtf8("€"));
        QCOMPARE(ToBytes(QString::fromUtf8("m³/h €")), std::string("m\xb3/h \x80"));
        QCOMPARE(ToBytes(QString::fromUtf8("Ω")), std::string("?"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
