#pragma once
// Platform services without a display: for the command-line tool and the tests.

#include "platform/Platform.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct RecordedMessage {
    std::string text;
    std::string caption;
    bool timed = true; // ShowMessage (true) or MessageBox (false)
};

// Records every message. When echo is on, each message is also written to standard error as
// "caption: text" on one line, with line feeds inside the text written as the two characters "\n".
class RecordingMessages : public IMessages {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override;
    MessageResult MessageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons) override;
    void Beep() override { ++beeps; }

    // Answers for MessageBox, taken in order; without one, the first button's answer.
    std::vector<MessageResult> nextAnswers;
    std::vector<RecordedMessage> messages;
    int beeps = 0;
    bool echo = false;

    static std::string OneLine(const std::string& caption, const std::string& text);
};

// Settings kept in an INI file (section [ZV Program]); with an empty path, in memory only. The file
// is read again at every read and write, and a write changes only its own key (under a lock, replacing
// the file atomically), so keys added by hand or by another running instance survive.
class IniSettings : public ISettings {
public:
    explicit IniSettings(std::string path = {});
    std::string GetProfileString(const std::string& key, const std::string& def,
                                 size_t bufferLength) override;
    [[nodiscard]] bool WriteProfileString(const std::string& key, const std::string& value) override;
    const std::string& Path() const { return path_; }

    // $XDG_CONFIG_HOME/coilsizer/coilsizer.ini, or ~/.config/coilsizer/coilsizer.ini.
    static std::string DefaultPath();

private:
    // Reads the file into lines_; false when it exists but cannot be read whole.
    [[nodiscard]] bool Load();
    static constexpr size_t kMaxFileBytes = 1024 * 1024;
    std::string path_;
    // Lines of the file as read, so other sections and comments survive a write.
    std::vector<std::string> lines_;
};

// A fixed-pitch measurer: each character is (height * 7 + 7) / 15 pixels wide, the height is the
// font height. Deterministic, so layouts computed without a display are reproducible.
class FixedPitchMeasurer : public ITextMeasurer {
public:
    TextExtent Measure(const std::string& text, const std::string& fontFace, int fontHeight) override;
};

class HeadlessPlatform : public PlatformServices {
public:
    explicit HeadlessPlatform(std::string settingsPath = {}) : settings(std::move(settingsPath)) {}
    IMessages& Messages() override { return messages; }
    ISettings& Settings() override { return settings; }
    ITextMeasurer& TextMeasurer() override { return measurer; }

    RecordingMessages messages;
    IniSettings settings;
    FixedPitchMeasurer measurer;
};

// Installs a platform for the lifetime of this object and restores the previous one afterwards.
class ScopedPlatform {
public:
    explicit ScopedPlatform(PlatformServices& services) : previous_(SetPlatform(&services)) {}
    ~ScopedPlatform() { SetPlatform(previous_); }
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    PlatformServices* previous_;
};
