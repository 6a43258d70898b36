#include "WebModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPluginLoader>

#include <memory>
#include <optional>

#include <unistd.h>

namespace cs::gui {

namespace {

QString& SearchFolder() {
    static QString folder;
    return folder;
}

} // namespace

void WebModule::SetSearchFolder(const QString& folder) {
    SearchFolder() = folder;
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
    static std::unique_ptr<QPluginLoader> loader;
    static WebModule* module = nullptr;
    if (module)
        return module;
    (void)PrepareSandbox();
    QStringList folders;
    if (!SearchFolder().isEmpty())
        folders << SearchFolder();
    folders << QCoreApplication::applicationDirPath();
    QString problems;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QLatin1String(kFileName));
        if (!QFileInfo::exists(path))
            continue;
        auto candidate = std::make_unique<QPluginLoader>(path);
        module = qobject_cast<WebModule*>(candidate->instance());
        if (module) {
            loader = std::move(candidate);
            return module;
        }
        problems += candidate->errorString() + "\n";
    }
    if (error)
        *error = problems.isEmpty() ? QStringLiteral("%1 is missing beside the program").arg(kFileName)
                                    : problems.trimmed();
    return nullptr;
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
