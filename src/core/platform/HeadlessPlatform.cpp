#include "platform/HeadlessPlatform.h"

#include "platform/CodePageSetting.h"
#include "platform/ProgramFolders.h"
#include "text/CodePage.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string RecordingMessages::OneLine(const std::string& caption, const std::string& text) {
    // Line breaks as "\n", carriage returns dropped, any other control character escaped: a message
    // quoting a file cannot steer the terminal.
    std::string line = cs::EscapeControls(caption) + ": ";
    for (char c : text)
        if (c != '\r')
            line += cs::EscapeControls(std::string_view(&c, 1));
    return line;
}

void RecordingMessages::ShowMessage(const std::string& text, const std::string& caption) {
    messages.push_back({text, caption, true});
    if (echo)
        std::fprintf(stderr, "%s\n",
                     cs::CodePageToUtf8(OneLine(caption, text), cs::CodePageFromSettings()).c_str());
}

MessageResult RecordingMessages::MessageBox(const std::string& text, const std::string& caption,
                                            MessageButtons buttons) {
    messages.push_back({text, caption, false});
    if (echo)
        std::fprintf(stderr, "%s\n",
                     cs::CodePageToUtf8(OneLine(caption, text), cs::CodePageFromSettings()).c_str());
    if (!nextAnswers.empty()) {
        MessageResult r = nextAnswers.front();
        nextAnswers.erase(nextAnswers.begin());
        return r;
    }
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return MessageResult::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
    case MessageButtons::SaveAllDiscardAllCancel:
        return MessageResult::Yes;
    }
    return MessageResult::Ok;
}

IniSettings::IniSettings(std::string path) : path_(std::move(path)) {
    (void)Load();
}

std::string IniSettings::DefaultPath() {
    return cs::UserFolder("XDG_CONFIG_HOME", ".config") + "/coilsizer.ini";
}

bool IniSettings::Load() {
    // In memory only: the lines are the settings.
    if (path_.empty())
        return true;
    lines_.clear();
    std::string bytes;
    bool truncated = false;
    if (!cs::ReadFileBytes(path_, kMaxFileBytes, bytes, &truncated))
        return errno == ENOENT;
    for (auto& line : SplitString(bytes, '\n'))
        lines_.push_back(cs::TrimLineEnd(line));
    if (!lines_.empty() && lines_.back().empty())
        lines_.pop_back();
    return !truncated;
}

namespace {

bool IsSectionLine(const std::string& line, std::string* name) {
    std::string t = cs::Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    if (name)
        *name = t.substr(1, t.size() - 2);
    return true;
}

// Finds key in section; returns the line index or -1, and the end of the section in sectionEnd
// (-1 when the section does not exist).
int FindKey(const std::vector<std::string>& lines, const std::string& key, int& sectionEnd) {
    bool inSection = false;
    sectionEnd = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (IsSectionLine(lines[i], &name)) {
            if (inSection)
                return -1;
            inSection = cs::EqualsNoCase(name, ISettings::kSection);
            if (inSection)
                sectionEnd = static_cast<int>(i) + 1;
            continue;
        }
        if (!inSection)
            continue;
        sectionEnd = static_cast<int>(i) + 1;
        size_t eq = lines[i].find('=');
        if (eq != std::string::npos && cs::EqualsNoCase(cs::Trim(lines[i].substr(0, eq)), key))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

std::string IniSettings::GetProfileString(const std::string& key, const std::string& def,
                                          size_t bufferLength) {
    // The file is read at every call: a second instance or the user may have changed it meanwhile.
    (void)Load();
    int end = -1;
    int at = FindKey(lines_, key, end);
    std::string value = def;
    if (at >= 0) {
        const std::string& line = lines_[static_cast<size_t>(at)];
        value = cs::Trim(line.substr(line.find('=') + 1));
    }
    if (bufferLength == 0)
        return {};
    if (value.size() > bufferLength - 1)
        value.resize(bufferLength - 1);
    return value;
}

namespace {

// Holds an advisory lock on a file beside the settings while they are read, changed and written
// back, so that two instances writing at once do not lose each other's keys.
class SettingsLock {
public:
    explicit SettingsLock(const std::string& path) {
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~SettingsLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace

bool IniSettings::WriteProfileString(const std::string& key, const std::string& value) {
    // A value holding a line break would break the file's structure: keep only the first line.
    std::string clean = value.substr(0, value.find_first_of("\r\n"));
    std::string entry = key + "=" + clean;
    std::optional<SettingsLock> lock;
    if (!path_.empty()) {
        std::string folder = cs::DirectoryOf(path_);
        // Create the configuration folder (and its parent) when missing.
        ::mkdir(cs::DirectoryOf(folder).c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
        lock.emplace(path_);
    }
    // Change this one key in the file as it is now, not in a copy read earlier; a file that exists
    // but cannot be read whole is left alone rather than rewritten from part of it.
    if (!Load())
        return false;
    int end = -1;
    int at = FindKey(lines_, key, end);
    if (at >= 0) {
        std::string& line = lines_[static_cast<size_t>(at)];
        if (cs::Trim(line.substr(line.find('=') + 1)) == clean)
            return true;
        line = entry;
    } else if (end >= 0) {
        lines_.insert(lines_.begin() + end, entry);
    } else {
        lines_.push_back(std::string("[") + kSection + "]");
        lines_.push_back(entry);
    }
    if (path_.empty())
        return true;
    std::string bytes;
    for (const auto& line : lines_)
        bytes += line + "\n";
    return cs::WriteFileAtomic(path_, bytes);
}

TextExtent FixedPitchMeasurer::Measure(const std::string& text, const std::string& /*fontFace*/,
                                       int fontHeight) {
    int perChar = (fontHeight * 7 + 7) / 15;
    return {static_cast<int>(text.size()) * perChar, fontHeight};
}

// The services in force: the headless platform until another is installed.
namespace {
PlatformServices* g_current = nullptr;

PlatformServices& DefaultPlatform() {
    static HeadlessPlatform platform;
    return platform;
}
} // namespace

PlatformServices& Platform() {
    return g_current ? *g_current : DefaultPlatform();
}

PlatformServices* SetPlatform(PlatformServices* services) {
    PlatformServices* previous = g_current;
    g_current = services;
    return previous;
}
