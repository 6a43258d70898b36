#pragma once
// The calculator (dialog 146): the page "Calc.html" of the program folder in an HTML control, with
// "OK" and "Cancel". The page's own script does the calculating; nothing is read back. The HTML engine
// is started only when the dialog is first shown.

#include <QDialog>

#include <string>

namespace cs::gui {

class HtmlView;

class CalculatorDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kPage = "Calc.html";

    explicit CalculatorDialog(std::string programFolder, QWidget* parent = nullptr);

    // The HTML control's view (a QWebEngineView); nullptr until the dialog has been shown, or when the
    // QtWebEngine module cannot be loaded (the dialog then says so in place of the page).
    QWidget* Html() const;
    // The number of the last "app:" address clicked on the page (0 when none was); nothing uses it.
    int SelectionResult() const { return selectionResult_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string programFolder_;
    QWidget* placeholder_;
    HtmlView* html_ = nullptr;
    int selectionResult_ = 0;
};

} // namespace cs::gui
