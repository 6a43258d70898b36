#include "calculation/ReportCommands.h"

#include "calculation/HtmlReport.h"
#include "calculation/WorksheetCalculation.h"
#include "platform/Desktop.h"
#include "text/TextFile.h"

#include <cstdio>

std::vector<UserMessage> MakeHtml(WorksheetCalculation& view, const std::string& chosenPath) {
    return ReportTold(WriteHtmlReportFile(view, MakeHtmlFileName(chosenPath)));
}

std::vector<UserMessage> PrintReport(WorksheetCalculation& view) {
    std::string path;
    if (!cs::CreatePrivateFile(cs::JoinPath(view.Folders().working, "print-XXXXXX.html"), 5, path))
        return ReportTold(HtmlReportResult::CannotOpen);
    HtmlReportResult result = WriteHtmlReportFile(view, path);
    if (result == HtmlReportResult::Written || result == HtmlReportResult::NoResults)
        (void)cs::Desktop().Print(path);
    std::remove(path.c_str());
    return ReportTold(result);
}
