// report: calculate, then write the HTML report (and, asked for, its PDF).

#include "commands/Commands.h"

#include "CommandTable.h"
#include "Console.h"
#include "ExitCodes.h"
#include "Session.h"
#include "WorksheetSteps.h"

#include "calculation/HtmlReport.h"
#include "calculation/WorksheetCalculation.h"
#include "document/Worksheet.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "text/TextFile.h"

#include <cstdio>
#include <utility>

namespace cs {
namespace {

// The project data dialog answered from the command line: the texts already in the view stay.
class GivenProjectData : public IDialogs {
public:
    bool EnterProjectData(std::string&, std::string&, std::string&, std::string&) override { return true; }
};

// The PDF printer program: beside this tool, else along PATH.
std::string PdfPrinter(const std::string& executablePath) {
    const std::string beside = PosixDesktopServices::FindProgram(
        JoinPath(ProgramFolders::RunningProgramFolder(executablePath), "coilsizer-pdf"));
    return beside.empty() ? PosixDesktopServices::FindProgram("coilsizer-pdf") : beside;
}

// Renders the report page to PDF with the browser engine (a program of its own: this tool links no
// toolkit).
bool WritePdf(const std::string& executablePath, const std::string& html, const std::string& pdf,
              bool landscape) {
    const std::string printer = PdfPrinter(executablePath);
    if (printer.empty()) {
        std::fputs("coilsizer-cli: the PDF printer coilsizer-pdf cannot be found\n", stderr);
        return false;
    }
    std::vector<std::string> args{html, pdf};
    if (landscape)
        args.push_back("--landscape");
    if (RunAndWait(printer, args) != 0) {
        std::fprintf(stderr, "coilsizer-cli: cannot write the PDF \"%s\"\n", pdf.c_str());
        return false;
    }
    return true;
}

} // namespace

int RunReportCommand(CommandContext& context) {
    const CommandArguments& args = context.args;
    Session& session = context.session;
    Worksheet& doc = *context.worksheet;
    const std::string pdf = args.Value("--pdf");
    if (args.Value("-o").empty() && pdf.empty())
        return Usage("report needs -o OUT.html or --pdf OUT.pdf");
    // Only a PDF asked for: the page goes to a private file that is removed afterwards.
    std::string html = args.Value("-o").empty() ? std::string() : MakeHtmlFileName(args.Value("-o"));
    for (const std::string& output : {html, pdf})
        if (!output.empty() && OutputIsTheWorksheet(output, context.sheet))
            return kExitUsage;
    ProjectData& data = doc.Calculation().projectData;
    data.projectName = In(args.Value("--project-name"));
    data.customer = In(args.Value("--customer"));
    data.customerReference = In(args.Value("--customer-ref"));
    data.makerReference = In(args.Value("--maker-ref"));

    // The maker's logo and contact line as the user set them for the desktop program.
    IniSettings user(IniSettings::DefaultPath());
    for (auto [key, def] :
         {std::pair{kLogoUrlKey, kLogoUrlDefault}, std::pair{kContactLineKey, kContactLineDefault}})
        (void)session.Platform().settings.WriteProfileString(
            key, user.GetProfileString(key, def, kReportSettingLength));

    const bool pageOnlyForPdf = html.empty();
    if (pageOnlyForPdf &&
        !CreatePrivateFile(JoinPath(session.Folders().working, "report-XXXXXX.html"), 5, html)) {
        std::fprintf(stderr, "coilsizer-cli: cannot write in \"%s\"\n", session.Folders().working.c_str());
        return kExitUsage;
    }

    const int calculated = CalculateForOutput(doc);
    GivenProjectData dialogs;
    IDialogs* previous = SetDialogs(&dialogs);
    HtmlReportResult written = WriteHtmlReportFile(doc.Calculation(), html);
    SetDialogs(previous);
    ShowMessages(::Platform().Messages(), ReportTold(written));
    int status = kExitUsage;
    if (written == HtmlReportResult::Written)
        status = calculated;
    else if (written == HtmlReportResult::NoResults)
        status = calculated != kExitOk ? calculated : kExitNoResults;
    // No PDF of a page without results: it would show nothing to print.
    if (status == kExitOk && !pdf.empty() &&
        !WritePdf(session.ExecutablePath(), html, pdf, args.Has("--landscape")))
        status = kExitUsage;
    if (pageOnlyForPdf)
        std::remove(html.c_str());
    return status;
}

} // namespace cs
