#pragma once
// Finds and loads a module of the program ("coilsizer-*.so" beside the program): the parts that need
// large libraries (QtWebEngine, Qt Charts) live there, so that starting the program loads none of them.

#include <QString>

class QObject;

namespace cs::gui {

// The root object of the module fileName, loaded once and kept for the rest of the run; nullptr when it
// cannot be loaded (error says why). The folder of SetModuleSearchFolder is looked in first, then the
// program's own folder.
QObject* LoadModule(const char* fileName, QString* error = nullptr);
void SetModuleSearchFolder(const QString& folder);

} // namespace cs::gui
