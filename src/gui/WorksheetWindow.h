#pragma once
// The child window of one worksheet inside the main frame. Closing a worksheet whose modified flag is
// set asks whether to save it first.

#include <QMdiSubWindow>

namespace cs::gui {

class WorksheetView;

class WorksheetWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit WorksheetWindow(WorksheetView* view, QWidget* parent = nullptr);
    WorksheetView* View() const { return view_; }
    void UpdateTitle();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WorksheetView* view_;
};

} // namespace cs::gui
