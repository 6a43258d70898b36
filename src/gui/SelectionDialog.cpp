#include "SelectionDialog.h"

#include "QtPlatform.h"
#include "TextCodec.h"

#include "document/Worksheet.h"
#include "platform/CodePageSetting.h"
#include "platform/ParallelRunner.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cs::gui {
namespace {

// A cell that sorts by its number when it has one.
class TableItem : public QTableWidgetItem {
public:
    TableItem(const QString& text, bool numeric) : QTableWidgetItem(text), numeric_(numeric) {}
    bool operator<(const QTableWidgetItem& other) const override {
        if (numeric_)
            return text().toDouble() < other.text().toDouble(); // the cells are written in the C locale
        return QTableWidgetItem::operator<(other);
    }

private:
    bool numeric_;
};

constexpr int kCoilRole = Qt::UserRole + 1;

} // namespace

SelectionDialog::SelectionDialog(const Worksheet& sheet, OpenWorksheet openWorksheet, QWidget* parent)
    : QDialog(parent), selection_(std::make_unique<FamilySelection>(sheet)),
      openWorksheet_(std::move(openWorksheet)) {
    setObjectName("selectionDialog");
    setWindowTitle(tr("Select coil"));
    const bool metric = selection_->Metric();
    const bool water = selection_->Application() == SelectionApplication::ChilledWater ||
                       selection_->Application() == SelectionApplication::HotWater;

    auto edit = [this](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(name);
        return e;
    };
    auto withUnit = [this](QWidget* field, const QString& unit) {
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(new QLabel(unit, this));
        return row;
    };

    auto* family = new QGroupBox(tr("Family"), this);
    auto* familyForm = new QFormLayout(family);
    rows_ = edit("rowsEdit", "1-8");
    fins_ = edit("finsEdit", "8-14");
    circuits_ = edit("circuitsEdit", "4,6,8,12");
    circuits_->setToolTip(tr("A list of circuit counts, or \"all\": every count that gives each circuit the "
                             "same tubes"));
    familyForm->addRow(tr("Rows (e.g. 1-8):"), rows_);
    familyForm->addRow(tr("Fins per inch (e.g. 8-14 or 8,10,12):"), fins_);
    familyForm->addRow(tr("Circuits (list or all):"), circuits_);
    auto* finRow = new QHBoxLayout;
    for (const auto& [code, name] : selection_->FinTypes()) {
        auto* box = new QCheckBox(FromBytes(name), this);
        box->setObjectName(QStringLiteral("finType%1").arg(code));
        box->setChecked(code == selection_->WorksheetFinType());
        finRow->addWidget(box);
        finTypes_.emplace_back(code, box);
    }
    familyForm->addRow(tr("Fin types:"), finRow);
    fixedLength_ = new QCheckBox(tr("Fixed finned length"), this);
    fixedLength_->setObjectName("fixedLengthCheck");
    length_ = edit("lengthEdit", "");
    length_->setEnabled(false);
    connect(fixedLength_, &QCheckBox::toggled, length_, &QWidget::setEnabled);
    auto* lengthRow = withUnit(length_, metric ? "mm" : "in");
    lengthRow->insertWidget(0, fixedLength_);
    familyForm->addRow(tr("Finned length:"), lengthRow);
    auto* found = new QLabel(tr("Otherwise the shortest that meets the duty, within the worksheet's maximum "
                                "length and face velocity."),
                             this);
    found->setWordWrap(true);
    familyForm->addRow(found);

    auto* limits = new QGroupBox(tr("Limits (empty: none)"), this);
    auto* limitsForm = new QFormLayout(limits);
    maxAirDp_ = edit("maxAirDpEdit", "");
    maxTubeDp_ = edit("maxTubeDpEdit", "");
    minFlux_ = edit("minFluxEdit", "");
    maxFlux_ = edit("maxFluxEdit", "");
    const QString flux = water ? (metric ? "m/s" : "ft/s")
                               : (metric ? QString::fromUtf8("kg/(s·m²)") : QString::fromUtf8("lb/(h·ft²)"));
    limitsForm->addRow(tr("Maximum air pressure drop:"), withUnit(maxAirDp_, metric ? "Pa" : "in. WC"));
    limitsForm->addRow(water ? tr("Maximum fluid pressure drop:") : tr("Maximum refrigerant pressure drop:"),
                       withUnit(maxTubeDp_, metric ? "kPa" : (water ? "ft WC" : "psi")));
    limitsForm->addRow(water ? tr("Minimum fluid velocity:") : tr("Minimum refrigerant mass flux:"),
                       withUnit(minFlux_, flux));
    limitsForm->addRow(water ? tr("Maximum fluid velocity:") : tr("Maximum refrigerant mass flux:"),
                       withUnit(maxFlux_, flux));
    sort_ = new QComboBox(this);
    sort_->setObjectName("sortCombo");
    sort_->addItems({tr("Face area"), tr("Material"), tr("Air pressure drop"), tr("Margin")});
    limitsForm->addRow(tr("Sort by:"), sort_);

    auto* top = new QHBoxLayout;
    top->addWidget(family, 3);
    top->addWidget(limits, 2);

    select_ = new QPushButton(tr("Select"), this);
    select_->setObjectName("selectButton");
    select_->setDefault(true);
    stopButton_ = new QPushButton(tr("Stop"), this);
    stopButton_->setObjectName("stopButton");
    stopButton_->setEnabled(false);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("progressBar");
    progress_->setValue(0);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(select_);
    runRow->addWidget(stopButton_);
    runRow->addWidget(progress_, 1);

    summary_ = new QLabel(this);
    summary_->setObjectName("summaryLabel");
    summary_->setWordWrap(true);
    results_ = new QTableWidget(this);
    results_->setObjectName("resultsTable");
    results_->setSelectionBehavior(QAbstractItemView::SelectRows);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setSortingEnabled(true);
    results_->verticalHeader()->setVisible(false);

    open_ = new QPushButton(tr("Open as worksheet"), this);
    open_->setObjectName("openButton");
    export_ = new QPushButton(tr("Export CSV..."), this);
    export_->setObjectName("exportButton");
    auto* close = new QPushButton(tr("Close"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(open_);
    bottom->addWidget(export_);
    bottom->addStretch(1);
    bottom->addWidget(close);
    open_->setEnabled(false);
    export_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(runRow);
    layout->addWidget(summary_);
    layout->addWidget(results_, 1);
    layout->addLayout(bottom);
    resize(1100, 700);

    connect(select_, &QPushButton::clicked, this, [this] { (void)RunSelection(); });
    connect(stopButton_, &QPushButton::clicked, this, [this] { stop_ = true; });
    connect(open_, &QPushButton::clicked, this, &SelectionDialog::OpenSelected);
    connect(results_, &QTableWidget::cellDoubleClicked, this, &SelectionDialog::OpenSelected);
    connect(export_, &QPushButton::clicked, this, &SelectionDialog::ExportTable);
    connect(close, &QPushButton::clicked, this, &SelectionDialog::reject);
    connect(results_, &QTableWidget::itemSelectionChanged, this,
            [this] { open_->setEnabled(!running_ && !results_->selectedItems().isEmpty()); });

    if (!selection_->Ready()) {
        summary_->setText(Problem());
        select_->setEnabled(false);
    }
}

SelectionDialog::~SelectionDialog() = default;

QString SelectionDialog::Problem() const {
    return selection_->Ready()
               ? QString()
               : tr("No selection from this worksheet: %1").arg(FromBytes(selection_->Error()));
}

void SelectionDialog::reject() {
    // Closing while the search runs stops it first; the dialog closes once it has.
    if (running_) {
        stop_ = true;
        closeWhenStopped_ = true;
        return;
    }
    QDialog::reject();
}

bool SelectionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (!running_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Close: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget == this || isAncestorOf(widget))
            return false;
        event->ignore(); // a close that is ignored is refused
        return true;
    }
    default:
        return false;
    }
}

