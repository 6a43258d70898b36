// The yardstick of the start-up benchmark: a bare Qt main window, shown maximised like the program's,
// with the same probe (see StartupProbe.h).

#include "StartupProbe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1280, 900);
    cs::gui::StartupProbe::Watch(&window);
    window.showMaximized();
    return app.exec();
}
