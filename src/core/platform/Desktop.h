#pragma once
// What the desktop offers for finished reports: printing a page and handing a file to the user's mail
// program as an attachment.
//
// The core asks through IDesktopServices; the desktop program installs its own implementation (printing
// through the toolkit) with SetDesktop. Until then a recording implementation is in force, which
// touches nothing outside the process: the command-line tool and the tests use it.

#include <string>
#include <vector>

namespace cs {

enum class MailResult {
    Sent,          // the mail program took the attachment (or the user closed its window)
    NoMailSupport, // the mail hand-over tool cannot be started at all
    NoMailProgram, // the tool runs but finds no mail program
    Failed,        // any other failure
};

class IDesktopServices {
public:
    virtual ~IDesktopServices() = default;

    // Prints the HTML page at path. The page has been read completely when this returns, so the caller
    // may remove the file. False when nothing could be printed.
    [[nodiscard]] virtual bool Print(const std::string& path) = 0;

    // Whether a mail program can be reached at all; checked before a report is made for mailing.
    [[nodiscard]] virtual MailResult MailSupport() = 0;

    // Opens the user's mail program with a new message that carries the file at path as its only
    // attachment. attachmentName is the name the file has (the caller names the file so). Returns when
    // the hand-over is over; the caller then removes the file.
    [[nodiscard]] virtual MailResult MailAttachment(const std::string& path,
                                                    const std::string& attachmentName) = 0;
};

// Records every call, with the bytes the file held at that moment; answers with the configured results.
class RecordingDesktopServices : public IDesktopServices {
public:
    struct Call {
        std::string what; // "print" or "mail"
        std::string path;
        std::string attachmentName;
        std::string bytes; // the file's content when the call was made
    };

    bool Print(const std::string& path) override;
    MailResult MailSupport() override { return mailSupport; }
    MailResult MailAttachment(const std::string& path, const std::string& attachmentName) override;

    std::vector<Call> calls;
    bool printResult = true;
    MailResult mailSupport = MailResult::Sent;
    MailResult mailResult = MailResult::Sent;
};

// Mail through xdg-utils: "xdg-email --attach FILE", started with its own argument words (no shell),
// found along PATH, waited for. Printing is not offered here (false).
class PosixDesktopServices : public IDesktopServices {
public:
    bool Print(const std::string& path) override;
    MailResult MailSupport() override;
    MailResult MailAttachment(const std::string& path, const std::string& attachmentName) override;

    // The tool to start; tests may point it at a script of their own.
    std::string mailTool = "xdg-email";

    // The executable file that a program name names: itself when it contains "/", else the first match
    // along PATH. Empty when there is none.
    static std::string FindProgram(const std::string& name);
};

// Starts program (a path) with its own argument words, no shell, no input, and waits for it. Its exit
// status; -1 when it cannot be started, -2 when it did not exit normally.
int RunAndWait(const std::string& program, const std::vector<std::string>& args);

// The services in force (never null).
IDesktopServices& Desktop();
// Installs services (not owned; nullptr restores the recording default). Returns the previous ones.
IDesktopServices* SetDesktop(IDesktopServices* services);

} // namespace cs
