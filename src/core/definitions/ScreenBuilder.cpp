#include "definitions/ScreenBuilder.h"

#include "controls/LabelControl.h"
#include "controls/ScreenPage.h"
#include "definitions/DefinitionRecord.h"
#include "platform/Platform.h"
#include "text/StringUtil.h"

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
    std::string prefix = fields[0].substr(0, fields[0].find('-'));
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
    if (worksheetValues)
        set.ApplyValueList(*worksheetValues); // a short file leaves the later fields at their defaults
    // The scripts see the worksheet's own values: choices that combos made by script come back first,
    // then every field checks itself once.
    set.RestoreScriptChoices();
    (void)set.CheckAll();
    set.RefreshAll();
    built->ShowScreen(0);
    return built;
}