bool SelectionDialog::RunSelection() {
    if (running_ || !selection_->Ready())
        return false;
    SelectionRequest request;
    std::vector<double> values;
    auto refuse = [this](const QString& why) {
        summary_->setText(why);
        return false;
    };
    if (!ParseSelectionSeries(rows_->text().trimmed().toStdString(), 1, 20, true, values))
        return refuse(tr("Rows: a range such as 1-8 or a list of whole numbers from 1 to 20."));
    request.rows.assign(values.begin(), values.end());
    if (!ParseSelectionSeries(fins_->text().trimmed().toStdString(), 1, 40, false, request.finDensities))
        return refuse(tr("Fins per inch: a range such as 8-14 or a list of numbers from 1 to 40."));
    if (circuits_->text().trimmed() != "all") {
        if (!ParseSelectionSeries(circuits_->text().trimmed().toStdString(), 1, 500, true, values))
            return refuse(tr("Circuits: a list of whole numbers, or all."));
        request.circuits.assign(values.begin(), values.end());
    }
    for (const auto& [code, box] : finTypes_)
        if (box->isChecked())
            request.finTypes.push_back(code);
    if (request.finTypes.empty())
        return refuse(tr("Choose at least one fin type."));
    struct Limit {
        QLineEdit* edit;
        double* value;
    };
    for (const Limit& limit :
         {Limit{length_, &request.fixedLength}, Limit{maxAirDp_, &request.limits.maxAirPressureDrop},
          Limit{maxTubeDp_, &request.limits.maxTubePressureDrop},
          Limit{minFlux_, &request.limits.minTubeFlux}, Limit{maxFlux_, &request.limits.maxTubeFlux}}) {
        const std::string text = limit.edit->text().trimmed().replace(',', '.').toStdString();
        if (limit.edit == length_ && !fixedLength_->isChecked())
            continue;
        if (text.empty() && limit.edit != length_)
            continue;
        if (!ParseNumber(text, *limit.value) || *limit.value <= 0) {
            limit.edit->setFocus();
            return refuse(tr("Enter a number above 0, or leave a limit empty."));
        }
    }
    request.sort = static_cast<SelectionSort>(sort_->currentIndex());

    running_ = true;
    stop_ = false;
    closeWhenStopped_ = false;
    select_->setEnabled(false);
    stopButton_->setEnabled(true);
    open_->setEnabled(false);
    export_->setEnabled(false);
    progress_->setValue(0);
    summary_->setText(tr("Searching..."));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    qApp->installEventFilter(this);
    outcome_ = selection_->Run(request, ParallelRunner::DefaultJobs(), [this](size_t done, size_t total) {
        progress_->setMaximum(static_cast<int>(total));
        progress_->setValue(static_cast<int>(done));
        QApplication::processEvents();
        return !stop_;
    });
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    running_ = false;
    select_->setEnabled(true);
    stopButton_->setEnabled(false);
    ShowOutcome();
    if (closeWhenStopped_) {
        closeWhenStopped_ = false;
        QDialog::reject();
    }
    return true;
}

