#include "calculation/ReportCommands.h"

#include "calculation/HtmlReport.h"
#include "calculation/WorksheetCalculation.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "text/TextFile.h"

#include <cstdio>

void MakeHtml(WorksheetCalculation& view, const std::string& chosenPath) {
    (void)WriteHtmlReport(view, MakeHtmlFileName(chosenPath));
}

void PrintReport(WorksheetCalculation& view) {
    std::string path;
    if (!cs::CreatePrivateFile(cs::JoinPath(view.Folders().working, "print-XXXXXX.html"), 5, path)) {
        Platform().Messages().ShowMessage("Can't Open File \n Please Try Again !!!", "");
        return;
    }
    HtmlReportResult result = WriteHtmlReportFile(view, path);
    if (result == HtmlReportResult::Written || result == HtmlReportResult::NoResults)
        (void)cs::Desktop().Print(path);
    std::remove(path.c_str());
}
