// The circuit editor: circuits built by clicks on the tubes, undone, laid from a preset, and accepted
// only when every tube belongs to a circuit.

#include "CircuitEditor.h"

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
    static void click(CircuitView* view, TubePlace place, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(view, button, {}, view->tubeCentre(place));
    }
    static QPushButton* ok(CircuitEditorDialog& dialog) {
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }

private slots:
    void clicksBuildCircuitsInFlowOrder() {
        CircuitEditorDialog dialog(2, 2, 2, "");
        dialog.resize(400, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        CircuitView* view = dialog.view();
        QVERIFY(!ok(dialog)->isEnabled());
        click(view, {2, 1});
        click(view, {1, 1});
        click(view, {1, 1}); // in the circuit already: nothing happens
        QCOMPARE(view->circuitry().ToText(), std::string("2001,1001"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("nextCircuit"), Qt::LeftButton);
        click(view, {2, 2});
        click(view, {1, 2});
        QCOMPARE(view->circuitry().ToText(), std::string("2001,1001,0,2002,1002"));
        QVERIFY(ok(dialog)->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>("undo"), Qt::LeftButton);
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
        CircuitEditorDialog dialog(3, 32, 8, "");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.findChild<QPushButton*>("applyPreset"), Qt::LeftButton);
        const auto expected = Circuitry::EqualCircuits(3, 32, 8, cs::CircuitArrangement::CounterCross);
        QCOMPARE(dialog.circuitryText(), expected->ToText());
        QVERIFY(ok(dialog)->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>("undo"), Qt::LeftButton);
        QCOMPARE(dialog.circuitCount(), 0);
        // 32 tubes do not make 5 equal circuits: the circuitry stays as it was.
        dialog.findChild<QSpinBox*>("presetCircuits")->setValue(5);
        QTest::mouseClick(dialog.findChild<QPushButton*>("applyPreset"), Qt::LeftButton);
        QCOMPARE(dialog.circuitCount(), 0);
    }

    void opensWithTheSavedCircuitry() {
        const std::string saved = "2001,2002,1002,1001,0,2003,2004,1004,1003";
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
