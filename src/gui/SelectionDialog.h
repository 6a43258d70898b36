#pragma once
// Action > Select coil...: the family's ranges and the limits, the search with a progress bar that can
// be stopped, and the coils that meet the duty in a table that sorts by any column. A row opens as a new
// worksheet with that coil, calculated; the table exports as the same CSV file the command-line tool's
// select writes.

#include "selection/FamilySelection.h"
#include "selection/SelectionTable.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class Worksheet;

namespace cs::gui {

class SelectionDialog : public QDialog {
    Q_OBJECT
public:
    using OpenWorksheet = std::function<void(std::unique_ptr<Worksheet>)>;

    // The selection starts from a copy of sheet's values; openWorksheet receives the worksheet of a row.
    SelectionDialog(const Worksheet& sheet, OpenWorksheet openWorksheet, QWidget* parent = nullptr);
    ~SelectionDialog() override;

    // Why the worksheet cannot be the base of a selection (empty when it can).
    QString Problem() const;

    // Runs the search with the dialog's ranges and limits (the "Select" button); false, with the reason
    // in the summary line, when an entry is not understood.
    bool RunSelection();
    // Opens the selected row as a worksheet ("Open as worksheet").
    void OpenSelected();
    // Writes the table as CSV ("Export CSV...").
    void ExportTable();

    const SelectionTable& Table() const { return table_; }
    QTableWidget* ResultsTable() const { return results_; }

protected:
    void reject() override;
    // While the search runs, keys, clicks and closing reach this dialog only (its Stop button), not the
    // worksheets or the main window whose state the running search must not see change.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowOutcome();

    std::unique_ptr<FamilySelection> selection_;
    OpenWorksheet openWorksheet_;
    SelectionOutcome outcome_;
    SelectionTable table_;
    bool running_ = false;
    bool stop_ = false;
    bool closeWhenStopped_ = false;

    QLineEdit* rows_;
    QLineEdit* fins_;
    QLineEdit* circuits_;
    std::vector<std::pair<int, QCheckBox*>> finTypes_;
    QCheckBox* fixedLength_;
    QLineEdit* length_;
    QLineEdit* maxAirDp_;
    QLineEdit* maxTubeDp_;
    QLineEdit* minFlux_;
    QLineEdit* maxFlux_;
    QComboBox* sort_;
    QPushButton* select_;
    QPushButton* stopButton_;
    QProgressBar* progress_;
    QLabel* summary_;
    QTableWidget* results_;
    QPushButton* open_;
    QPushButton* export_;
};

} // namespace cs::gui
