#pragma once
// A measuring aid for the start-up benchmark: when the environment variable COILSIZER_STARTUP_PROBE is
// set, the first time the window is exposed (mapped on screen) and the events queued by then have run,
// one line goes to standard output and the program ends:
//   exposed_ns=<CLOCK_REALTIME in ns> rss_kib=<resident memory> webengine=<0 or 1> charts=<0 or 1>
//   opengl=<0 or 1>
// the last three saying whether QtWebEngine, Qt Charts or an OpenGL driver (Mesa's, software or not) is
// mapped into the process by then.
// The benchmark compares the time with the moment it started the program.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace cs::gui {

class StartupProbe : public QObject {
public:
    // Watches window when the variable is set; does nothing otherwise.
    static void Watch(QWidget* window) {
        if (qEnvironmentVariableIsEmpty("COILSIZER_STARTUP_PROBE") || !window)
            return;
        window->winId(); // makes the native window, so its expose events can be watched
        window->windowHandle()->installEventFilter(new StartupProbe(window));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (!done_ && event->type() == QEvent::Expose && window && window->isExposed()) {
            done_ = true;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
            QTimer::singleShot(0, [ns] {
                const QByteArray maps = Maps();
                std::printf(
                    "exposed_ns=%lld rss_kib=%ld webengine=%d charts=%d opengl=%d\n", ns, ResidentKib(),
                    maps.contains("WebEngineCore") ? 1 : 0, maps.contains("Qt6Charts") ? 1 : 0,
                    maps.contains("_dri.so") || maps.contains("libGLX_mesa") || maps.contains("libgallium")
                        ? 1
                        : 0);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit StartupProbe(QObject* parent) : QObject(parent) {}

    static long ResidentKib() {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        return -1;
    }

    static QByteArray Maps() {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    }

    bool done_ = false;
};

} // namespace cs::gui
