// coilsizer: the desktop program.

#include "Application.h"
#include "MainWindow.h"

#include <QApplication>

#include <clocale>
#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    // A file size limit makes a write fail with a message, instead of ending the program mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    // Qt takes the user's locale for the C library too; numbers in files are always read and written
    // with a decimal point (the core does so itself; this covers any library call besides).
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("coilsizer");

    cs::gui::AppOptions options = cs::gui::AppOptions::Parse(QApplication::arguments());
    if (!options.problem.isEmpty()) {
        std::fprintf(stderr,
                     "coilsizer: %s\nUsage: coilsizer [WORKSHEET.tav] [--data FILE] [--program-dir DIR] "
                     "[--work-dir DIR] [--codepage NAME]\n",
                     options.problem.toLocal8Bit().constData());
        return 2;
    }
    cs::gui::Application coilsizer(options);
    if (!coilsizer.Start())
        return 1;
    return app.exec();
}
