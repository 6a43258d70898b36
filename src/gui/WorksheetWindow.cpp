#include "WorksheetWindow.h"

#include "TextCodec.h"
#include "WorksheetView.h"

#include "platform/Platform.h"

#include <QCloseEvent>

namespace cs::gui {

WorksheetWindow::WorksheetWindow(WorksheetView* view, QWidget* parent) : QMdiSubWindow(parent), view_(view) {
    setObjectName("worksheetWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view_);
    UpdateTitle();
    connect(view_, &WorksheetView::TitleChanged, this, &WorksheetWindow::UpdateTitle);
}

void WorksheetWindow::UpdateTitle() {
    setWindowTitle(view_->Title());
}

void WorksheetWindow::closeEvent(QCloseEvent* event) {
    if (view_->Busy()) {
        event->ignore();
        return;
    }
    if (view_->Doc().IsModified()) {
        std::string question = "Save changes to " + ToBytes(view_->Title()) + "?";
        switch (
            Platform().Messages().MessageBox(question, "Coil sizing program", MessageButtons::YesNoCancel)) {
        case MessageResult::Yes:
            if (!view_->Save()) {
                event->ignore();
                return;
            }
            break;
        case MessageResult::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    QMdiSubWindow::closeEvent(event);
}

} // namespace cs::gui
