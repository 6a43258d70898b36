#include "HtmlView.h"

#include "WebModule.h"

#include "text/StringUtil.h"

#include <QDialog>
#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace cs::gui {

HtmlView* HtmlView::CreateFromPlaceholder(QWidget* placeholder, QString* error) {
    WebModule* module = WebModule::Instance(error);
    if (!module)
        return nullptr;
    QWidget* parent = placeholder->parentWidget();
    auto* control = new HtmlView(parent);
    QPointer<HtmlView> guard(control);
    control->widget_ = module->CreateHtmlView(parent, [guard](const QUrl& url) {
        int command = 0;
        if (!AppCommandOf(url, command))
            return false;
        if (guard)
            guard->HandleAppCommand(command);
        return true;
    });
    QWidget* view = control->widget_;
    view->setObjectName(placeholder->objectName());
    view->setGeometry(placeholder->geometry());
    view->setMinimumSize(placeholder->minimumSize());
    view->setSizePolicy(placeholder->sizePolicy());
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(placeholder, view);
    delete placeholder;
    view->show();
    return control;
}

void HtmlView::Load(const QUrl& url) {
    if (WebModule* module = WebModule::Instance())
        module->Load(widget_, url);
}

bool HtmlView::AppCommandOf(const QUrl& url, int& command) {
    const QString address = url.toString();
    if (!address.startsWith(QLatin1String("app:"), Qt::CaseInsensitive))
        return false;
    QString text = address.mid(4);
    const int equals = text.indexOf('=');
    if (equals >= 0)
        text = text.mid(equals + 1);
    command = CAtoi(text.toStdString());
    return true;
}

void HtmlView::HandleAppCommand(int command) {
    emit AppCommand(command);
    // Ended after the navigation hook has returned to the page.
    QPointer<QDialog> owner = widget_ ? qobject_cast<QDialog*>(widget_->window()) : nullptr;
    QMetaObject::invokeMethod(
        this,
        [owner] {
            if (owner)
                owner->accept();
        },
        Qt::QueuedConnection);
}

} // namespace cs::gui
