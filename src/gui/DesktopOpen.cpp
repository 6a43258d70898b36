#include "DesktopOpen.h"

#include <QDesktopServices>

namespace cs::gui {

namespace {
DesktopOpener& Opener() {
    static DesktopOpener opener;
    return opener;
}
} // namespace

bool OpenWithDesktop(const QUrl& url) {
    if (const DesktopOpener& opener = Opener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

DesktopOpener SetDesktopOpener(DesktopOpener opener) {
    DesktopOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

} // namespace cs::gui
