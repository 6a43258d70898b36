#include "calculation/ReportCommands.h"

#include "calculation/HtmlReport.h"
#include "document/Worksheet.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "text/TextFile.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp == '/' ? tmp : "/tmp";
}

void ShowClassLibraryMessage(const char* text) {
    (void)Platform().Messages().MessageBox(text, cs::kApplicationName, MessageButtons::Ok);
}

} // namespace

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

std::string MailAttachmentName(const Worksheet& doc) {
    std::string base;
    if (!doc.PathName().empty()) {
        base = cs::FileNameOf(doc.PathName());
        base = base.substr(0, base.find('.'));
    } else {
        base = doc.Title();
    }
    for (char& c : base) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == ' ' || c == '.' || c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    if (base.empty())
        base = "report";
    return base + ".html";
}

void SendHtmlAsMail(Worksheet& doc) {
    doc.SetModifiedFlag(true);
    cs::IDesktopServices& desktop = cs::Desktop();
    switch (desktop.MailSupport()) {
    case cs::MailResult::Sent:
        break;
    case cs::MailResult::NoMailProgram:
        ShowClassLibraryMessage("Mail system DLL is invalid.");
        return;
    default:
        ShowClassLibraryMessage("Unable to load mail system support.");
        return;
    }

    // A private folder, so the attachment can carry its proper name.
    std::string folder = cs::JoinPath(TemporaryFolder(), "coilsizer-mail-XXXXXX");
    if (!mkdtemp(folder.data())) {
        ShowClassLibraryMessage("Send Mail failed to send message.");
        return;
    }
    const std::string name = MailAttachmentName(doc);
    const std::string path = cs::JoinPath(folder, name);
    if (WriteHtmlReport(doc.View(), path)) {
        if (desktop.MailAttachment(path, name) != cs::MailResult::Sent)
            ShowClassLibraryMessage("Send Mail failed to send message.");
    }
    std::remove(path.c_str());
    rmdir(folder.c_str());
}
