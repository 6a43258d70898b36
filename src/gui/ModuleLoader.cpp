#include "ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <map>
#include <memory>
#include <string>

namespace cs::gui {

namespace {

QString& SearchFolder() {
    static QString folder;
    return folder;
}

} // namespace

void SetModuleSearchFolder(const QString& folder) {
    SearchFolder() = folder;
}

QObject* LoadModule(const char* fileName, QString* error) {
    static std::map<std::string, std::unique_ptr<QPluginLoader>> loaded;
    if (auto found = loaded.find(fileName); found != loaded.end())
        return found->second->instance();
    QStringList folders;
    if (!SearchFolder().isEmpty())
        folders << SearchFolder();
    folders << QCoreApplication::applicationDirPath();
    QString problems;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QLatin1String(fileName));
        if (!QFileInfo::exists(path))
            continue;
        auto loader = std::make_unique<QPluginLoader>(path);
        if (QObject* root = loader->instance()) {
            loaded.emplace(fileName, std::move(loader));
            return root;
        }
        problems += loader->errorString() + "\n";
    }
    if (error)
        *error = problems.isEmpty() ? QStringLiteral("%1 is missing beside the program").arg(fileName)
                                    : problems.trimmed();
    return nullptr;
}

} // namespace cs::gui
