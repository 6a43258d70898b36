#include "WebModule.h"

#include "ModuleLoader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QOpenGLContext>

#include <memory>
#include <optional>

// Qt's own hooks for the context that every OpenGL context of the process shares: what
// Qt::AA_ShareOpenGLContexts sets up when the application starts, made here on first need instead.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE
#include <unistd.h>

namespace cs::gui {

namespace {

// QtWebEngine draws its pages with OpenGL contexts that share with one context of the application. Made
// before the module (and so QtWebEngine) is loaded: QtWebEngine looks for it when its library is loaded.
// The program does not ask for it at start, which would load the OpenGL stack before anything needs it.
void ProvideSharedOpenGLContext() {
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    (void)context->create(); // without OpenGL, QtWebEngine draws in software
    qt_gl_set_global_share_context(context);
}

} // namespace

void WebModule::SetSearchFolder(const QString& folder) {
    SetModuleSearchFolder(folder);
}

bool WebModule::PrepareSandbox() {
    if (qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") != 0 ||
        qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")))
        return true;
    if (::geteuid() != 0)
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}

WebModule* WebModule::Instance(QString* error) {
    (void)PrepareSandbox();
    ProvideSharedOpenGLContext();
    QObject* root = LoadModule(kFileName, error);
    auto* module = qobject_cast<WebModule*>(root);
    if (root && !module && error)
        *error = QStringLiteral("%1 is not the program's web module").arg(kFileName);
    return module;
}

bool WebModule::RenderPdfAndWait(const QString& html, const QUrl& baseUrl, const QString& pdfPath,
                                 const QPageLayout& layout) {
    WebModule* module = Instance();
    if (!module)
        return false;
    QEventLoop loop;
    auto result = std::make_shared<std::optional<bool>>();
    module->RenderPdf(html, baseUrl, pdfPath, layout, [result, &loop](bool ok) {
        *result = ok;
        loop.quit();
    });
    if (!result->has_value())
        loop.exec();
    return result->value_or(false);
}

} // namespace cs::gui
