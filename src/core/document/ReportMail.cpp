#include "document/ReportMail.h"

#include "calculation/HtmlReport.h"
#include "calculation/ReportCommands.h"
#include "document/Worksheet.h"
#include "platform/Desktop.h"
#include "text/TextFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp == '/' ? tmp : "/tmp";
}

// Creates the folder (only this user may enter it) when missing; false when it is not such a folder.
bool PrivateFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (!std::filesystem::is_directory(path, ec) || chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

// Removes the mail folders older than the keeping time.
void RemoveOldAttachments(const std::string& folder) {
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code e;
        const auto written = std::filesystem::last_write_time(entry.path(), e);
        if (!e && entry.path().filename().string().rfind("mail-", 0) == 0 &&
            now - written > cs::kMailAttachmentKeptFor)
            std::filesystem::remove_all(entry.path(), e);
    }
}

// The mail's failures are told in the standard message box under the program's name.
std::vector<UserMessage> MailFailure(const char* text) {
    return {{text, cs::kApplicationName, true}};
}

} // namespace

namespace cs {

std::string MailAttachmentFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/')
        return JoinPath(cache, "coilsizer/mail");
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return JoinPath(home, ".cache/coilsizer/mail");
    return JoinPath(TemporaryFolder(), "coilsizer-mail-" + std::to_string(getuid()));
}

} // namespace cs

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

std::vector<UserMessage> SendHtmlAsMail(Worksheet& doc) {
    doc.SetModifiedFlag(true);
    cs::IDesktopServices& desktop = cs::Desktop();
    switch (desktop.MailSupport()) {
    case cs::MailResult::Sent:
        break;
    case cs::MailResult::NoMailProgram:
        return MailFailure("Mail system DLL is invalid.");
    default:
        return MailFailure("Unable to load mail system support.");
    }

    // A private folder per mail, so the attachment can carry its proper name. It stays after the hand-over:
    // many mail programs read the attachment only when the message is sent.
    const std::string attachments = cs::MailAttachmentFolder();
    std::string folder = cs::JoinPath(attachments, "mail-XXXXXX");
    if (!PrivateFolder(attachments) || !mkdtemp(folder.data()))
        return MailFailure("Send Mail failed to send message.");
    RemoveOldAttachments(attachments);
    const std::string name = MailAttachmentName(doc);
    const std::string path = cs::JoinPath(folder, name);
    bool handedOver = false;
    const HtmlReportResult written = WriteHtmlReportFile(doc.Calculation(), path);
    std::vector<UserMessage> told = ReportTold(written);
    if (written == HtmlReportResult::Written) {
        const cs::MailResult sent = desktop.MailAttachment(path, name);
        handedOver = sent == cs::MailResult::Sent;
        if (!handedOver)
            told = MailFailure("Send Mail failed to send message.");
    }
    if (!handedOver) {
        std::remove(path.c_str());
        rmdir(folder.c_str());
    }
    return told;
}
