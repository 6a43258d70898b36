// The QtWebEngine module of the desktop program, loaded on demand (see WebModule.h).

#include "WebModule.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <memory>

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

// The profile of every page: kept in memory only (no cache or cookies on disk), network refused.
QWebEngineProfile* LocalProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile));
    }
    return profile;
}

class LocalPage : public QWebEnginePage {
public:
    LocalPage(QObject* parent, std::function<bool(const QUrl&)> hook)
        : QWebEnginePage(LocalProfile(), parent), hook_(std::move(hook)) {
        // Without this, addresses of an unknown scheme such as "app:" never reach the hook below.
        settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (hook_ && hook_(url))
            return false;
        // Local pages only; nothing is handed to other programs either.
        if (!IsLocalScheme(url.scheme()))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    std::function<bool(const QUrl&)> hook_;
};

} // namespace

class WebModulePlugin : public QObject, public WebModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID COILSIZER_WEB_MODULE_IID)
    Q_INTERFACES(cs::gui::WebModule)
public:
    QWidget* CreateHtmlView(QWidget* parent, std::function<bool(const QUrl&)> navigationHook) override {
        auto* view = new QWebEngineView(parent);
        view->setPage(new LocalPage(view, std::move(navigationHook)));
        return view;
    }

    void Load(QWidget* view, const QUrl& url) override {
        if (auto* web = qobject_cast<QWebEngineView*>(view))
            web->load(url);
    }

    void RenderPdf(const QString& html, const QUrl& baseUrl, const QString& pdfPath,
                   const QPageLayout& layout, std::function<void(bool)> done) override {
        // Nothing is navigated away from the report while it is laid out.
        auto* page = new LocalPage(this, [](const QUrl&) { return false; });
        auto started = std::make_shared<bool>(false);
        connect(page, &QWebEnginePage::loadFinished, page, [page, pdfPath, layout, done, started](bool ok) {
            if (*started)
                return;
            *started = true;
            if (!ok) {
                page->deleteLater();
                done(false);
                return;
            }
            page->printToPdf(pdfPath, layout);
        });
        connect(page, &QWebEnginePage::pdfPrintingFinished, page, [page, done](const QString&, bool ok) {
            page->deleteLater();
            done(ok);
        });
        page->setHtml(html, baseUrl);
    }

    void PrintPage(const QUrl& url, QPrinter* printer, std::function<void(bool)> done) override {
        // A view of its own, never shown: print needs a view, not just a page.
        auto* view = new QWebEngineView;
        view->setPage(new LocalPage(view, [](const QUrl&) { return false; }));
        view->page()->profile()->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        auto started = std::make_shared<bool>(false);
        connect(view, &QWebEngineView::loadFinished, view, [view, printer, done, started](bool ok) {
            if (*started)
                return;
            *started = true;
            if (!ok) {
                view->deleteLater();
                done(false);
                return;
            }
            view->print(printer);
        });
        connect(view, &QWebEngineView::printFinished, view, [view, done](bool ok) {
            view->deleteLater();
            done(ok);
        });
        view->load(url);
    }
};

} // namespace cs::gui

#include "WebModulePlugin.moc"
