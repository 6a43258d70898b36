#pragma once
// Send HTML as Mail: the worksheet's report handed to the desktop's mail service as an attachment.

#include "platform/Platform.h"

#include <chrono>
#include <string>
#include <vector>

class Worksheet;

namespace cs {
// Mailed reports stay at least this long, then a later mail removes them.
inline constexpr std::chrono::hours kMailAttachmentKeptFor{24 * 7};
// The per-user folder of mailed reports: $XDG_CACHE_HOME/coilsizer/mail (~/.cache/coilsizer/mail).
std::string MailAttachmentFolder();
} // namespace cs

// Send HTML as Mail: marks the document modified, checks that a mail program can be reached, writes the
// report into a private folder of its own under the per-user mail folder, with the attachment name, and
// hands it to the desktop's mail service. A handed-over attachment stays for the mail program to read
// (removed by a mail a week later); one that was not handed over is removed at once. Shows nothing:
// returns what the user is to be told (nothing when the mail was handed over or the project data
// dialog was cancelled).
[[nodiscard]] std::vector<UserMessage> SendHtmlAsMail(Worksheet& doc);

// The name the mailed report carries: the worksheet file's name up to its first "." (or the document
// title when there is no file) followed by ".html"; characters other than letters, digits, blank, ".",
// "-" and "_" become "_".
std::string MailAttachmentName(const Worksheet& doc);
