#include "lookups/CoilSelection.h"

#include "definitions/Catalogue.h"
#include "platform/Platform.h"
#include "text/StringUtil.h"

namespace {

constexpr size_t kMinFields = 6;
// Fields 1, 2, 3, 4, 6, 7, 8 fill the columns in order; field 5 is never shown.
constexpr size_t kShownFields[] = {1, 2, 3, 4, 6, 7, 8};

bool InRange(double value, double low, double high) {
    if (low == -1 || high == -1)
        return true;
    return low <= value && value <= high;
}

} // namespace

bool CoilLineMatches(const std::vector<std::string>& fields, const CoilSearchCriteria& criteria) {
    if (fields.size() < kMinFields)
        return false;
    if (!InRange(CAtof(fields[4]), criteria.depthMin, criteria.depthMax))
        return false;
    if (!InRange(CAtof(fields[3]), criteria.heightMin, criteria.heightMax))
        return false;
    if (criteria.diameter != CoilSelection::kAll && !cs::EqualsNoCase(fields[2], criteria.diameter))
        return false;
    if (criteria.makerOnly && fields[1] == fields[0])
        return false;
    return true;
}

double CoilBoundFromText(const std::string& text) {
    return text.empty() ? -1.0 : CAtof(text);
}

const std::vector<std::string>& CoilSelection::DiameterEntries() {
    static const std::vector<std::string> entries = {
        "All",    "  1/2 ", "  1/4 ", "  3/16", "  3/4 ", "  3/8 ", "  5/16", "  5/8 ", "  7/16", "  7/32",
        "  9/32", "0.072",  "0.075",  "0.078",  "0.12",   "0.189",  "0.197",  "0.256",  "0.2756", "1"};
    return entries;
}

const std::vector<std::string>& CoilSelection::ColumnHeaders() {
    static const std::vector<std::string> headers = {"Text", "O.D",         "HEIGHT", "DEPTH",
                                                     "FIN",  "WAVE HEIGHT", "NOTES"};
    return headers;
}

std::vector<UserMessage> CoilSelection::Initialise() {
    diameterText = kAll;
    rows_.clear();
    listVisible_ = false;
    const std::string setting = Platform().Settings().GetProfileString(kSettingKey, "True", 8);
    makerOnlyChecked = !setting.empty() && setting[0] == 'T';
    return Search();
}

CoilSearchCriteria CoilSelection::Criteria() const {
    CoilSearchCriteria criteria;
    criteria.diameter = diameterText;
    criteria.heightMin = CoilBoundFromText(heightMinText);
    criteria.heightMax = CoilBoundFromText(heightMaxText);
    criteria.depthMin = CoilBoundFromText(depthMinText);
    criteria.depthMax = CoilBoundFromText(depthMaxText);
    criteria.makerOnly = makerOnlyChecked;
    return criteria;
}

std::vector<UserMessage> CoilSelection::Search() {
    rows_.clear();
    const CoilSearchCriteria criteria = Criteria();
    (void)Platform().Settings().WriteProfileString(kSettingKey, makerOnlyChecked ? "True" : "False");

    std::string text;
    if (ReadCatalogueText(coilFileName, text)) {
        const std::vector<std::string> lines = SplitString(text, '\n');
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::vector<std::string> fields = SplitString(lines[i], '|');
            if (!CoilLineMatches(fields, criteria))
                continue;
            CoilTableRow row;
            row.lineNumber = static_cast<int>(i + 1);
            for (size_t field : kShownFields)
                row.cells.push_back(field < fields.size() ? fields[field] : std::string());
            rows_.push_back(std::move(row));
        }
    }
    listVisible_ = true;
    if (rows_.empty())
        return {{kNoRowsMessage, ""}};
    return {};
}

std::vector<UserMessage> CoilSelection::OnToggleMakerOnly() {
    makerOnlyChecked = !makerOnlyChecked;
    return Search();
}

void CoilSelection::StoreMakerModeDefault() {
    if (makerMode)
        (void)Platform().Settings().WriteProfileString(kSettingKey, "True");
}

PickerEnd CoilSelection::OnActivate(int hotRow) {
    if (hotRow < 0 || static_cast<size_t>(hotRow) >= rows_.size())
        return PickerEnd::Open;
    result_ = rows_[static_cast<size_t>(hotRow)].lineNumber;
    StoreMakerModeDefault();
    return PickerEnd::Ok;
}

PickerEnd CoilSelection::OnClose() {
    StoreMakerModeDefault();
    return PickerEnd::Cancel;
}