void SelectionDialog::ShowOutcome() {
    table_ = MakeSelectionTable(*selection_, outcome_);
    results_->setSortingEnabled(false);
    results_->clear();
    results_->setColumnCount(static_cast<int>(table_.header.size()));
    results_->setRowCount(static_cast<int>(table_.rows.size()));
    QStringList header;
    for (const std::string& name : table_.header)
        header << QString::fromUtf8(name.c_str());
    results_->setHorizontalHeaderLabels(header);
    for (size_t r = 0; r < table_.rows.size(); ++r)
        for (size_t c = 0; c < table_.rows[r].size(); ++c) {
            auto* item = new TableItem(QString::fromUtf8(table_.rows[r][c].c_str()), table_.numeric[c]);
            if (c == 0)
                item->setData(kCoilRole, static_cast<int>(r));
            results_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    results_->resizeColumnsToContents();
    // The selection's own order first; a click on a column header sorts by it.
    results_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    results_->setSortingEnabled(true);
    QString text =
        tr("Duty %1: ").arg(QString::fromUtf8(SelectionDutyText(*selection_).c_str())) +
        QString::fromUtf8(CodePageToUtf8(SelectionSummary(outcome_), CodePageFromSettings()).c_str());
    if (outcome_.cancelled)
        text = tr("Stopped: ") + text;
    if (!outcome_.error.empty())
        text = FromBytes(outcome_.error);
    summary_->setText(text);
    // A stopped search lists only part of the family: no file is made of it that could pass for the whole.
    export_->setEnabled(!outcome_.coils.empty() && !outcome_.cancelled);
}

void SelectionDialog::OpenSelected() {
    const QList<QTableWidgetItem*> selected = results_->selectedItems();
    if (running_ || selected.isEmpty())
        return;
    const QTableWidgetItem* first = results_->item(selected.first()->row(), 0);
    const int index = first ? first->data(kCoilRole).toInt() : -1;
    if (index < 0 || static_cast<size_t>(index) >= outcome_.coils.size())
        return;
    std::unique_ptr<Worksheet> sheet = selection_->WorksheetFor(outcome_.coils[static_cast<size_t>(index)]);
    if (!sheet) {
        summary_->setText(tr("This coil cannot be entered in a worksheet as it is."));
        return;
    }
    openWorksheet_(std::move(sheet));
}

void SelectionDialog::ExportTable() {
    const QString path = AskSaveFileName(this, tr("Export the selection"), QStringLiteral("CSV File (*.csv)"),
                                         QStringLiteral("selection.csv"), QStringLiteral("csv"), true);
    if (path.isEmpty())
        return;
    std::string error;
    if (!SaveFile(PathToBytes(path), SelectionCsv(table_), &error))
        summary_->setText(tr("Cannot write %1: %2").arg(path, QString::fromStdString(error)));
}

} // namespace cs::gui
