#pragma once
// What the program asks of the operating system and of modal user interaction.
//
// The core talks only to these interfaces. The desktop program installs Qt implementations; the
// command-line tool and the tests use the headless ones in HeadlessPlatform.h.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// SaveAllDiscardAllCancel: the buttons "Save all" (answer Yes), "Discard all" (No) and Cancel.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveAllDiscardAllCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

class IMessages {
public:
    virtual ~IMessages() = default;
    // The timed message dialog: shows text with caption and closes itself after five seconds.
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
    // The standard, modal message box.
    virtual MessageResult MessageBox(const std::string& text, const std::string& caption,
                                     MessageButtons buttons) = 0;
    virtual void Beep() {}
};

// A message the core hands back for the front end to show: the timed message dialog's text and
// caption, or the standard message box with its OK button.
struct UserMessage {
    std::string text;
    std::string caption;
    bool box = false;
};

// Shows each message, in order, as its kind asks.
inline void ShowMessages(IMessages& messages, const std::vector<UserMessage>& told) {
    for (const UserMessage& message : told) {
        if (message.box)
            (void)messages.MessageBox(message.text, message.caption, MessageButtons::Ok);
        else
            messages.ShowMessage(message.text, message.caption);
    }
}

// Profile strings of the program's settings section "ZV Program".
class ISettings {
public:
    static constexpr const char* kSection = "ZV Program";
    virtual ~ISettings() = default;
    // The value of key, or def when unset; like a fixed-size buffer of bufferLength bytes, at most
    // bufferLength - 1 characters are returned.
    virtual std::string GetProfileString(const std::string& key, const std::string& def,
                                         size_t bufferLength = 256) = 0;
    [[nodiscard]] virtual bool WriteProfileString(const std::string& key, const std::string& value) = 0;
};

struct TextExtent {
    int width = 0;
    int height = 0;
};

// What the input controls of a screen need beyond their text in a font, in pixels: the layout makes
// its rows and boxes at least this big.
struct ControlMetrics {
    int editHeight = 20;  // an edit box showing one line whole
    int comboHeight = 20; // a closed drop-down list
    int comboMargin = 20; // a drop-down list's width beyond its widest item (frame and arrow)
};

// Text extents for the layout arithmetic: single line, no clipping, in pixels.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    virtual TextExtent Measure(const std::string& text, const std::string& fontFace, int fontHeight) = 0;
    // The same in the bold weight (700).
    virtual TextExtent MeasureBold(const std::string& text, const std::string& fontFace, int fontHeight) {
        return Measure(text, fontFace, fontHeight);
    }
    // Whether a font of that face can be created (the layout falls back to "Tahoma" otherwise).
    virtual bool HasFont(const std::string& /*fontFace*/) { return true; }
    // The controls' needs in that font; without a display the layout's own minimum sizes.
    virtual ControlMetrics MeasureControls(const std::string& /*fontFace*/, int /*fontHeight*/) { return {}; }
};

// Answers for modal dialogs given in advance (tests, scripted runs). Each dialog that the core starts
// takes the next answer when there is one, instead of asking the user.
class ScriptedAnswers {
public:
    void Push(std::string answer) { answers_.push_back(std::move(answer)); }
    [[nodiscard]] bool Take(std::string& answer) {
        if (answers_.empty())
            return false;
        answer = std::move(answers_.front());
        answers_.pop_front();
        return true;
    }
    [[nodiscard]] bool Empty() const { return answers_.empty(); }
    void Clear() { answers_.clear(); }

private:
    std::deque<std::string> answers_;
};

class PlatformServices {
public:
    virtual ~PlatformServices() = default;
    virtual IMessages& Messages() = 0;
    virtual ISettings& Settings() = 0;
    virtual ITextMeasurer& TextMeasurer() = 0;
    ScriptedAnswers& Answers() { return answers_; }

private:
    ScriptedAnswers answers_;
};

// The services in force. Until SetPlatform is called, a headless platform that records messages
// and keeps settings in memory.
PlatformServices& Platform();
// Installs services (not owned; nullptr restores the default). Returns the previous ones.
PlatformServices* SetPlatform(PlatformServices* services);
