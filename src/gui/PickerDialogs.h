#pragma once
// The dialogs of the two pickers: the model picker that a new worksheet starts with, and the line
// picker. The toolkit-free picker objects decide everything; these windows show their buttons and
// hand the clicks over.

#include "lookups/CPickUpModel.h"
#include "lookups/CPickUpModelLine.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

class CPickUpModelDialog : public QDialog {
    Q_OBJECT
public:
    CPickUpModelDialog(CPickUpModel& picker, QWidget* parent = nullptr);
    CPickUpModel& Picker() { return picker_; }
    // The run-time buttons, in the picker's order.
    const QList<QPushButton*>& Buttons() const { return buttons_; }

private:
    void Clicked(int index);
    CPickUpModel& picker_;
    QList<QPushButton*> buttons_;
    QRadioButton* british_;
    QRadioButton* metric_;
};

class CPickUpModelLineDialog : public QDialog {
    Q_OBJECT
public:
    CPickUpModelLineDialog(CPickUpModelLine& picker, QWidget* parent = nullptr);
    const QList<QPushButton*>& Buttons() const { return buttons_; }

private:
    CPickUpModelLine& picker_;
    QList<QPushButton*> buttons_;
};

namespace cs::gui {
// Runs the model picker: from the scripted answers when some are waiting, otherwise as a modal dialog
// (nested pickers likewise).
PickerEnd RunModelPicker(CPickUpModel& picker, QWidget* parent);
} // namespace cs::gui
