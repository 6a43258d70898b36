#include "lookups/CompressorSelection.h"

#include "definitions/Catalogue.h"
#include "platform/Platform.h"
#include "text/StringUtil.h"

#include <algorithm>

namespace {

constexpr size_t kMinFields = 8;
// Field 5 (the model) is the item text; fields 1, 2, 3, 4, 6, 7 fill the further columns.
constexpr size_t kShownFields[] = {5, 1, 2, 3, 4, 6, 7};

bool StrictlyInRange(double value, int low, int high) {
    if (low == -1 || high == -1)
        return true;
    return low < value && value < high;
}

bool TextFilter(const std::string& field, const std::string& wanted) {
    return wanted == CompressorSelection::kAll || cs::EqualsNoCase(field, wanted);
}

} // namespace

bool CompressorLineMatches(const std::vector<std::string>& fields, const CompressorSearchCriteria& criteria) {
    if (fields.size() < kMinFields)
        return false;
    if (!StrictlyInRange(CAtof(fields[2]), criteria.btuMin, criteria.btuMax))
        return false;
    if (!StrictlyInRange(CAtof(fields[3]), criteria.powerMin, criteria.powerMax))
        return false;
    if (!TextFilter(fields[1], criteria.make))
        return false;
    if (!TextFilter(fields[6], criteria.refrigerant))
        return false;
    if (!criteria.model.empty() && !cs::EqualsNoCase(fields[5], criteria.model))
        return false;
    if (criteria.operatingTemp != CompressorSelection::kAll) {
        const std::string wanted =
            criteria.operatingTemp == CompressorSelection::kNone ? std::string() : criteria.operatingTemp;
        if (!cs::EqualsNoCase(fields[7], wanted))
            return false;
    }
    return true;
}

int CompressorBoundFromText(const std::string& text) {
    return text.empty() ? -1 : CAtoi(text);
}

const std::vector<std::string>& CompressorSelection::OperatingTempEntries() {
    static const std::vector<std::string> entries = {"All", "High", "Low", "Med", "None"};
    return entries;
}

const std::vector<std::string>& CompressorSelection::MakeEntries() {
    static const std::vector<std::string> entries = {
        "All",         "Bristol", "Copeland",        "ROTOREX", "TECUMSHE", "MANEUROP",
        "PANASONIC",   "TRANE",   "TRANE CLIMATUFF", "Carlyle", "Century",  "Copelaweld",
        "Copelametic", "Siam",    "ROTOREX"};
    return entries;
}

const std::vector<std::string>& CompressorSelection::RefrigerantEntries() {
    static const std::vector<std::string> entries = {"All",    "R-22",  "R-12",   "R-134a",    "R-407C",
                                                     "R-410A", "R-502", "R-404A", "R-404a/507"};
    return entries;
}

const std::vector<std::string>& CompressorSelection::ColumnHeaders() {
    static const std::vector<std::string> headers = {"Comp Model", "Company", "Arst BTUH", "Watts",
                                                     "Shell",      "REF",     "APPLIC"};
    return headers;
}

void CompressorSelection::Initialise() {
    refrigerantText = kAll;
    makeText = kAll;
    operatingTempText = kAll;
    rows_.clear();
    listVisible_ = false;
    sortColumn_ = -1;
    sortAscending_ = true;
}

CompressorSearchCriteria CompressorSelection::Criteria() const {
    CompressorSearchCriteria criteria;
    criteria.refrigerant = refrigerantText;
    criteria.make = makeText;
    criteria.operatingTemp = operatingTempText;
    criteria.model = modelText;
    criteria.btuMin = CompressorBoundFromText(btuMinText);
    criteria.btuMax = CompressorBoundFromText(btuMaxText);
    criteria.powerMin = CompressorBoundFromText(powerMinText);
    criteria.powerMax = CompressorBoundFromText(powerMaxText);
    return criteria;
}

std::vector<UserMessage> CompressorSelection::Search() {
    rows_.clear();
    const CompressorSearchCriteria criteria = Criteria();
    std::vector<UserMessage> told;
    if (criteria.btuMax < criteria.btuMin)
        told.push_back({kBtuRangeMessage, kRangeCaption});
    if (criteria.powerMax < criteria.powerMin)
        told.push_back({kPowerRangeMessage, kRangeCaption});

    std::string text;
    if (ReadCatalogueText(compressorFileName, text)) {
        for (const std::string& line : SplitString(text, '\n')) {
            const std::vector<std::string> fields = SplitString(line, ',');
            if (!CompressorLineMatches(fields, criteria))
                continue;
            CompressorRow row;
            row.identifier = CAtoi(fields[0]);
            for (size_t field : kShownFields)
                row.cells.push_back(fields[field]);
            rows_.push_back(std::move(row));
        }
    }
    SortRows();
    listVisible_ = true;
    if (rows_.empty())
        told.push_back({kNoRowsMessage, ""});
    return told;
}

PickerEnd CompressorSelection::OnActivate(int hotRow) {
    if (hotRow < 0 || static_cast<size_t>(hotRow) >= rows_.size())
        return PickerEnd::Open;
    result_ = rows_[static_cast<size_t>(hotRow)].identifier;
    return PickerEnd::Ok;
}

PickerEnd CompressorSelection::OnHeaderClick(int column) {
    if (column < 0 || static_cast<size_t>(column) >= ColumnHeaders().size())
        return PickerEnd::Open;
    sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
    sortColumn_ = column;
    SortRows();
    return PickerEnd::Open;
}

void CompressorSelection::SortRows() {
    if (sortColumn_ < 0)
        return;
    const size_t column = static_cast<size_t>(sortColumn_);
    const bool numeric = column == kCapacityColumn || column == kPowerColumn;
    auto key = [column](const CompressorRow& row) -> const std::string& { return row.cells[column]; };
    auto less = [&](const CompressorRow& a, const CompressorRow& b) {
        if (numeric)
            return CAtof(key(a)) < CAtof(key(b));
        return cs::ToLowerAscii(key(a)) < cs::ToLowerAscii(key(b));
    };
    // Stable, so rows that compare equal keep the table's order in both directions.
    if (sortAscending_)
        std::stable_sort(rows_.begin(), rows_.end(), less);
    else
        std::stable_sort(rows_.begin(), rows_.end(),
                         [&](const auto& a, const auto& b) { return less(b, a); });
}
