#include "definitions/ScreenBuilder.h"
#include "archive/ProgramTexts.h"

#include "controls/LabelControl.h"
#include "controls/ScreenPage.h"
#include "controls/ScriptEvents.h"
#include "definitions/DefinitionRecord.h"
#include "definitions/Field.h"
#include "definitions/FieldEntry.h"
#include "platform/Platform.h"
#include "text/StringUtil.h"

#include <algorithm>

namespace {

// The platform with messages that nobody sees: answers are the first button's.
class QuietPlatform : public PlatformServices {
public:
    explicit QuietPlatform(PlatformServices& outer) : outer_(outer) {}
    IMessages& Messages() override { return quiet_; }
    ISettings& Settings() override { return outer_.Settings(); }
    ITextMeasurer& TextMeasurer() override { return outer_.TextMeasurer(); }

private:
    struct Quiet : IMessages {
        void ShowMessage(const std::string&, const std::string&) override {}
        MessageResult MessageBox(const std::string&, const std::string&, MessageButtons buttons) override {
            return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel
                       ? MessageResult::Yes
                       : MessageResult::Ok;
        }
    };
    PlatformServices& outer_;
    Quiet quiet_;
};

} // namespace

BuiltScreens::BuiltScreens() = default;
BuiltScreens::~BuiltScreens() {
    titleWindows.clear();
    screenSet.reset();
}
BuiltScreens::BuiltScreens(BuiltScreens&&) noexcept = default;
BuiltScreens& BuiltScreens::operator=(BuiltScreens&&) noexcept = default;

bool BuiltScreens::ShowScreen(int index) {
    if (!screenSet || index < 0 || index >= screenSet->ScreenCount())
        return false;
    if (ScreenPage* shown = screenSet->PageAt(shownScreen))
        shown->SetVisible(false);
    shownScreen = index;
    screenSet->PageAt(index)->SetVisible(true);
    return true;
}

cs::FontSpec ScreenFontFromSettings() {
    ISettings& settings = Platform().Settings();
    cs::FontSpec font;
    font.face = settings.GetProfileString("FontName", "Arial", 81);
    font.height = CAtoi(settings.GetProfileString("FontSize", "15"));
    if (font.height <= 0)
        font.height = 15;
    if (font.face.empty() || !Platform().TextMeasurer().HasFont(font.face))
        font = {"Tahoma", 15};
    return font;
}

std::unique_ptr<BuiltScreens> BuildScreens(const std::string& catalogueLine, const std::string& values,
                                           const ScreenBuildOptions& options,
                                           const std::vector<std::string>* worksheetValues) {
    auto built = std::make_unique<BuiltScreens>();
    built->screenSet = std::make_unique<ScreenSet>();
    ScreenSet& set = *built->screenSet;

    std::vector<std::string>& fields = built->catalogueFields;
    fields = SplitString(catalogueLine, ',');
    if (fields.size() < 14)
        fields.resize(14);
    set.SetOptionsFileName(fields[2]);
    built->modelTitle = fields[0];
    set.SetModelTitle(fields[0]);

    built->screenFont = ScreenFontFromSettings();
    set.SetScreenFont(built->screenFont);

    int width = options.frameWidth;
    cs::Rect frame{0, 15, width, 15 + options.frameHeight};
    built->clientWidth = width;

    int screens = CAtoi(fields[11]);
    if (screens < 1)
        screens = kDefaultScreenCount;
    if (screens > kMaxScreenCount)
        screens = kMaxScreenCount;
    for (int i = 0; i < screens; ++i) {
        ScreenPage* window = set.AddPage(frame);
        window->SetVisible(false);
    }
    built->shownScreen = 0;
    set.PageAt(0)->SetVisible(true);

    cs::Rect area = set.ParseDefinitions(fields[1], false);
    built->screenArea = {15, 25, 15 + width, area.bottom};

    built->screenTitles = SplitString(fields[12], '|');
    ITextMeasurer& measurer = Platform().TextMeasurer();
    built->titleFont = measurer.HasFont("Arial") ? cs::FontSpec{"Arial", 25} : cs::FontSpec{"Tahoma", 32};
    // The application's name, in the archive's language, heads each screen's title.
    const std::string prefix = cs::ProgramText(cs::Trim(fields[0].substr(0, fields[0].find('-'))));
    int viewWidth = options.viewWidth > 0 ? options.viewWidth : width;
    // Titles beyond the number of screens have no screen to stand on and are not shown.
    for (size_t i = 0; i < built->screenTitles.size() && i < static_cast<size_t>(screens); ++i) {
        std::string text = prefix + " - " + built->screenTitles[i];
        TextExtent extent = measurer.Measure(text, built->titleFont.face, built->titleFont.height);
        int left = (viewWidth - extent.width) / 2;
        auto title = std::make_unique<LabelControl>(set.PageAt(static_cast<int>(i)), text,
                                                    cs::Rect{left, 6, left + extent.width, 6 + extent.height},
                                                    nullptr, 12);
        title->SetFont(built->titleFont);
        built->titleWindows.push_back(std::move(title));
    }

    if (values.empty())
        set.ApplyValues(DefaultValuesFileName(fields[1]), false);
    else
        set.ApplyValues(values, true);
    {
        // For a worksheet being opened this check runs on values the worksheet replaces: what it would
        // say is not about the worksheet, so it is not said (the check on the saved values speaks).
        QuietPlatform quiet(Platform());
        PlatformServices* outer = worksheetValues ? SetPlatform(&quiet) : nullptr;
        set.RestoreScriptChoices();
        (void)set.CheckAll();
        set.RefreshAll();
        if (worksheetValues)
            SetPlatform(outer);
    }
    if (worksheetValues)
        ApplySavedValues(*built, *worksheetValues);
    built->ShowScreen(0);
    return built;
}

