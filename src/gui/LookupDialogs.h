#pragma once
// The windows of the look-up dialogs that the input screens open: the coil selection, the compressor
// selection, the unit conversion (F2), the multiple-choice dialog and the advanced data dialog. The
// toolkit-free objects of the core decide everything; these windows show their state and hand the
// user's actions over. QtDialogs (QtPlatform.h) runs them.

#include "lookups/AdvancedData.h"
#include "lookups/CoilSelection.h"
#include "lookups/CompressorSelection.h"
#include "lookups/MultipleChoice.h"
#include "lookups/UnitConverter.h"

#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QTreeWidget>

#include <string>
#include <vector>

class Control;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace cs::gui {

class ScreenPagePeer;

// A report-style list with one-click activation of the row under the mouse pointer (the hot row).
// A click on a row activates that row; Enter activates the current row; a click on a column header
// reports the column and the hot row, -1 when the pointer is on no row.
class HotTrackList : public QTreeWidget {
    Q_OBJECT
public:
    explicit HotTrackList(const std::vector<std::string>& headers, QWidget* parent = nullptr);
    // Replaces the rows; every column is then sized to fit its contents and header.
    void SetRows(const std::vector<std::vector<std::string>>& rows);
    int HotRow() const { return hotRow_; }

signals:
    void RowActivated(int row);
    void HeaderClicked(int column, int hotRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int hotRow_ = -1;
};

// A combo box that reports when its list closes, once the chosen entry is current.
class CloseUpCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;

signals:
    void ClosedUp();
};

// "Select Coil".
class CoilSelectionDialog : public QDialog {
    Q_OBJECT
public:
    CoilSelectionDialog(CoilSelection& table, QWidget* parent = nullptr);
    CoilSelection& Table() { return table_; }
    HotTrackList* List() const { return list_; }

    // "Search" with the controls as they are.
    void Search();
    // Alt+F3: the maker-only filter toggled, visible or not.
    void ToggleMakerOnly();
    // "Close", Escape and the window's close button.
    void reject() override;

private:
    void TakeControls();
    void ShowRows();
    void Finish(PickerEnd end);

    CoilSelection& table_;
    QComboBox* diameter_;
    QLineEdit* heightMin_;
    QLineEdit* heightMax_;
    QLineEdit* depthMin_;
    QLineEdit* depthMax_;
    QCheckBox* makerOnly_;
    HotTrackList* list_;
};

// "Compressor". "Close" ends with OK (nothing chosen: -1), Escape with Cancel; a click on a column
// header sorts the list by that column.
class CompressorSelectionDialog : public QDialog {
    Q_OBJECT
public:
    CompressorSelectionDialog(CompressorSelection& select, QWidget* parent = nullptr);
    CompressorSelection& Select() { return select_; }
    HotTrackList* List() const { return list_; }
    void Search();

private:
    void ShowRows();
    void Finish(PickerEnd end);

    CompressorSelection& select_;
    QComboBox* refrigerant_;
    QComboBox* make_;
    QComboBox* operatingTemp_;
    QLineEdit* model_;
    QLineEdit* btuMin_;
    QLineEdit* btuMax_;
    QLineEdit* powerMin_;
    QLineEdit* powerMax_;
    HotTrackList* list_;
};

// The unit conversion: the units a value can be converted from.
class UnitConverterDialog : public QDialog {
    Q_OBJECT
public:
    UnitConverterDialog(UnitConverter& translate, QWidget* parent = nullptr);
    QComboBox* Units() const { return units_; }

private:
    UnitConverter& translate_;
    QComboBox* units_;
};

// The multiple-choice dialog: a main list whose close-up fills the sub list.
class MultipleChoiceDialog : public QDialog {
    Q_OBJECT
public:
    MultipleChoiceDialog(MultipleChoice& choice, QWidget* parent = nullptr);
    CloseUpCombo* MainList() const { return main_; }
    QComboBox* SubList() const { return sub_; }

private:
    MultipleChoice& choice_;
    CloseUpCombo* main_;
    QComboBox* sub_;
};

// "Advanced Data": a screen definition shown as one input screen, with the worksheet's control peers.
class AdvancedDataDialog : public QDialog {
    Q_OBJECT
public:
    AdvancedDataDialog(AdvancedData& data, QWidget* parent = nullptr);
    ~AdvancedDataDialog() override;
    ScreenPagePeer* Screen() const { return screen_; }
    // The widget that shows a control object of the screen (nullptr when there is none).
    QWidget* PeerFor(const Control* control) const;

private:
    void UnbindAll();

    AdvancedData& data_;
    ScreenPagePeer* screen_ = nullptr;
    QList<QWidget*> peers_;
    QHash<const Control*, QWidget*> peerOf_;
};

} // namespace cs::gui
