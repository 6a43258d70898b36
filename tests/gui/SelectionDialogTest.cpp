// Action > Select coil...: the dialog's table is the command-line tool's CSV, its export writes that file,
// and "Open as worksheet" opens a new worksheet with the row's coil, calculated, meeting the duty.

#include "SelectionDialog.h"
#include "Application.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "WorksheetView.h"

#include "document/Worksheet.h"
#include "platform/Platform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace cs::gui;
using namespace guitest;

namespace {

constexpr int kRows = 10;
constexpr int kLength = 12;
constexpr int kCircuits = 13;
constexpr int kFins = 15;
constexpr int kMode = 23;
constexpr int kRequiredCapacity = 24;

} // namespace

class SelectionDialogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home_;
    std::unique_ptr<Application> app_;

    MainWindow* Frame() { return app_->MainFrame(); }
    QString WorkDir() { return home_.filePath("work"); }

    // The dialog that Action > Select coil... opens (an earlier one may still wait for its deletion).
    SelectionDialog* OpenDialog() {
        Frame()->Action(MainWindow::ID_SELECT_COIL)->trigger();
        for (SelectionDialog* dialog : Frame()->findChildren<SelectionDialog*>("selectionDialog"))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        QVERIFY2(PrepareEnvironment(home_), "the data archive is built");
        AppOptions options;
        options.programDir = QStringLiteral(COILSIZER_TEST_PROGRAM_DIR);
        options.workDir = WorkDir();
        QDir().mkpath(options.workDir);
        app_ = std::make_unique<Application>(options);
        QVERIFY(app_->Start(false));
        QApplication::setActiveWindow(Frame());
        QVERIFY(QTest::qWaitForWindowActive(Frame()));
        // The worksheets here are opened by the test, not by the start sequence.
        Frame()->findChild<QTimer*>("startTimer")->stop();
    }

    void cleanupTestCase() { app_.reset(); }

    void tableIsTheToolsCsvAndARowOpensAsACalculatedWorksheet() {
        Platform().Answers().Push("Refrigerant coils");
        Platform().Answers().Push("DX Evaporator ");
        QVERIFY(Frame()->NewWorksheet());
        WorksheetView* view = Frame()->ActiveView();
        QVERIFY(view);
        Field* mode = FieldOf(view, kMode);
        mode->SetText("1"); // design: find finned length, 60000 BTU/h
        mode->OnComboChosen();
        QCOMPARE(QString::fromStdString(FieldOf(view, kRequiredCapacity)->GetText()), QString("60000"));
        const QString sheet = home_.filePath("evaporator.tav");
        QCOMPARE(view->Doc().SaveAs(sheet.toStdString()), DocumentResult::Ok);

        SelectionDialog* dialog = OpenDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        dialog->findChild<QLineEdit*>("rowsEdit")->setText("2-4");
        dialog->findChild<QLineEdit*>("finsEdit")->setText("8,12");
        dialog->findChild<QLineEdit*>("circuitsEdit")->setText("6,8");
        dialog->findChild<QPushButton*>("selectButton")->click();
        QTRY_VERIFY(dialog->findChild<QPushButton*>("selectButton")->isEnabled());
        QTableWidget* table = dialog->ResultsTable();
        QVERIFY(table->rowCount() > 0);
        QCOMPARE(static_cast<size_t>(table->rowCount()), dialog->Table().rows.size());

        // The command-line tool's CSV for the same worksheet and family, and the dialog's export.
        const QString csv = home_.filePath("tool.csv");
        QProcess tool;
        tool.start(QStringLiteral(COILSIZER_TEST_PROGRAM_DIR "/coilsizer-cli"),
                   {"--work-dir", WorkDir(), "select", sheet, "--rows", "2-4", "--fpi", "8,12", "--circuits",
                    "6,8", "-o", csv});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QString exported = home_.filePath("dialog.csv");
        Platform().Answers().Push(exported.toStdString());
        dialog->findChild<QPushButton*>("exportButton")->click();
        QCOMPARE(FileBytes(exported), FileBytes(csv));
        QCOMPARE(QByteArray::fromStdString(cs::SelectionCsv(dialog->Table())), FileBytes(csv));

        // A click on a header sorts the rows by that column.
        const int lengthColumn = 4;
        table->sortItems(lengthColumn, Qt::DescendingOrder);
        for (int r = 1; r < table->rowCount(); ++r)
            QVERIFY(table->item(r - 1, lengthColumn)->text().toDouble() >=
                    table->item(r, lengthColumn)->text().toDouble());

        // Open as worksheet: the row's coil in a new worksheet set to rating, calculated.
        table->selectRow(0);
        const QString rows = table->item(0, 0)->text(), fins = table->item(0, 1)->text(),
                      circuits = table->item(0, 2)->text(), length = table->item(0, lengthColumn)->text();
        dialog->findChild<QPushButton*>("openButton")->click();
        WorksheetView* opened = Frame()->ActiveView();
        QVERIFY(opened && opened != view);
        QTRY_VERIFY(!opened->Busy());
        QVERIFY(!opened->ResultValues().isEmpty());
        QCOMPARE(QString::fromStdString(FieldOf(opened, kMode)->GetText()), QString("0"));
        QCOMPARE(QString::fromStdString(FieldOf(opened, kRows)->GetText()), rows);
        QCOMPARE(QString::fromStdString(FieldOf(opened, kFins)->GetText()), fins);
        QCOMPARE(QString::fromStdString(FieldOf(opened, kCircuits)->GetText()), circuits);
        QCOMPARE(QString::fromStdString(FieldOf(opened, kLength)->GetText()).toDouble(), length.toDouble());
        // The first result is the total capacity: the duty is met.
        const QString capacity = opened->ResultValues().first()->Text();
        QVERIFY2(capacity.section(QRegularExpression("\\s"), 0, 0).toDouble() >= 60000, qPrintable(capacity));
        // The original worksheet is as it was.
        QCOMPARE(QString::fromStdString(FieldOf(view, kMode)->GetText()), QString("1"));
        dialog->close();
    }

    void metricRowOpensWithItsLengthInMillimetres() {
        Platform().Answers().Push("Refrigerant coils");
        Platform().Answers().Push("Metric");
        Platform().Answers().Push("DX Evaporator ");
        QVERIFY(Frame()->NewWorksheet());
        WorksheetView* view = Frame()->ActiveView();
        QVERIFY(view);
        Field* mode = FieldOf(view, kMode);
        mode->SetText("1");
        mode->OnComboChosen();
        const double duty = QString::fromStdString(FieldOf(view, kRequiredCapacity)->GetText()).toDouble();
        QVERIFY(duty > 10 && duty < 100); // kW
        SelectionDialog* dialog = OpenDialog();
        QVERIFY(dialog);
        dialog->findChild<QLineEdit*>("rowsEdit")->setText("1");
        dialog->findChild<QLineEdit*>("finsEdit")->setText("12");
        dialog->findChild<QLineEdit*>("circuitsEdit")->setText("8");
        QVERIFY(dialog->RunSelection());
        QTableWidget* table = dialog->ResultsTable();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->horizontalHeaderItem(4)->text(), QString("Finned length (mm)"));
        const double length = table->item(0, 4)->text().toDouble();
        QVERIFY(length > 500); // one row needs a long coil
        table->selectRow(0);
        dialog->findChild<QPushButton*>("openButton")->click();
        WorksheetView* opened = Frame()->ActiveView();
        QVERIFY(opened && opened != view);
        QVERIFY(!opened->ResultValues().isEmpty());
        // the table shows the length to a tenth of a millimetre; the worksheet keeps the rated one (a
        // tenth of an inch on the design's grid, 1818.64 mm shown as 1818.6)
        QVERIFY(std::fabs(QString::fromStdString(FieldOf(opened, kLength)->GetText()).toDouble() - length) <=
                0.05);
        const QString capacity = opened->ResultValues().first()->Text();
        QVERIFY2(capacity.section(QRegularExpression("\\s"), 0, 0).toDouble() >= duty, qPrintable(capacity));
        dialog->close();
    }

    void stopEndsTheSearchWithTheCoilsFoundSoFar() {
        WorksheetView* view = Frame()->ActiveView();
        QVERIFY(view);
        SelectionDialog* dialog = OpenDialog();
        QVERIFY(dialog);
        dialog->findChild<QLineEdit*>("rowsEdit")->setText("1-8");
        dialog->findChild<QLineEdit*>("finsEdit")->setText("8-14");
        dialog->findChild<QLineEdit*>("circuitsEdit")->setText("4,6,8,12");
        auto* stop = dialog->findChild<QPushButton*>("stopButton");
        // Meanwhile the main window takes no command: closing it is refused while the search runs.
        bool frameClosed = true;
        QTimer::singleShot(200, Frame(), [this, &frameClosed] { frameClosed = Frame()->close(); });
        QTimer::singleShot(300, stop, [stop] { stop->click(); });
        QVERIFY(dialog->RunSelection());
        const QString summary = dialog->findChild<QLabel*>("summaryLabel")->text();
        QVERIFY2(summary.startsWith("Stopped: "), qPrintable(summary));
        QVERIFY2(summary.contains("not searched: the selection was cancelled"), qPrintable(summary));
        QVERIFY(static_cast<size_t>(dialog->ResultsTable()->rowCount()) < 224);
        QVERIFY(!stop->isEnabled());
        QVERIFY(!dialog->findChild<QPushButton*>("exportButton")->isEnabled());
        QVERIFY(dialog->findChild<QPushButton*>("selectButton")->isEnabled());
        QVERIFY(!frameClosed);
        QVERIFY(Frame()->isVisible());
        dialog->close();
    }
};

QTEST_MAIN(SelectionDialogTest)
#include "SelectionDialogTest.moc"
