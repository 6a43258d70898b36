#include "lookups/LanguageSelection.h"

#include "archive/DataArchive.h"
#include "platform/Platform.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <algorithm>

std::vector<UserMessage> LanguageSelection::Initialise() {
    lines_.clear();
    names_.clear();
    std::string text;
    if (!cs::ReadFileBytes(languageFilePath, kMaxFileBytes, text))
        return {{"Error !!!\n Can't Open \"" + languageFilePath + "\".", "Error !!!", true}};
    const size_t stop = text.find('\xFF');
    if (stop != std::string::npos)
        text.resize(stop);
    lines_ = SplitString(text, '\n');
    for (const std::string& line : lines_)
        names_.push_back(SplitString(line, ',')[0]);
    return {};
}

PickerEnd LanguageSelection::Ok(int selectedIndex) {
    if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= lines_.size())
        return PickerEnd::Open;
    chosenLine_ = lines_[static_cast<size_t>(selectedIndex)];
    return PickerEnd::Ok;
}

bool ApplyLanguageChoice(const std::string& chosenLine, std::string& archiveFileName) {
    std::vector<std::string> fields = SplitString(chosenLine, ',');
    for (std::string& field : fields)
        field = cs::TrimLineEnd(field);
    fields.resize(std::max<size_t>(fields.size(), 4));
    ISettings& settings = Platform().Settings();
    if (!fields[2].empty())
        (void)settings.WriteProfileString("FontName", fields[2]);
    if (!fields[3].empty())
        (void)settings.WriteProfileString("FontSize", fields[3]);
    if (fields[1].empty())
        return false;
    archiveFileName = fields[1];
    return true;
}

bool OpenLanguageArchive(const std::string& programFolder, const std::string& archiveFileName,
                         std::string* error) {
    // Language lists written for Windows may separate folders with backslashes.
    const std::string relative = cs::ReplaceAll(archiveFileName, "\\", "/");
    const bool opened = DataArchive::Instance().Open(cs::JoinPath(programFolder, relative), error);
    (void)Platform().Settings().WriteProfileString("DataFile1", archiveFileName);
    return opened;
}
