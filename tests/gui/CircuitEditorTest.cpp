// The circuit editor: circuits built by clicks on the tubes, undone, laid from a preset, and accepted
// only when every tube belongs to a circuit; opened from a worksheet, it writes the worksheet's circuitry.

#include "CircuitEditor.h"
#include "Application.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"

#include "definitions/CircuitryField.h"
#include "platform/Platform.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using cs::Circuitry;
using cs::TubePlace;
using cs::gui::CircuitEditorDialog;
using cs::gui::CircuitView;

class CircuitEditorTest : public QObject {
    Q_OBJECT
private:
    // Clicks at the centre of the tube at place, so each click lands on exactly one tube whatever
    // size the dialog has.
    static void click(CircuitView* view, TubePlace place, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(view, button, {}, view->tubeCentre(place));
    }
    // Takes the first QDialogButtonBox among the dialog's children and returns its OK button.
    static QPushButton* ok(CircuitEditorDialog& dialog) {
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }

private slots:
    // The dialog is built with rows, tubes per row, circuit count and saved circuitry text. As the
    // comparisons show, tube {row, n} is written row × 1000 + n, so {2, 1} is 2001, and a 0
    // separates circuits.
    void clicksBuildCircuitsInFlowOrder() {
        CircuitEditorDialog dialog(2, 2, 2, "");
        dialog.resize(400, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        CircuitView* view = dialog.view();
        // OK stays disabled until every tube belongs to a circuit.
        QVERIFY(!ok(dialog)->isEnabled());
        click(view, {2, 1});
        click(view, {1, 1});
        click(view, {1, 1}); // in the circuit already: nothing happens
        QCOMPARE(view->circuitry().ToText(), std::string("2001,1001"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("nextCircuit"), Qt::LeftButton);
        click(view, {2, 2});
        click(view, {1, 2});
        QCOMPARE(view->circuitry().ToText(), std::string("2001,1001,0,2002,1002"));
        // All four tubes of the 2 × 2 coil are now used, so OK turns on.
        QVERIFY(ok(dialog)->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>("undo"), Qt::LeftButton);
        // Undo takes back only the last tube, 1002, which leaves one tube free and OK off again.
        QCOMPARE(view->circuitry().ToText(), std::string("2001,1001,0,2002"));
        QVERIFY(!ok(dialog)->isEnabled());
        // A right click also ends a circuit.
        click(view, {1, 2});
        click(view, {1, 1}, Qt::RightButton);
        QVERIFY(!view->circuitOpen());
        QTest::mouseClick(ok(dialog), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.circuitryText(), std::string("2001,1001,0,2002,1002"));
        QCOMPARE(dialog.circuitCount(), 2);
    }

    void presetIsOneStepThatUndoTakesBack() {
        // Three rows of 32 tubes in 8 circuits; the expected text comes from the same
        // counter-cross arrangement the preset button is checked against.
        CircuitEditorDialog dialog(3, 32, 8, "");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.findChild<QPushButton*>("applyPreset"), Qt::LeftButton);
        const auto expected = Circuitry::EqualCircuits(3, 32, 8, cs::CircuitArrangement::CounterCross);
        QCOMPARE(dialog.circuitryText(), expected->ToText());
        QVERIFY(ok(dialog)->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>("undo"), Qt::LeftButton);
        // The whole preset counts as one step, so a single undo empties the circuitry.
        QCOMPARE(dialog.circuitCount(), 0);
        // 32 tubes do not make 5 equal circuits: the circuitry stays as it was.
        dialog.findChild<QSpinBox*>("presetCircuits")->setValue(5);
        QTest::mouseClick(dialog.findChild<QPushButton*>("applyPreset"), Qt::LeftButton);
        QCOMPARE(dialog.circuitCount(), 0);
    }

    void worksheetKeepsWhatTheEditorBuilt() {
        QTemporaryDir home;
        QVERIFY(guitest::PrepareEnvironment(home));
        // Starts a full application on the given worksheet, or on none when the path is empty. The
        // work folder is created first, and null is returned if Start fails.
        auto start = [&home](const QString& worksheet) {
            cs::gui::AppOptions options;
            options.programDir = QStringLiteral(COILSIZER_TEST_PROGRAM_DIR);
            options.workDir = home.filePath("work");
            options.worksheet = worksheet;
            QDir().mkpath(options.workDir);
            auto app = std::make_unique<cs::gui::Application>(options);
            return app->Start(false) ? std::move(app) : nullptr;
        };
        // Field numbers are 1-based slot indexes: the first CircuitryField found in the screen set
        // gives its slot + 1, and 0 means there is none.
        auto numberOf = [](cs::gui::WorksheetView* view) {
            ScreenSet& set = *view->Doc().Calculation().GetScreenSet();
            for (int slot = 0; slot < set.FieldCount(); ++slot)
                if (dynamic_cast<CircuitryField*>(set.FieldAt(slot)))
                    return slot + 1;
            return 0;
        };
        auto circuitryOf = [&numberOf](cs::gui::WorksheetView* view) {
            return dynamic_cast<CircuitryField*>(guitest::FieldOf(view, numberOf(view)));
        };
        // The start sequence's own New stays away however slowly the machine runs this test.
        cs::gui::MainWindow::SetStartDelayForAll(10 * 60 * 1000);
        auto app = start({});
        QVERIFY(app);
        // The new-worksheet picker consumes these answers in order: the group first, then the
        // application name with its trailing blank.
        Platform().Answers().Push("Refrigerant coils");
        Platform().Answers().Push("DX Evaporator ");
        QVERIFY(app->MainFrame()->NewWorksheet());
        cs::gui::WorksheetView* view = app->MainFrame()->ActiveView();
        QVERIFY(view);
        CircuitryField* field = circuitryOf(view);
        QVERIFY(field);
        // The slot indexes are 0-based, hence the + 1 wherever they are turned into field numbers.
        const CircuitryField::CoilSlots coil = field->Slots();
        view->ShowScreen(2);
        // A coil of 2 rows of 4 tubes in 2 circuits, as typed.
        guitest::Retype(guitest::EditOf(view, coil.rows + 1), "2");
        guitest::Retype(guitest::EditOf(view, coil.tubesPerRow + 1), "4");
        // Three circuits are typed here so that the later check for "2" shows OK overwrote the
        // count with the editor's.
        guitest::Retype(guitest::EditOf(view, coil.circuits + 1), "3");

        // The button beside the field opens the editor on this coil; clicks build two circuits, and
        // OK writes them and the circuit count.
        guitest::WhenModalClosing<CircuitEditorDialog>([](CircuitEditorDialog* dialog) {
            // The editor opens on the rows and tubes just typed, not on the worksheet's earlier
            // values.
            QCOMPARE(dialog->view()->circuitry().Rows(), 2);
            QCOMPARE(dialog->view()->circuitry().TubesPerRow(), 4);
            for (TubePlace place : {TubePlace{2, 1}, {2, 2}, {1, 2}, {1, 1}})
                click(dialog->view(), place);
            // Without ending the first circuit, the next four clicks would extend it instead of
            // starting a second.
            dialog->view()->endCircuit();
            for (TubePlace place : {TubePlace{2, 3}, {2, 4}, {1, 4}, {1, 3}})
                click(dialog->view(), place);
            QTest::mouseClick(ok(*dialog), Qt::LeftButton);
        });
        // PeerFor maps the field's button object to its widget; the click opens the modal editor
        // handled above.
        auto* button = qobject_cast<QAbstractButton*>(view->PeerFor(field->Button()));
        QVERIFY(button);
        button->click();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        // In the field's text, tubes are separated by blanks and circuits by " / ".
        const std::string built = "2001 2002 1002 1001 / 2003 2004 1004 1003";
        QCOMPARE(field->OwnText(), built);
        QCOMPARE(guitest::EditOf(view, coil.circuits + 1)->text(), QString("2"));
        cs::gui::EditPeer* edit = guitest::EditOf(view, numberOf(view));
        QVERIFY(edit);
        QCOMPARE(edit->text().toStdString(), built);
        QVERIFY(edit->Refusal().isEmpty());

        // A third row: the circuitry stays, marked as not fitting; back to two rows, it fits again.
        guitest::Retype(guitest::EditOf(view, coil.rows + 1), "3");
        QTRY_VERIFY(edit->Refusal().contains("does not fit the coil of 3 rows"));
        QCOMPARE(field->OwnText(), built);
        guitest::Retype(guitest::EditOf(view, coil.rows + 1), "2");
        QTRY_VERIFY(edit->Refusal().isEmpty());

        const QString path = home.filePath("circuited.tav");
        Platform().Answers().Push(path.toStdString());
        QVERIFY(view->SaveAs());
        // The saved file holds the circuitry followed by a comma.
        QVERIFY(guitest::FileBytes(path).contains(QByteArray::fromStdString(built + ",")));
        // The first application is destroyed before a second one starts on the saved file.
        app.reset();
        app = start(path);
        QVERIFY(app);
        QCOMPARE(app->MainFrame()->Views().size(), 1);
        QCOMPARE(circuitryOf(app->MainFrame()->ActiveView())->OwnText(), built);
        // Scripted answers and the start delay are process-wide, so they are reset for the tests
        // that follow.
        Platform().Answers().Clear();
        cs::gui::MainWindow::SetStartDelayForAll(0);
    }

    void opensWithTheSavedCircuitry() {
        const std::string saved = "2001,2002,1002,1001,0,2003,2004,1004,1003";
        // The saved text describes 2 rows of 4 tubes, so it fits this coil; the second dialog's 3
        // rows make it refuse the text.
        CircuitEditorDialog dialog(2, 4, 2, saved);
        QCOMPARE(dialog.circuitryText(), saved);
        QVERIFY(ok(dialog)->isEnabled());
        // A circuitry of another coil size does not fit: the editor starts empty.
        CircuitEditorDialog other(3, 4, 2, saved);
        QCOMPARE(other.circuitCount(), 0);
    }
};

QTEST_MAIN(CircuitEditorTest)
#include "CircuitEditorTest.moc"
