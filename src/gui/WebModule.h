#pragma once
// What the program asks of QtWebEngine, kept in a module of its own ("coilsizer-web.so" beside the
// program) that is loaded the first time a page is shown or rendered. QtWebEngine's libraries are large;
// a program that never opens the calculator or renders a page does not load them at all.
//
// Use: WebModule::Instance() loads the module (once) and gives the interface, or nullptr with the reason
// when the module cannot be loaded; the caller then says so and goes on without the page.
// - CreateHtmlView: a view of local pages (the calculator), with a hook asked before every navigation.
// - RenderPdf: an HTML text laid out by the same engine and written as a PDF file (printing).

#include <QPageLayout>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QPrinter;
class QWidget;

namespace cs::gui {

class WebModule {
public:
    virtual ~WebModule() = default;

    // A view of local HTML pages: requests that would leave the machine (pages, images, scripts) are
    // refused, nothing is stored on disk. navigationHook is asked before each navigation of the view;
    // when it returns true the navigation is not made.
    virtual QWidget* CreateHtmlView(QWidget* parent, std::function<bool(const QUrl&)> navigationHook) = 0;
    // Shows url in a view made by CreateHtmlView.
    virtual void Load(QWidget* view, const QUrl& url) = 0;
    // Lays html out (relative addresses against baseUrl, local files only) and writes it as a PDF file
    // at pdfPath; done(true) when the file was written, done(false) otherwise. done is called later
    // from the event loop of the calling thread.
    virtual void RenderPdf(const QString& html, const QUrl& baseUrl, const QString& pdfPath,
                           const QPageLayout& layout, std::function<void(bool)> done) = 0;

    // Loads the local page at url (nothing outside the machine) and prints it on printer as a browser
    // does; done(true) when it was printed. done is called later from the event loop.
    virtual void PrintPage(const QUrl& url, QPrinter* printer, std::function<void(bool)> done) = 0;

    // The loaded module; nullptr when it cannot be loaded (error says why).
    static WebModule* Instance(QString* error = nullptr);
    // RenderPdf, waiting in a local event loop until the file is written; false when the module cannot
    // be loaded or the page cannot be rendered.
    static bool RenderPdfAndWait(const QString& html, const QUrl& baseUrl, const QString& pdfPath,
                                 const QPageLayout& layout);
    // Run as root, the browser engine refuses to start with its sandbox and takes the whole program down:
    // then it is started without one (QtWebEngine's QTWEBENGINE_DISABLE_SANDBOX), as browsers run by
    // root must be. Called before the module is first loaded; true when the sandbox is off.
    static bool PrepareSandbox();
    // A folder searched before the program's own (tests whose executable is elsewhere).
    static void SetSearchFolder(const QString& folder);
    // The module's file name.
    static constexpr const char* kFileName = "coilsizer-web.so";
};

} // namespace cs::gui

#define COILSIZER_WEB_MODULE_IID "org.coilsizer.WebModule/2"
Q_DECLARE_INTERFACE(cs::gui::WebModule, COILSIZER_WEB_MODULE_IID)
