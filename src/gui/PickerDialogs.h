#pragma once
// The dialogs of the two pickers: the model picker that a new worksheet starts with, and the line
// picker. The toolkit-free picker objects decide everything; these windows show their buttons and
// hand the clicks over.

#include "lookups/ApplicationPicker.h"
#include "lookups/LinePicker.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

class ApplicationPickerDialog : public QDialog {
    Q_OBJECT
public:
    ApplicationPickerDialog(ApplicationPicker& picker, QWidget* parent = nullptr);
    ApplicationPicker& Picker() { return picker_; }
    // The run-time buttons, in the picker's order.
    const QList<QPushButton*>& Buttons() const { return buttons_; }

private:
    void Clicked(int index);
    ApplicationPicker& picker_;
    QList<QPushButton*> buttons_;
    QRadioButton* british_;
    QRadioButton* metric_;
};

class LinePickerDialog : public QDialog {
    Q_OBJECT
public:
    LinePickerDialog(LinePicker& picker, QWidget* parent = nullptr);
    const QList<QPushButton*>& Buttons() const { return buttons_; }

private:
    LinePicker& picker_;
    QList<QPushButton*> buttons_;
};

namespace cs::gui {
// Runs the model picker: from the scripted answers when some are waiting, otherwise as a modal dialog
// (nested pickers likewise).
PickerEnd RunModelPicker(ApplicationPicker& picker, QWidget* parent);
} // namespace cs::gui
