#include "HtmlView.h"

#include "text/StringUtil.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace cs::gui {

namespace {

bool IsLocalScheme(const QString& scheme) {
    return scheme == "file" || scheme == "data" || scheme == "about" || scheme == "qrc" || scheme == "blob";
}

// Refuses every request that would leave the machine (images, scripts, frames of a page included).
class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!IsLocalScheme(info.requestUrl().scheme()))
            info.block(true);
    }
};

} // namespace

class HtmlViewPage : public QWebEnginePage {
public:
    HtmlViewPage(QWebEngineProfile* profile, HtmlView* control)
        : QWebEnginePage(profile, control), control_(control) {
        // Without this, addresses of an unknown scheme such as "app:" never reach the hook below.
        settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        int command = 0;
        if (HtmlView::AppCommandOf(url, command)) {
            if (control_)
                control_->HandleAppCommand(command);
            return false;
        }
        // Local pages only; nothing is handed to other programs either.
        if (!IsLocalScheme(url.scheme()))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    QPointer<HtmlView> control_;
};

HtmlView::HtmlView(QWidget* parent) : QWebEngineView(parent) {
    setPage(new HtmlViewPage(LocalProfile(), this));
}

QWebEngineProfile* HtmlView::LocalProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        // No storage name: off the record, nothing written to disk. It lives as long as the application.
        profile = new QWebEngineProfile(qApp);
        profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile));
    }
    return profile;
}

HtmlView* HtmlView::CreateFromPlaceholder(QWidget* placeholder) {
    QWidget* parent = placeholder->parentWidget();
    auto* control = new HtmlView(parent);
    control->setObjectName(placeholder->objectName());
    control->setGeometry(placeholder->geometry());
    control->setMinimumSize(placeholder->minimumSize());
    control->setSizePolicy(placeholder->sizePolicy());
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(placeholder, control);
    delete placeholder;
    control->show();
    return control;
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
    QPointer<QDialog> owner = qobject_cast<QDialog*>(window());
    QMetaObject::invokeMethod(
        this,
        [owner] {
            if (owner)
                owner->accept();
        },
        Qt::QueuedConnection);
}

} // namespace cs::gui
