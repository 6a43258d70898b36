#pragma once
// An HTML page rendered to PDF by QtWebEngine: the layout a browser gives the page, on the given paper.
// Needs a running QGuiApplication (or QApplication).

#include <QPageLayout>
#include <QString>

namespace cs::pdf {

// Loads the local page at htmlPath and writes it as PDF to pdfPath with the page layout. Waits for both
// (at most timeoutMs). False, with a reason in error, when the page cannot be loaded or nothing was
// written.
[[nodiscard]] bool WritePagePdf(const QString& htmlPath, const QString& pdfPath, const QPageLayout& layout,
                                QString& error, int timeoutMs = 60000);

// A4 with 12 mm margins, portrait or landscape.
QPageLayout DefaultLayout(bool landscape);

} // namespace cs::pdf
