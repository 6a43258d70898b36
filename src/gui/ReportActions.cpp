#include "ReportActions.h"

#include "ArchiveTranslator.h"
#include "ChartModule.h"
#include "QtPlatform.h"
#include "TextCodec.h"
#include "WebModule.h"
#include "WorksheetView.h"

#include "calculation/ReportCommands.h"
#include "controls/LabelControl.h"
#include "definitions/Field.h"
#include "document/ReportMail.h"
#include "lookups/LinePicker.h"
#include "platform/Dialogs.h"
#include "platform/ParallelRunner.h"
#include "platform/Platform.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>
#include <memory>

namespace cs::gui {

namespace {

// Loading and printing a report page takes a second or two; a stuck engine is given up after this.
constexpr int kPrintTimeoutMs = 120000;

constexpr const char* kNoVariableMessage = "Select the variable for the multiple calculation.";
constexpr const char* kMultipleRunCaption = "Multiple run";

// A text of the program, in the archive's language.
QString Latin(const char* text) {
    return ProgramQText(QString::fromLatin1(text));
}

QLineEdit* NamedEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(Latin(name));
    return edit;
}

// The wait cursor while a command works.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// ---- ProjectDataDialog ----

ProjectDataDialog::ProjectDataDialog(std::string& projectName, std::string& customerReference,
                                     std::string& customer, std::string& makerReference, QWidget* parent)
    : QDialog(parent), projectName_(projectName), customerReference_(customerReference), customer_(customer),
      makerReference_(makerReference) {
    setObjectName("ProjectData");
    setWindowTitle(tr("Project Data"));
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(11);
    setFont(font);

    const char* captions[4] = {"Project Name", "Customer reference", "Customer", "Tavrin reference"};
    const char* names[4] = {"projectNameEdit", "customerReferenceEdit", "customerEdit", "makerReferenceEdit"};
    const std::string* texts[4] = {&projectName_, &customerReference_, &customer_, &makerReference_};
    auto* form = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        edits_[i] = NamedEdit(names[i], this);
        edits_[i]->setText(FromBytes(*texts[i]));
        form->addRow(Latin(captions[i]), edits_[i]);
    }
    auto* next = new QPushButton(tr("Continue"), this);
    next->setObjectName("continueButton");
    next->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancelButton");
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Enter your data and Click Continue"), this));
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(next, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ProjectDataDialog::done(int result) {
    std::string* texts[4] = {&projectName_, &customerReference_, &customer_, &makerReference_};
    for (int i = 0; i < 4; ++i)
        *texts[i] = ToBytes(edits_[i]->text());
    QDialog::done(result);
}

bool QtDialogs::EnterProjectData(std::string& projectName, std::string& customerReference,
                                 std::string& customer, std::string& makerReference) {
    if (!Platform().Answers().Empty())
        return IDialogs::EnterProjectData(projectName, customerReference, customer, makerReference);
    ProjectDataDialog dialog(projectName, customerReference, customer, makerReference, DialogParent());
    return dialog.exec() == QDialog::Accepted;
}

// ---- MultipleCalculationDialog ----

MultipleCalculationDialog::MultipleCalculationDialog(MultipleCalculation& calc, QWidget* parent)
    : QDialog(parent), calc_(calc) {
    setObjectName("MultipleCalculation");
    setWindowTitle(Latin(kMultipleRunCaption));

    variables_ = new QComboBox(this);
    variables_->setObjectName("variableCombo");
    for (const std::string& label : calc_.LabelList())
        variables_->addItem(FromBytes(label));
    variables_->setCurrentIndex(-1);
    values_ = NamedEdit("valuesEdit", this);
    minimum_ = NamedEdit("minimumEdit", this);
    maximum_ = NamedEdit("maximumEdit", this);
    increment_ = NamedEdit("incrementEdit", this);

    auto* variableBox = new QGroupBox(this);
    auto* variableLayout = new QVBoxLayout(variableBox);
    variableLayout->addWidget(new QLabel(tr("Select variable for multiple calculation"), variableBox));
    variableLayout->addWidget(variables_);
    auto* valuesBox = new QGroupBox(this);
    auto* valuesLayout = new QVBoxLayout(valuesBox);
    valuesLayout->addWidget(new QLabel(tr("Enter the values By Comma: Or"), valuesBox));
    valuesLayout->addWidget(values_);
    auto* rangeBox = new QGroupBox(this);
    auto* rangeLayout = new QFormLayout(rangeBox);
    rangeLayout->addRow(tr("Min Value"), minimum_);
    rangeLayout->addRow(tr("Max Value"), maximum_);
    rangeLayout->addRow(tr("Inc Value"), increment_);

    tidy_ = new QCheckBox(tr("Table only (one header row, for pandas and spreadsheets)"), this);
    tidy_->setObjectName("tidyCheck");

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancelButton");
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(variableBox);
    layout->addWidget(valuesBox);
    layout->addWidget(rangeBox);
    layout->addWidget(tidy_);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    connect(ok, &QPushButton::clicked, this, [this] {
        calc_.Choose(ToBytes(variables_->currentText()), ToBytes(values_->text()), ToBytes(minimum_->text()),
                     ToBytes(maximum_->text()), ToBytes(increment_->text()));
        // Without a variable there is nothing to run: the dialog stays open with what was typed.
        if (!calc_.chosenField) {
            Platform().Messages().ShowMessage(kNoVariableMessage, kMultipleRunCaption);
            return;
        }
        calc_.tidy = tidy_->isChecked();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- QtDesktopServices ----

QPrinter& ReportPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

namespace {

// Prints the page through the browser engine on the printer, waiting until it is done (or the time
// limit has passed).
bool PrintWithBrowserEngine(const QString& page, QPrinter& printer) {
    WebModule* module = WebModule::Instance();
    if (!module)
        return false;
    QEventLoop loop;
    auto printed = std::make_shared<int>(-1);
    // The answer may come after the wait has given up: it then finds no loop to end.
    QPointer<QEventLoop> waiting(&loop);
    module->PrintPage(QUrl::fromLocalFile(page), &printer, [printed, waiting](bool ok) {
        *printed = ok ? 1 : 0;
        if (waiting)
            waiting->quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(kPrintTimeoutMs);
    while (*printed < 0 && limit.isActive())
        loop.exec();
    return *printed == 1;
}

} // namespace

bool QtDesktopServices::Print(const std::string& path) {
    // The page as a browser shows it, on the paper chosen in Print Setup. The caller removes the file
    // once this returns; it is printed completely first.
    QPrinter& printer = ReportPrinter();
    const QString page = PathFromBytes(path);
    // A PDF file is written by the PDF printer program, the same one the command-line tool uses.
    auto writePdf = [&](const std::string& pdfPath) {
        std::string program = PosixDesktopServices::FindProgram(JoinPath(programFolder, "coilsizer-pdf"));
        if (program.empty())
            program = PosixDesktopServices::FindProgram(
                PathToBytes(QCoreApplication::applicationDirPath() + QStringLiteral("/coilsizer-pdf")));
        if (program.empty())
            program = PosixDesktopServices::FindProgram("coilsizer-pdf");
        std::vector<std::string> args{path, pdfPath};
        if (printer.pageLayout().orientation() == QPageLayout::Landscape)
            args.push_back("--landscape");
        return !program.empty() && RunAndWait(program, args) == 0;
    };
    std::string answer;
    if (Platform().Answers().Take(answer)) {
        if (answer == IDialogs::kCancel || answer.empty())
            return false;
        return writePdf(answer);
    }
    QPrintDialog dialog(&printer, DialogParent());
    dialog.setObjectName("printDialog");
    if (dialog.exec() != QDialog::Accepted)
        return false;
    WaitCursor wait;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return writePdf(PathToBytes(printer.outputFileName()));
    return PrintWithBrowserEngine(page, printer);
}

// ---- Commands ----

namespace {

// Reports and exports never put the inputs of now beside the results of an earlier calculation: the user
// calculates again first, or nothing is made.
bool ResultsMatchInputs(WorksheetView& view) {
    WorksheetCalculation& core = view.Doc().Calculation();
    view.UpdateResultsState();
    if (!core.ResultsOutOfDate())
        return true;
    if (Platform().Messages().MessageBox(kResultsOutOfDateQuestion, kApplicationName,
                                         MessageButtons::YesNo) != MessageResult::Yes)
        return false;
    view.Calculate();
    return !core.ResultsOutOfDate();
}

// A cell of the multiple run's table as a number; NaN for an empty cell (a run without that value).
double CellNumber(const std::string& text) {
    const std::string number = ShownNumber(text);
    return number.empty() ? std::numeric_limits<double>::quiet_NaN() : CAtof(number);
}

// The chart of a multiple run, from the chart module; without the module, a message says why.
void ShowSweepChart(const MultipleCalculation& calc, const MultipleCalcResult& result, QWidget* parent) {
    QString problem;
    ChartModule* module = ChartModule::Instance(&problem);
    if (!module) {
        Platform().Messages().ShowMessage("The chart cannot be drawn:\n" + ToBytes(problem), "Error");
        return;
    }
    SweepChartData data;
    const QString unit = FromBytes(result.chosenUnit);
    data.xTitle = FromBytes(calc.chosenLabel) + (unit.isEmpty() ? QString() : " (" + unit + ")");
    for (const auto& run : result.table)
        data.x << CellNumber(run.value);
    for (size_t c = 0; c < result.columns.size(); ++c) {
        SweepChartData::Column column{FromBytes(result.columns[c]), {}};
        for (const auto& run : result.table)
            column.y << (c < run.cells.size() ? CellNumber(run.cells[c]) : CellNumber(""));
        data.columns << column;
    }
    data.askSavePath = [parent](const QString& filter, const QString& suffix) {
        return AskSaveFileName(parent, QObject::tr("Save chart"), filter, QString(), suffix.mid(1), true);
    };
    data.cannotWrite = [](const QString& path) {
        Platform().Messages().ShowMessage("The chart cannot be written:\n" + PathToBytes(path), "Error");
    };
    module->CreateSweepChart(data, parent)->show();
}

} // namespace

void MakeHtmlCommand(WorksheetView& view) {
    if (!ResultsMatchInputs(view))
        return;
    QString path = AskSaveFileName(&view, QString(), QStringLiteral("HTML Document (*.html)"),
                                   QStringLiteral("*.html"), QString(), false);
    if (path.isEmpty())
        return;
    ShowMessages(::Platform().Messages(), MakeHtml(view.Doc().Calculation(), PathToBytes(path)));
}

void PrintCommand(WorksheetView& view) {
    if (!ResultsMatchInputs(view))
        return;
    ShowMessages(::Platform().Messages(), PrintReport(view.Doc().Calculation()));
}

void SendMailCommand(WorksheetView& view) {
    if (!ResultsMatchInputs(view))
        return;
    WaitCursor wait;
    ShowMessages(::Platform().Messages(), SendHtmlAsMail(view.Doc()));
}

void MultipleCalcCommand(WorksheetView& view) {
    WorksheetCalculation& core = view.Doc().Calculation();
    if (!core.IsBuilt())
        return;
    MultipleCalculation calc(core.GetScreenSet());
    calc.tell = [](const std::vector<UserMessage>& told) { ShowMessages(::Platform().Messages(), told); };
    MultipleCalculationDialog dialog(calc, &view);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!calc.chosenField) {
        // Nothing to vary: no file is asked for and nothing runs.
        Platform().Messages().ShowMessage(kNoVariableMessage, kMultipleRunCaption);
        return;
    }
    QString path = AskSaveFileName(&view, QString(), QStringLiteral("CSV File (*.csv)"),
                                   QStringLiteral("*.csv"), QStringLiteral("csv"), true);
    if (path.isEmpty())
        return;
    // Every processor runs an engine; the file is the same as one run after another would write.
    MultipleCalcResult result;
    view.RunCalculation([&core, &calc, &path, &result] {
        result = MultipleCalc(core, calc, PathToBytes(path), cs::ParallelRunner::DefaultJobs());
        ShowMessages(::Platform().Messages(), result.told);
    });
    // Beside the file, the chart of the runs.
    if (result.code == MultipleCalcResult::Code::Done && !result.table.empty())
        ShowSweepChart(calc, result, view.window());
}

void ExportResultsCommand(WorksheetView& view) {
    if (!ResultsMatchInputs(view))
        return;
    if (view.Doc().Calculation().Results().Rows().empty()) {
        Platform().Messages().ShowMessage(kNoResultsToExport, "");
        return;
    }
    QString path = AskSaveFileName(&view, QString(), QStringLiteral("Data File (*.csv)"),
                                   QStringLiteral(".csv"), QStringLiteral("csv"), false);
    if (path.isEmpty())
        return;
    // A file that cannot be written gets nothing, without a message.
    (void)ExportResults(view.Doc().Calculation().Results(), PathToBytes(path));
}

void CompressorTableCommand() {
    int identifier = -1;
    (void)Dialogs().SelectCompressor(identifier);
}

void AdvancedDataCommand() {
    std::string value;
    std::string label;
    // Cancel in either dialog ends the command: without a picked line there is no definition to open
    // (the dialog would say "Error Open File"), and a cancelled entry has no result to show.
    if (!Dialogs().PickLine(LinePicker::kSelectLineFile, value, label))
        return;
    std::string result;
    if (!Dialogs().EnterAdvancedData(value, result))
        return;
    Platform().Messages().ShowMessage(result, label);
}

} // namespace cs::gui
