// The look-up dialogs, the report commands and the multiple calculation, driven through the real main
// window: dialogs answered by clicks on their widgets, file names by scripted answers.

#include "Application.h"
#include "ArchiveTranslator.h"
#include "ChartModule.h"
#include "ControlPeers.h"
#include "GuiTestSupport.h"
#include "LookupDialogs.h"
#include "MainWindow.h"
#include "ModuleLoader.h"
#include "PickerDialogs.h"
#include "ReportActions.h"
#include "TextCodec.h"
#include "TimedMessageBox.h"
#include "WorksheetView.h"

#include "controls/LookupButton.h"
#include "definitions/CoilField.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "platform/Platform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace cs::gui;
using namespace guitest;

namespace {

// Field numbers of the bundled DX evaporator (British).
constexpr int kDryBulb = 1;
constexpr int kCoilPattern = 14;
constexpr int kTubeOutsideDiameter = 30;
constexpr int kTubePitch = 32;
constexpr int kFan = 36;
// Of the bundled air-cooled condenser (British).
constexpr int kCompressor = 25;
constexpr int kCondenserMode = 24;

void ClickRow(HotTrackList* list, int row) {
    // On the part of the row that the list shows (a wide row runs on beyond its right edge).
    QRect rect = list->visualItemRect(list->topLevelItem(row)).intersected(list->viewport()->rect());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<Application> app_;

    MainWindow* Frame() { return app_->MainFrame(); }
    QtMessages& Messages() { return app_->Services().messages; }
    QString WorkDir() { return home_.filePath("work"); }

    void StartApp(const QString& dataFile = {}) {
        AppOptions options;
        options.programDir = QStringLiteral(COILSIZER_TEST_PROGRAM_DIR);
        options.dataFile = dataFile;
        options.workDir = WorkDir();
        QDir().mkpath(options.workDir);
        app_ = std::make_unique<Application>(options);
        QVERIFY(app_->Start(false));
        QApplication::setActiveWindow(Frame());
        QVERIFY(QTest::qWaitForWindowActive(Frame()));
    }

    // A new worksheet of a refrigerant coil application, the picker answered by scripted clicks.
    WorksheetView* NewWorksheet(const char* application) {
        Platform().Answers().Push("Refrigerant coils");
        Platform().Answers().Push(application);
        if (!Frame()->NewWorksheet())
            return nullptr;
        return Frame()->ActiveView();
    }

    // The program on the German archive and a new worksheet of the application picked in its group.
    WorksheetView* NewGermanWorksheet(const char* group, const char* application) {
        StartApp(QStringLiteral(COILSIZER_TEST_PROGRAM_DIR "/DataDE.Dat"));
        Frame()->findChild<QTimer*>("startTimer")->stop();
        Platform().Answers().Push(ToBytes(QString::fromUtf8(group)));
        Platform().Answers().Push(application);
        return Frame()->NewWorksheet() ? Frame()->ActiveView() : nullptr;
    }

    static QString Text(WorksheetView* view, int number) {
        return QString::fromStdString(FieldOf(view, number)->GetText());
    }

    // The 1/2 in coil chosen: the field shows its name, reports its reference and the translation set the
    // tube data.
    static void ExpectHalfInchCoil(WorksheetView* view, const char* name) {
        QCOMPARE(EditOf(view, kCoilPattern)->text(), QString::fromUtf8(name));
        QCOMPARE(Text(view, kCoilPattern), QString("T12A"));
        QCOMPARE(Text(view, kTubeOutsideDiameter), QString("0.500"));
        QCOMPARE(Text(view, kTubePitch), QString("1.250"));
    }

    // The look-up or coil button beside a field.
    static ArrowButtonPeer* ButtonOf(WorksheetView* view, int number) {
        Field* field = FieldOf(view, number);
        auto* coilField = dynamic_cast<CoilField*>(field);
        for (ArrowButtonPeer* peer : view->findChildren<ArrowButtonPeer*>()) {
            if (auto* lookup = dynamic_cast<LookupButton*>(peer->Object());
                lookup && lookup->Owner() == field)
                return peer;
            if (coilField && peer->Object() == coilField->Button())
                return peer;
        }
        return nullptr;
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        QVERIFY2(PrepareEnvironment(home_), "the data archive is built");
    }

    void cleanup() {
        Platform().Answers().Clear();
        app_.reset();
    }

    void coilSelectionFiltersAndTheChosenCoilIsTranslated() {
        StartApp();
        WorksheetView* view = NewWorksheet("DX Evaporator ");
        QVERIFY(view);
        view->ShowScreen(2);
        ArrowButtonPeer* button = ButtonOf(view, kCoilPattern);
        QVERIFY(button);

        bool checked = false;
        WhenModalClosing<CoilSelectionDialog>([&checked](CoilSelectionDialog* dialog) {
            checked = true;
            HotTrackList* list = dialog->List();
            auto* diameter = dialog->findChild<QComboBox*>("diameterCombo");
            auto* makerOnly = dialog->findChild<QCheckBox*>("makerOnlyCheck");
            QCOMPARE(dialog->windowTitle(), QString("Select Coil"));
            QCOMPARE(diameter->currentText(), QString("All"));
            // Default: the maker-only filter is on but hidden outside the maker mode.
            QVERIFY(makerOnly->isChecked());
            QVERIFY(makerOnly->isHidden());
            QCOMPARE(list->topLevelItemCount(), 4);

            // The diameter entry matches with its blanks.
            diameter->setEditText("  1/2 ");
            dialog->findChild<QPushButton*>("searchButton")->click();
            QCOMPARE(list->topLevelItemCount(), 1);
            QCOMPARE(list->topLevelItem(0)->text(0), QString("1/2 in tubes 31.75 x 27.5 mm pattern"));

            // Heights between 30 and 38.1, bounds included: the 1/2 and 5/8 in patterns.
            diameter->setEditText("All");
            dialog->findChild<QLineEdit*>("heightMinEdit")->setText("30");
            dialog->findChild<QLineEdit*>("heightMaxEdit")->setText("38.1");
            dialog->findChild<QPushButton*>("searchButton")->click();
            QCOMPARE(list->topLevelItemCount(), 2);
            QCOMPARE(list->topLevelItem(1)->text(2), QString("38.1"));

            // Alt+F3 switches the hidden filter off and stores it.
            QApplication::setActiveWindow(dialog);
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTest::keyClick(dialog, Qt::Key_F3, Qt::AltModifier);
            QVERIFY(!makerOnly->isChecked());
            QCOMPARE(Platform().Settings().GetProfileString("IsTavrin", "", 8), std::string("False"));
            QCOMPARE(list->topLevelItemCount(), 2);

            ClickRow(list, 0);
        });
        button->click();
        QVERIFY(checked);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

        ExpectHalfInchCoil(view, "1/2 in tubes 31.75 x 27.5 mm pattern");

        // "Close" takes nothing over.
        WhenModalClosing<CoilSelectionDialog>(
            [](CoilSelectionDialog* dialog) { dialog->findChild<QPushButton*>("closeButton")->click(); });
        button->click();
        QCOMPARE(Text(view, kCoilPattern), QString("T12A"));
    }

    void compressorChoiceAndCloseWriteTheIdentifier() {
        StartApp();
        WorksheetView* view = NewWorksheet("Air Cooled Condenser ");
        QVERIFY(view);
        // Rating switches the field off, with its look-up button; a design switches both on.
        ArrowButtonPeer* button = ButtonOf(view, kCompressor);
        QVERIFY(button);
        QVERIFY(!button->isEnabled());
        FieldOf(view, kCondenserMode)->SetText("Design: find finned length");
        view->Doc().Calculation().GetScreenSet()->RefreshAll();
        QVERIFY(button->isEnabled());

        WhenModalClosing<CompressorSelectionDialog>([](CompressorSelectionDialog* dialog) {
            HotTrackList* list = dialog->List();
            QCOMPARE(dialog->windowTitle(), QString("Compressor"));
            QVERIFY(list->isHidden()); // no search before "Search"
            dialog->findChild<QComboBox*>("refrigerantCombo")->setEditText("r-404a");
            dialog->findChild<QComboBox*>("operatingTempCombo")->setEditText("Low");
            dialog->findChild<QLineEdit*>("modelEdit")->setText("recip 12K");
            dialog->findChild<QPushButton*>("searchButton")->click();
            QVERIFY(list->isVisible());
            QCOMPARE(list->topLevelItemCount(), 1);
            QCOMPARE(list->topLevelItem(0)->text(0), QString("Recip 12k"));
            QCOMPARE(list->topLevelItem(0)->text(6), QString("Low"));
            ClickRow(list, 0);
        });
        button->click();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(EditOf(view, kCompressor)->text(), QString("14"));

        // "Close" without a choice and Escape leave the field alone.
        WhenModalClosing<CompressorSelectionDialog>([](CompressorSelectionDialog* dialog) {
            dialog->findChild<QPushButton*>("closeButton")->click();
        });
        button->click();
        QCOMPARE(EditOf(view, kCompressor)->text(), QString("14"));
        FieldOf(view, kCompressor)->SetText("7");
        WhenModalClosing<CompressorSelectionDialog>(
            [](CompressorSelectionDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        button->click();
        QCOMPARE(EditOf(view, kCompressor)->text(), QString("7"));

        // Before the first search the criteria sit at the top, each label right above its box; a header
        // click sorts the list and leaves the dialog open, so the field keeps its value.
        WhenModalClosing<CompressorSelectionDialog>([](CompressorSelectionDialog* dialog) {
            auto* btuMin = dialog->findChild<QLineEdit*>("btuMinEdit");
            QLabel* label = nullptr;
            for (QLabel* candidate : dialog->findChildren<QLabel*>())
                if (candidate->buddy() == btuMin)
                    label = candidate;
            QVERIFY(label);
            QVERIFY2(btuMin->geometry().top() - label->geometry().bottom() < 16, "label far above its box");
            QVERIFY(btuMin->parentWidget()->geometry().bottom() < dialog->height() / 2);

            dialog->findChild<QPushButton*>("searchButton")->click();
            HotTrackList* list = dialog->List();
            QCOMPARE(list->topLevelItemCount(), 16);
            QHeaderView* header = list->header();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
            QVERIFY(dialog->isVisible());
            QCOMPARE(list->topLevelItem(0)->text(2), QString("6000"));
            QCOMPARE(list->topLevelItem(15)->text(2), QString("60000"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        button->click();
        QCOMPARE(EditOf(view, kCompressor)->text(), QString("7"));

        // The menu command shows the same table for browsing only.
        WhenModalClosing<CompressorSelectionDialog>([](CompressorSelectionDialog* dialog) {
            dialog->findChild<QPushButton*>("searchButton")->click();
            ClickRow(dialog->List(), 2);
        });
        Frame()->Action(MainWindow::ID_COMPRESSOR_TABLE)->trigger();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(EditOf(view, kCompressor)->text(), QString("7"));
    }

    void f2ConvertsFromTheChosenUnit() {
        StartApp();
        WorksheetView* view = NewWorksheet("DX Evaporator ");
        QVERIFY(view);
        EditPeer* dryBulb = EditOf(view, kDryBulb);
        Retype(dryBulb, "25");

        // The units that convert into degrees Fahrenheit; the edit part shows the last one.
        WhenModalClosing<UnitConverterDialog>([](UnitConverterDialog* dialog) {
            QComboBox* units = dialog->Units();
            QCOMPARE(units->count(), 2);
            QCOMPARE(units->itemText(0), QString("K"));
            QCOMPARE(units->currentText(), QString::fromUtf8("°C"));
            ButtonCaptioned(dialog, "OK")->click();
        });
        QTest::keyClick(dryBulb, Qt::Key_F2);
        QCOMPARE(dryBulb->text(), QString("77"));
        QCOMPARE(Text(view, kDryBulb), QString("77"));

        // Cancel and an unknown unit leave the value as it was.
        WhenModalClosing<UnitConverterDialog>(
            [](UnitConverterDialog* dialog) { ButtonCaptioned(dialog, "Cancel")->click(); });
        QTest::keyClick(dryBulb, Qt::Key_F2);
        QCOMPARE(Text(view, kDryBulb), QString("77"));
        WhenModalClosing<UnitConverterDialog>([](UnitConverterDialog* dialog) {
            dialog->Units()->setEditText("furlong");
            ButtonCaptioned(dialog, "OK")->click();
        });
        QTest::keyClick(dryBulb, Qt::Key_F2);
        QCOMPARE(Text(view, kDryBulb), QString("77"));
    }

    void multipleChoiceTakesTheSubListValue() {
        StartApp();
        WorksheetView* view = NewWorksheet("DX Evaporator ");
        QVERIFY(view);
        ArrowButtonPeer* button = ButtonOf(view, kFan);
        QVERIFY(button);

        WhenModalClosing<MultipleChoiceDialog>([](MultipleChoiceDialog* dialog) {
            CloseUpCombo* main = dialog->MainList();
            QComboBox* sub = dialog->SubList();
            QCOMPARE(main->count(), 5);
            QCOMPARE(main->itemText(4), QString("Accessories"));
            QCOMPARE(sub->count(), 0);
            // Closing the main list on its first entry fills the sub list with that entry's values.
            main->setCurrentIndex(0);
            main->showPopup();
            QTRY_VERIFY(main->view()->isVisible());
            main->hidePopup();
            QTRY_COMPARE(sub->count(), 3);
            QCOMPARE(sub->itemText(2), QString("FA300-4D 400V 3ph 1350 rpm"));
            sub->setCurrentIndex(1);
            ButtonCaptioned(dialog, "OK")->click();
        });
        button->click();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(Text(view, kFan), QString("FA300-2 230V 1ph 2600 rpm"));

        // Closing the window cancels: the field keeps its value.
        WhenModalClosing<MultipleChoiceDialog>([](MultipleChoiceDialog* dialog) { dialog->reject(); });
        button->click();
        QCOMPARE(Text(view, kFan), QString("FA300-2 230V 1ph 2600 rpm"));
    }

    void advancedDataShowsTheScreenAndReportsItsValues() {
        StartApp();
        QVERIFY(NewWorksheet("DX Evaporator "));
        bool shown = false;
        WhenModalClosing<LinePickerDialog>(
            [](LinePickerDialog* dialog) { ButtonCaptioned(dialog, "Materials")->click(); });
        WhenModalClosing<AdvancedDataDialog>([&shown](AdvancedDataDialog* dialog) {
            shown = true;
            QCOMPARE(dialog->windowTitle(), QString("Advanced Data"));
            // The screen of the chosen file, with live controls: fin material Copper, tube material Steel.
            auto* finMaterial = dialog->findChild<ComboPeer*>("field1.combo");
            auto* tubeMaterial = dialog->findChild<ComboPeer*>("field2.combo");
            QVERIFY(finMaterial && tubeMaterial);
            QVERIFY(finMaterial->isVisible());
            QCOMPARE(finMaterial->currentText(), QString("Aluminium"));
            finMaterial->setCurrentIndex(finMaterial->findText("Copper"));
            finMaterial->CloseUp();
            tubeMaterial->setCurrentIndex(tubeMaterial->findText("Steel"));
            tubeMaterial->CloseUp();
            ButtonCaptioned(dialog, "OK")->click();
        });
        size_t before = Messages().shown.size();
        Frame()->Action(MainWindow::ID_ADVANCED_DATA)->trigger();
        QVERIFY(shown);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        // The values laid out by the file's header "0|1", shown under the chosen line's label.
        QCOMPARE(Messages().shown.size(), before + 1);
        QCOMPARE(Messages().shown.back().caption, std::string("Materials"));
        QCOMPARE(Messages().shown.back().text, std::string("2,3"));

        // Cancel in the line picker ends the command: no definition without a name is opened (that
        // said "Error Open File") and no empty result is shown.
        WhenModalClosing<LinePickerDialog>([](LinePickerDialog* dialog) { dialog->reject(); });
        before = Messages().shown.size();
        Frame()->Action(MainWindow::ID_ADVANCED_DATA)->trigger();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(Messages().shown.size(), before);
    }

    void makeHtmlWritesTheReportAndCancelKeepsTheProjectData() {
        StartApp();
        WorksheetView* view = NewWorksheet("DX Evaporator ");
        QVERIFY(view);
        view->Calculate();
        QVERIFY(!view->ResultValues().isEmpty());

        // The project data typed before "Cancel" are offered again; no file is written.
        QString path = home_.filePath("report.htm");
        QString written = home_.filePath("report.html");
        WhenModalClosing<ProjectDataDialog>([](ProjectDataDialog* dialog) {
            dialog->findChild<QLineEdit*>("projectNameEdit")->setText("Cold store");
            ButtonCaptioned(dialog, "Cancel")->click();
        });
        Platform().Answers().Push(path.toStdString());
        Frame()->Action(MainWindow::ID_MAKE_HTML)->trigger();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(!QFile::exists(written));

        WhenModalClosing<ProjectDataDialog>([](ProjectDataDialog* dialog) {
            QCOMPARE(dialog->findChild<QLineEdit*>("projectNameEdit")->text(), QString("Cold store"));
            dialog->findChild<QLineEdit*>("customerEdit")->setText("Dairy <North>");
            ButtonCaptioned(dialog, "Continue")->click();
        });
        Platform().Answers().Push(path.toStdString());
        Frame()->Action(MainWindow::ID_MAKE_HTML)->trigger();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QByteArray page = FileBytes(written); // the extension became ".html"
        QVERIFY(page.startsWith("<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\">"));
        QVERIFY(page.contains("Project Name: Cold store <br>"));
        QVERIFY(page.contains("Customer: Dairy &lt;North&gt; <br>"));
        QVERIFY(page.contains("<font size=5>Results</font>"));
        QVERIFY(page.contains("\r\n"));
        QVERIFY(page.trimmed().endsWith("</body></html>"));
    }

    // With the German archive the coil table speaks German ("Alle" still lists every coil) and the chosen
    // coil shows its German name while the worksheet keeps the reference every language shares.
    void theGermanArchiveNamesTheCoilsInGerman() {
        WorksheetView* view = NewGermanWorksheet("Kältemittel-Wärmetauscher", "DX Evaporator ");
        QVERIFY(view);
        view->ShowScreen(2);
        ArrowButtonPeer* button = ButtonOf(view, kCoilPattern);
        QVERIFY(button);
        bool checked = false;
        WhenModalClosing<CoilSelectionDialog>([&checked](CoilSelectionDialog* dialog) {
            checked = true;
            auto* diameter = dialog->findChild<QComboBox*>("diameterCombo");
            QCOMPARE(diameter->currentText(), QString("Alle"));
            dialog->findChild<QPushButton*>("searchButton")->click();
            HotTrackList* list = dialog->List();
            QCOMPARE(list->topLevelItemCount(), 4);
            QCOMPARE(list->topLevelItem(1)->text(0), QString("1/2-Zoll-Rohre mit Teilung 31.75 x 27.5 mm"));
            ClickRow(list, 1);
        });
        button->click();
        QVERIFY(checked);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        ExpectHalfInchCoil(view, "1/2-Zoll-Rohre mit Teilung 31.75 x 27.5 mm");
    }

    // The toolkit's own buttons and dialogs follow the archive's language, not the machine's locale:
    // standard buttons the archive's table does not carry (Discard, Apply) come from Qt's translations.
    void theGermanArchiveGivesTheToolkitsDialogsGermanTexts() {
        if (ToolkitTranslationFile(QStringLiteral("de")).isEmpty())
            QSKIP("Qt's German translations (qtbase_de.qm, Debian package qt6-translations-l10n) are not "
                  "installed");
        StartApp(QStringLiteral(COILSIZER_TEST_PROGRAM_DIR "/DataDE.Dat"));
        Frame()->findChild<QTimer*>("startTimer")->stop();
        QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Save |
                            QMessageBox::Discard | QMessageBox::Apply);
        const std::pair<QMessageBox::StandardButton, const char*> expected[] = {
            {QMessageBox::Yes, "&Ja"},           {QMessageBox::No, "&Nein"},
            {QMessageBox::Cancel, "Abbrechen"},  {QMessageBox::Save, "Speichern"},
            {QMessageBox::Discard, "Verwerfen"}, {QMessageBox::Apply, "Anwenden"}};
        for (const auto& [button, german] : expected)
            QCOMPARE(box.button(button)->text(), QString::fromUtf8(german));
        QFileDialog files(Frame());
        files.setOption(QFileDialog::DontUseNativeDialog);
        QStringList labels;
        for (QLabel* label : files.findChildren<QLabel*>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("Suchen in:")), qPrintable(labels.join('|')));
    }

    // With the German archive the report speaks German throughout: its own labels, the results caption,
    // the result and input labels; none of the English ones is left.
    void theGermanArchiveWritesAGermanReport() {
        WorksheetView* view = NewGermanWorksheet("Wasser-Wärmetauscher", "Chilled Water Coil ");
        QVERIFY(view);
        view->Calculate();
        QVERIFY(!view->ResultValues().isEmpty());
        QCOMPARE(Frame()->Action(MainWindow::ID_FILE_SAVE)->text(), QString("&Speichern"));
        // A box refuses in German too, with the screen's own label and unit.
        EditPeer* wetBulb = EditOf(view, 2);
        QVERIFY(wetBulb);
        Retype(wetBulb, "abc");
        QCOMPARE(wetBulb->Refusal(),
                 QString::fromUtf8("Lufteintritt feucht nimmt eine Zahl in °F, nicht „abc“"));
        Retype(wetBulb, "67");
        QVERIFY(wetBulb->Refusal().isEmpty());

        const QString path = home_.filePath("bericht.html");
        WhenModalClosing<ProjectDataDialog>([](ProjectDataDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Projektdaten"));
            dialog->findChild<QLineEdit*>("projectNameEdit")->setText("Kühlhaus");
            ButtonCaptioned(dialog, "Weiter")->click();
        });
        Platform().Answers().Push(path.toStdString());
        Frame()->Action(MainWindow::ID_MAKE_HTML)->trigger();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        const QString page = QString::fromUtf8(FileBytes(path));
        QVERIFY(!page.isEmpty());
        for (const char* german :
             {"Projektname: Kühlhaus", "Kunde: ", "Kundenzeichen: ", ">Ergebnisse<", ">Eingaben<",
              "Wärmetauscher: ", "Gesamtleistung", "Medium Austritt (Kontrolle)",
              "<title>Kaltwasserkühler - Britisch</title>", "1/2-Zoll-Rohre mit Teilung 31.75 x 27.5 mm"})
            QVERIFY2(page.contains(QString::fromUtf8(german)), german);
        for (const char* english :
             {"Project Name", "Customer", "Coil Model", ">Results<", ">Input<", "Total capacity", "(check)",
              "Chilled Water Coil", "1/2 in tubes", ">T12A<"})
            QVERIFY2(!page.contains(QString::fromUtf8(english)), english);
    }

    // After an edit the results shown no longer belong to the inputs: they are greyed with a note, and
    // the report and the export refuse to put them beside the new inputs until the user calculates again.
    void editThenReportAsksToCalculateAgain() {
        StartApp();
        // The engine runs long on a busy machine: the start timer's New must not open its picker meanwhile.
        Frame()->findChild<QTimer*>("startTimer")->stop();
        WorksheetView* view = NewWorksheet("DX Evaporator ");
        QVERIFY(view);
        view->Calculate();
        QVERIFY(!view->ResultValues().isEmpty());
        const QString before = view->ResultValues().first()->Text();
        QVERIFY(!view->OutOfDateNote()->isVisible());

        Retype(EditOf(view, kDryBulb), "75");
        QTRY_VERIFY(view->OutOfDateNote()->isVisible());
        QVERIFY(!view->ResultValues().first()->isEnabled());

        // "No": nothing is made, no file name is asked for.
        const QString path = home_.filePath("edited.htm");
        const QString written = home_.filePath("edited.html");
        const QString csv = home_.filePath("edited.csv");
        for (int command :
             {MainWindow::ID_MAKE_HTML, MainWindow::ID_EXPORT_RESULTS, MainWindow::ID_FILE_PRINT}) {
            Messages().nextAnswers = {MessageResult::No};
            Frame()->Action(command)->trigger();
            QCOMPARE(Messages().shown.back().text, std::string(kResultsOutOfDateQuestion));
            QVERIFY(Platform().Answers().Empty());
        }
        QVERIFY(!QFile::exists(written));
        QVERIFY(!QFile::exists(csv));
        QVERIFY(view->OutOfDateNote()->isVisible());

        // "Yes": calculated again with the new input, then the report is made from the new results.
        Messages().nextAnswers = {MessageResult::Yes};
        Platform().Answers().Push(path.toStdString());
        Platform().Answers().Push("Cold store\nR-1\nDairy\nT-1");
        Frame()->Action(MainWindow::ID_MAKE_HTML)->trigger();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(!view->OutOfDateNote()->isVisible());
        QVERIFY(!view->ResultValues().isEmpty());
        QTRY_VERIFY(view->ResultValues().first()->isEnabled());
        const QString after = view->ResultValues().first()->Text();
        QVERIFY2(after != before, qPrintable(after));
        const QByteArray page = FileBytes(written);
        QVERIFY(page.contains(after.section('\t', 0, 0).toUtf8()));
        QVERIFY(!page.contains(before.section('\t', 0, 0).toUtf8()));
    }

    void printRendersTheReportIntoAPdfFile() {
        StartApp();
        WorksheetView* view = NewWorksheet("DX Evaporator ");
        QVERIFY(view);
        view->Calculate();
        QString pdf = home_.filePath("report.pdf");
        Platform().Answers().Push("Cold store\nR-1\nDairy\nT-1");
        Platform().Answers().Push(pdf.toStdString());
        Frame()->Action(MainWindow::ID_FILE_PRINT)->trigger();
        QVERIFY(Platform().Answers().Empty());
        QVERIFY(FileBytes(pdf).startsWith("%PDF"));
        // The page printed was a private file that is gone again.
        QVERIFY(QDir(WorkDir()).entryList({"print-*"}).isEmpty());
        // The browser engine laid it out: one page, the words whole.
        QVERIFY2(PdfInfo(pdf).contains(QRegularExpression("Pages:\\s+1\n")), qPrintable(PdfInfo(pdf)));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains("Project Name: Cold store") && text.contains("Rating") &&
                     text.contains(QString::fromUtf8("\u00B0F")),
                 qPrintable(text));

        // Print Setup's paper is the one Print uses.
        ReportPrinter().setPageOrientation(QPageLayout::Landscape);
        QString wide = home_.filePath("wide.pdf");
        Platform().Answers().Push("Cold store\nR-1\nDairy\nT-1");
        Platform().Answers().Push(wide.toStdString());
        Frame()->Action(MainWindow::ID_FILE_PRINT)->trigger();
        ReportPrinter().setPageOrientation(QPageLayout::Portrait);
        QVERIFY2(PdfInfo(wide).contains(QRegularExpression("Page size:\\s+84[12]")),
                 qPrintable(PdfInfo(wide)));
    }

    // What poppler reads in a PDF file: its summary, and its text in reading order.
    static QString PdfInfo(const QString& pdf) { return Poppler("pdfinfo", {pdf}); }
    static QString PdfText(const QString& pdf) { return Poppler("pdftotext", {pdf, "-"}); }
    static QString Poppler(const QString& program, const QStringList& args) {
        QProcess process;
        process.start(program, args);
        if (!process.waitForFinished(60000))
            return QStringLiteral("%1 cannot run (poppler-utils)").arg(program);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    void multipleCalcWritesOneLinePerValue() {
        StartApp();
        WorksheetView* view = NewWorksheet("DX Evaporator ");
        QVERIFY(view);
        QString label = view->findChild<StaticPeer*>(QStringLiteral("field%1.label").arg(kDryBulb))->Text();
        label.remove(':');

        WhenModalClosing<MultipleCalculationDialog>([label](MultipleCalculationDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Multiple run"));
            QComboBox* variables = dialog->Variables();
            QCOMPARE(variables->currentIndex(), -1); // nothing chosen at first
            variables->setCurrentIndex(variables->findText(label));
            QVERIFY(variables->currentIndex() >= 0);
            dialog->findChild<QLineEdit*>("minimumEdit")->setText("75");
            dialog->findChild<QLineEdit*>("maximumEdit")->setText("85");
            dialog->findChild<QLineEdit*>("incrementEdit")->setText("5");
            ButtonCaptioned(dialog, "OK")->click();
        });
        QString csv = home_.filePath("sweep.csv");
        Platform().Answers().Push(csv.toStdString());
        Frame()->Action(MainWindow::ID_MULTIPLE_CALC)->trigger();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

        QList<QByteArray> lines = FileBytes(csv).split('\n');
        QVERIFY2(lines.size() > 5, FileBytes(csv).constData());
        // Header: the variable and its unit, then one cell per result pair.
        // UTF-8 with a byte-order mark.
        QVERIFY(
            lines[0].startsWith("\xEF\xBB\xBF" + label.toUtf8() + QString::fromUtf8("( \u00B0F )").toUtf8()));
        QVERIFY(lines[0].count(',') >= 3);
        // Runs for 75, 80 and 85: from the minimum to the maximum, both included.
        QVERIFY(lines[1].startsWith("75,"));
        QVERIFY(lines[2].startsWith("80,"));
        QVERIFY(lines[3].startsWith("85,"));
        QCOMPARE(lines[1].count(','), lines[0].count(','));
        // Every line has as many cells as the header, the blank and the static-data title too.
        QCOMPARE(lines[4], QByteArray(lines[0].count(','), ',') + "\r");
        QVERIFY(lines[5].startsWith("\" Static Data \","));
        QCOMPARE(lines[5].count(','), lines[0].count(','));
        // The swept field is the user's again; no run's results stand beside it as if they were its own,
        // and no failure is reported: the series' results are in its file.
        QCOMPARE(Text(view, kDryBulb), QString("80"));
        QVERIFY(!view->Busy());
        QVERIFY(view->ResultValues().isEmpty());
        QVERIFY(view->FailureText().isEmpty());

        // The chart of the runs opens beside the file: one point per run, another result on choice,
        // and it is saved as PNG and SVG.
        auto* chartWindow = Frame()->findChild<QDialog*>("sweepChart");
        QVERIFY(chartWindow);
        QVERIFY(chartWindow->isVisible());
        auto* chart = qobject_cast<SweepChart*>(chartWindow);
        QVERIFY(chart);
        QCOMPARE(chart->PointCount(), 3);
        QVERIFY(chart->ResultChoice()->count() >= 3);
        chart->ResultChoice()->setCurrentIndex(2);
        QCOMPARE(chart->PointCount(), 3);
        QVERIFY(chart->SavePicture(home_.filePath("chart.png")));
        QVERIFY(chart->SavePicture(home_.filePath("chart.svg")));
        QVERIFY(FileBytes(home_.filePath("chart.png")).startsWith("\x89PNG"));
        QVERIFY(FileBytes(home_.filePath("chart.svg")).contains("<svg"));
        chartWindow->close();

        // The air flow (a number with its unit list) sweeps too: each run calculates with its own value.
        WhenModalClosing<MultipleCalculationDialog>([](MultipleCalculationDialog* dialog) {
            dialog->Variables()->setCurrentIndex(dialog->Variables()->findText("Air flow"));
            QVERIFY(dialog->Variables()->currentIndex() >= 0);
            dialog->findChild<QLineEdit*>("valuesEdit")->setText("2000,4000");
            ButtonCaptioned(dialog, "OK")->click();
        });
        QString airCsv = home_.filePath("air.csv");
        Platform().Answers().Push(airCsv.toStdString());
        Frame()->Action(MainWindow::ID_MULTIPLE_CALC)->trigger();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QList<QByteArray> air = FileBytes(airCsv).split('\n');
        QVERIFY2(air.size() > 3, FileBytes(airCsv).constData());
        QVERIFY(air[1].startsWith("2000,"));
        QVERIFY(air[2].startsWith("4000,"));
        QVERIFY(air[1].mid(5) != air[2].mid(5)); // results of their own, not the same run twice
        // The unit chosen in the air flow's list heads the file and names the chart's x axis with the
        // swept range drawn whole; the y axis names the result with its unit.
        QVERIFY2(air[0].startsWith("\xEF\xBB\xBF"
                                   "Air flow( CFM )"),
                 air[0].constData());
        QList<QDialog*> charts = Frame()->findChildren<QDialog*>("sweepChart");
        QVERIFY(!charts.isEmpty());
        auto* airChart = qobject_cast<SweepChart*>(charts.last());
        QVERIFY(airChart);
        QCOMPARE(airChart->AxisTitle(Qt::Horizontal), QString("Air flow (CFM)"));
        QVERIFY(airChart->AxisRange(Qt::Horizontal).first <= 2000);
        QVERIFY(airChart->AxisRange(Qt::Horizontal).second >= 4000);
        QCOMPARE(airChart->AxisTitle(Qt::Vertical), airChart->ResultChoice()->currentText());
        QVERIFY2(airChart->AxisTitle(Qt::Vertical).contains(QRegularExpression(R"(\(.+\)$)")),
                 qPrintable(airChart->AxisTitle(Qt::Vertical)));
        charts.last()->close();

        // The air flow (a number with its unit list) is offered too. OK without a variable runs nothing,
        // asks for no file and leaves the dialog open with what was typed.
        bool stayedOpen = false;
        WhenModalClosing<MultipleCalculationDialog>([this, &stayedOpen](MultipleCalculationDialog* dialog) {
            QVERIFY(dialog->Variables()->findText("Air flow") >= 0);
            dialog->findChild<QLineEdit*>("valuesEdit")->setText("1,2");
            const size_t before = Messages().shown.size();
            ButtonCaptioned(dialog, "OK")->click();
            QCOMPARE(Messages().shown.size(), before + 1);
            QCOMPARE(Messages().shown.back().text,
                     std::string("Select the variable for the multiple calculation."));
            stayedOpen = dialog->isVisible() && dialog->findChild<QLineEdit*>("valuesEdit")->text() == "1,2";
        });
        Platform().Answers().Push(home_.filePath("never.csv").toStdString());
        Frame()->Action(MainWindow::ID_MULTIPLE_CALC)->trigger();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(stayedOpen);
        QVERIFY(!Platform().Answers().Empty());
        QVERIFY(!QFile::exists(home_.filePath("never.csv")));
    }

    // The chart's value axis: a change in the last digits is drawn about flat, not blown up to the
    // chart's height; a real change fills it; every point lies inside.
    void sweepChartAxesShowSmallChangesFlat() {
        SetModuleSearchFolder(QStringLiteral(COILSIZER_TEST_PROGRAM_DIR));
        ChartModule* module = ChartModule::Instance();
        QVERIFY(module);
        struct Case {
            QList<double> y;
            double minimumSpan; // the y axis spans at least this
            double maximumSpan; // and at most this
        };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const Case cases[] = {
            {{548, 549.5, 550}, 55, 80},    // 0.4 % of the value: flat
            {{12.31, 12.32, 12.3}, 1.2, 2}, // the same in small numbers
            {{0, 0, 0}, 1, 1},              // nothing at all
            {{1000, 2000, 3000}, 2000, 2500},
            {{-5, nan, 5}, 10, 12}, // a run without a value is left out
            {{0.2, 0.21, 0.22}, 0.02, 0.05},
        };
        for (const Case& c : cases) {
            SweepChartData data;
            data.xTitle = "Air flow (m³/h)";
            data.x = {4000, 5000, 6000};
            data.columns = {{"Capacity (kW)", c.y}};
            std::unique_ptr<QDialog> window(module->CreateSweepChart(data, nullptr));
            auto* chart = qobject_cast<SweepChart*>(window.get());
            QVERIFY(chart);
            const auto [low, high] = chart->AxisRange(Qt::Vertical);
            const QString seen = QStringLiteral("%1 .. %2 for %3").arg(low).arg(high).arg(c.y.value(0));
            QVERIFY2(high - low >= c.minimumSpan - 1e-9 && high - low <= c.maximumSpan + 1e-9,
                     qPrintable(seen));
            for (double y : c.y)
                QVERIFY2(std::isnan(y) || (y >= low && y <= high), qPrintable(seen));
            QCOMPARE(chart->AxisRange(Qt::Horizontal), std::make_pair(4000.0, 6000.0));
            QCOMPARE(chart->AxisTitle(Qt::Horizontal), QString("Air flow (m³/h)"));
            QCOMPARE(chart->AxisTitle(Qt::Vertical), QString("Capacity (kW)"));
        }

        // Another result in place of the first: nothing of the first one's axes stays drawn.
        SweepChartData data;
        data.xTitle = "Air flow (m³/h)";
        data.x = {4000, 5000, 6000};
        data.columns = {{"Capacity (kW)", {10, 12, 14}}, {"Leaving air (°C)", {11, 12, 13}}};
        std::unique_ptr<QDialog> window(module->CreateSweepChart(data, nullptr));
        auto* chart = qobject_cast<SweepChart*>(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        chart->ResultChoice()->setCurrentIndex(1);
        QTest::qWait(50); // the chart lays its axes out from the event loop
        QCOMPARE(chart->AxisTitle(Qt::Vertical), QString("Leaving air (°C)"));
        auto* view = window->findChild<QGraphicsView*>();
        QVERIFY(view && view->scene());
        QStringList drawn;
        for (QGraphicsItem* item : view->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                drawn << text->toPlainText();
        QVERIFY2(drawn.contains("Leaving air (°C)"), qPrintable(drawn.join(" | ")));
        QVERIFY2(!drawn.contains("Capacity (kW)"), qPrintable(drawn.join(" | ")));
        QCOMPARE(drawn.count("Air flow (m³/h)"), 1);
    }

    void exportAppendsTheShownResults() {
        StartApp();
        WorksheetView* view = NewWorksheet("DX Evaporator ");
        QVERIFY(view);
        view->Calculate();
        QString csv = home_.filePath("results.csv");
        for (int i = 0; i < 2; ++i) {
            Platform().Answers().Push(csv.toStdString());
            Frame()->Action(MainWindow::ID_EXPORT_RESULTS)->trigger();
        }
        // The new file starts with the names and units of the results (UTF-8), then one line per
        // export: as many cells as results, no comma after the last.
        QList<QByteArray> lines = FileBytes(csv).split('\n');
        QCOMPARE(lines.size(), 4); // header, two lines and the empty piece after the last line end
        const QString header = QString::fromUtf8(lines[0]);
        QVERIFY(lines[0].startsWith("\xEF\xBB\xBF"));
        QCOMPARE(header.count(','), view->ResultValues().size() - 1);
        QVERIFY2(header.contains(" (°F)") && header.contains(" (BTU/h)"), qPrintable(header));
        QCOMPARE(lines[1], lines[2]);
        QVERIFY(!lines[1].endsWith(",\r"));
        QVERIFY(lines[1].at(0) >= '0' && lines[1].at(0) <= '9');
        QCOMPARE(lines[1].count(','), view->ResultValues().size() - 1);
    }
};

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
