#pragma once
// The platform services of the desktop program: the timed message dialog and the standard message
// box, the settings file, text measurement with the real screen fonts, and the look-up dialogs.
// Every modal interaction accepts answers given in advance, so tests never wait for a user.

#include "lookups/LookupDialogs.h"
#include "platform/Dialogs.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Platform.h"

#include <QFont>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace cs::gui {

class QtMessages : public IMessages {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override;
    MessageResult MessageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons) override;
    void Beep() override;

    // Every message shown, in order (tests read them).
    std::vector<RecordedMessage> shown;
    // Told of every message that informs (the timed messages and the message boxes with only OK), so
    // that the main window keeps them.
    std::function<void(const std::string& text, const std::string& caption)> onShown;
    // Answers for the standard message box, taken in order instead of showing it.
    std::vector<MessageResult> nextAnswers;
};

class QtTextMeasurer : public ITextMeasurer {
public:
    TextExtent Measure(const std::string& text, const std::string& fontFace, int fontHeight) override;
    TextExtent MeasureBold(const std::string& text, const std::string& fontFace, int fontHeight) override;
    bool HasFont(const std::string& fontFace) override { return !fontFace.empty(); }
    // What the screens' edit boxes and lists need in this style and font (asked of the widgets
    // themselves).
    ControlMetrics MeasureControls(const std::string& fontFace, int fontHeight) override;

private:
    std::map<std::pair<std::string, int>, ControlMetrics> known_;
};

class QtPlatform : public PlatformServices {
public:
    explicit QtPlatform(std::string settingsPath) : settings(std::move(settingsPath)) {}
    IMessages& Messages() override { return messages; }
    ISettings& Settings() override { return settings; }
    ITextMeasurer& TextMeasurer() override { return measurer; }

    QtMessages messages;
    IniSettings settings;
    QtTextMeasurer measurer;
};

// The look-up dialogs with their windows (the line picker here; the others in LookupDialogs.cpp and
// ReportActions.cpp). A scripted answer waiting in Platform().Answers() is always used first, with the
// look-ups' own logic ("Close", "value|unit", "OK", see lookups/LookupDialogs.h).
class QtDialogs : public ScriptedLookupDialogs {
public:
    bool PickLine(const std::string& listFile, std::string& value, std::string& label) override;
    bool SelectCoil(int& lineNumber) override;
    bool SelectCompressor(int& identifier) override;
    bool ChooseItem(const std::string& lookupData, std::string& chosen) override;
    bool EnterAdvancedData(const std::string& definitionFile, std::string& result) override;
    bool EditCircuitry(int rows, int tubesPerRow, int& circuits, std::string& text) override;
    std::string ConvertUnit(const std::string& unit, const std::string& value) override;
    bool EnterProjectData(std::string& projectName, std::string& customerReference, std::string& customer,
                          std::string& makerReference) override;
};

// The font of the settings ("FontName", "FontSize", as the input screens take it) made the program's
// own, so that menus, dialogs, the status bar and the results read at the size the user chose.
void ApplyProgramFont();

// The messages of the platform in force when it is the desktop program's; nullptr otherwise.
QtMessages* DesktopMessages();

// The window that modal dialogs belong to: the active modal dialog, else the active window.
QWidget* DialogParent();

// File dialogs. A scripted answer waiting in Platform().Answers() is taken as the chosen path ("Cancel"
// cancels). Empty when cancelled. The save dialog starts with initialName in its name box, appends
// defaultSuffix (when given) to a name typed without one, and asks before overwriting only when
// overwritePrompt is set.
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter);
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& initialName, const QString& defaultSuffix, bool overwritePrompt);

} // namespace cs::gui
