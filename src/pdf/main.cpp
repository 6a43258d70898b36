// coilsizer-pdf PAGE.html OUT.pdf [--landscape]: writes the page as PDF (A4), as a browser prints it.
// Runs without a display (offscreen).

#include "PagePdf.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--landscape") != 0)) {
        std::fputs("Usage: coilsizer-pdf PAGE.html OUT.pdf [--landscape]\n", stderr);
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The browser engine refuses to start its sandbox for root; the page is our own local report.
    if (geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    // The engine's own chatter (graphics set-up, sandbox) is of no use to the caller; failures are
    // reported below.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "coilsizer-pdf: %s\n", text.toLocal8Bit().constData());
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    QString error;
    if (!cs::pdf::WritePagePdf(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                               cs::pdf::DefaultLayout(argc == 4), error)) {
        std::fprintf(stderr, "coilsizer-pdf: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