void ApplySavedValues(BuiltScreens& built, const std::vector<std::string>& values) {
    ScreenSet& set = *built.screenSet;
    std::vector<int> slots; // the slot of value k
    for (int slot = 0; slot < set.FieldCount() && slots.size() < values.size(); ++slot)
        if (Field* field = set.FieldAt(slot)) {
            field->SetOwnText(values[slots.size()]);
            slots.push_back(slot);
        }
    built.savedValuesApplied = slots.size();
    std::vector<bool> unreadable(static_cast<size_t>(set.FieldCount()), false);
    for (size_t k = 0; k < slots.size(); ++k) {
        Field& field = *set.FieldAt(slots[k]);
        const std::string why = cs::SavedValueRefusal(field, values[k]);
        if (!why.empty()) {
            built.savedValueProblems.push_back({slots[k], false, why, values[k], {}});
            unreadable[static_cast<size_t>(slots[k])] = true;
        }
    }
    // The choices combos make by script follow the saved items; then every script runs once on the
    // saved values, for what it derives (labels, results switches). A value a script changes goes back
    // to the saved one and is reported: the worksheet is never changed without a word.
    set.RestoreScriptChoices();
    std::vector<cs::FieldState> saved;
    for (int slot = 0; slot < set.FieldCount(); ++slot)
        saved.push_back(set.FieldAt(slot) ? cs::StateOf(*set.FieldAt(slot)) : cs::FieldState{});
    for (int slot = 0; slot < set.FieldCount(); ++slot)
        if (Field* field = set.FieldAt(slot)) {
            field->SetArmed(true);
            (void)field->RunScript(EVT_LEAVE);
        }
    for (int slot = 0; slot < set.FieldCount(); ++slot) {
        Field* field = set.FieldAt(slot);
        const cs::FieldState& before = saved[static_cast<size_t>(slot)];
        if (!field || cs::StateOf(*field) == before)
            continue;
        const std::string now = cs::ShownState(*field, cs::StateOf(*field));
        cs::RestoreState(*field, before);
        if (unreadable[static_cast<size_t>(slot)])
            continue;
        const std::string shown = cs::ShownState(*field, before);
        built.savedValueProblems.push_back(
            {slot, true,
             cs::FieldName(*field) + " holds \"" + shown + "\", which its script would make \"" + now + "\"",
             shown, now});
    }
    std::sort(built.savedValueProblems.begin(), built.savedValueProblems.end(),
              [](const SavedValueProblem& a, const SavedValueProblem& b) { return a.slot < b.slot; });
    set.RestoreScriptChoices();
    set.RefreshAll();
}
