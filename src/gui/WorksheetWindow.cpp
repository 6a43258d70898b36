#include "WorksheetWindow.h"

#include "TextCodec.h"
#include "WorksheetView.h"

#include "platform/Platform.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

namespace cs::gui {

WorksheetWindow::WorksheetWindow(WorksheetView* view, QWidget* parent) : QMdiSubWindow(parent), view_(view) {
    setObjectName("worksheetWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view_);
    // The main window's Close command owns Ctrl+W; the system menu keeps its other keys (Ctrl+F4), so
    // the key is never ambiguous.
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0)
                action->setShortcuts(keys);
        }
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
