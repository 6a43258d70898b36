#include "ChartModule.h"

#include "ModuleLoader.h"

#include <QObject>

namespace cs::gui {

ChartModule* ChartModule::Instance(QString* error) {
    QObject* root = LoadModule(kFileName, error);
    auto* module = qobject_cast<ChartModule*>(root);
    if (root && !module && error)
        *error = QStringLiteral("%1 is not the program's chart module").arg(kFileName);
    return module;
}

} // namespace cs::gui
