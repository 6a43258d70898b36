#pragma once
// Opening a file with the desktop's default program for its type (xdg-open on Linux desktops), as
// Quick Help does with "help.html". One thin call, so tests can record what would be opened instead of
// starting a browser.

#include <QUrl>

#include <functional>

namespace cs::gui {

// Opens url with the desktop's default program; false when the desktop reports a failure.
bool OpenWithDesktop(const QUrl& url);

// Replaces what OpenWithDesktop does (an empty function restores the desktop's open service).
// Returns the function in force before.
using DesktopOpener = std::function<bool(const QUrl&)>;
DesktopOpener SetDesktopOpener(DesktopOpener opener);

} // namespace cs::gui
