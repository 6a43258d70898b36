#include "PagePdf.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPageSize>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace cs::pdf {

namespace {

// Runs the loop until done() or the time is up; false on time-out.
template <typename Done> bool Wait(QEventLoop& loop, int timeoutMs, Done done) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    while (!done() && timer.isActive())
        loop.exec();
    return done();
}

} // namespace

QPageLayout DefaultLayout(bool landscape) {
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

bool WritePagePdf(const QString& htmlPath, const QString& pdfPath, const QPageLayout& layout, QString& error,
                  int timeoutMs) {
    // An off-the-record profile: nothing of the page is kept on disk.
    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    QEventLoop loop;
    bool loaded = false;
    bool loadOk = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
        loaded = true;
        loadOk = ok;
        loop.quit();
    });
    page.load(QUrl::fromLocalFile(QFileInfo(htmlPath).absoluteFilePath()));
    if (!Wait(loop, timeoutMs, [&] { return loaded; }) || !loadOk) {
        error = QStringLiteral("cannot load the page %1").arg(htmlPath);
        return false;
    }

    bool printed = false;
    bool printOk = false;
    QObject::connect(&page, &QWebEnginePage::pdfPrintingFinished, &loop, [&](const QString&, bool ok) {
        printed = true;
        printOk = ok;
        loop.quit();
    });
    page.printToPdf(pdfPath, layout);
    if (!Wait(loop, timeoutMs, [&] { return printed; }) || !printOk) {
        error = QStringLiteral("cannot write %1").arg(pdfPath);
        return false;
    }
    return true;
}

} // namespace cs::pdf
