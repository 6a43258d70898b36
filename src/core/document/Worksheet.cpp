#include "document/Worksheet.h"

#include "archive/ProgramTexts.h"

#include "archive/DataArchive.h"
#include "definitions/Field.h"
#include "definitions/FieldEntry.h"
#include "definitions/ScreenSet.h"
#include "document/WorksheetFile.h"
#include "lookups/ApplicationPicker.h"
#include "platform/Platform.h"
#include "scripting/FormulaTable.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cstdio>

namespace {
int g_untitled = 0;

// How many values the worksheets of earlier versions of the application hold: for each version that
// added fields (definition column 21), the fields before the first of them, provided every field after
// that one was added later too (a version's worksheet lacks exactly the fields added since).
std::vector<size_t> EarlierValueCounts(ScreenSet& set, const std::vector<int>& slots) {
    std::vector<size_t> counts;
    std::vector<std::string> versions;
    for (size_t k = 0; k < slots.size(); ++k) {
        const std::string& version = set.FieldAt(slots[k])->AddedIn();
        if (version.empty() || std::find(versions.begin(), versions.end(), version) != versions.end())
            continue;
        versions.push_back(version);
        const bool allLater = std::all_of(slots.begin() + static_cast<std::ptrdiff_t>(k), slots.end(),
                                          [&set](int slot) { return !set.FieldAt(slot)->AddedIn().empty(); });
        if (allLater)
            counts.push_back(k);
    }
    return counts;
}

UserMessage MissingApplication(const std::string& name) {
    return {"The application \"" + name + "\" is not in the catalogue of the data archive.", "Error !!!"};
}
} // namespace

void Worksheet::ResetUntitledCounter() {
    g_untitled = 0;
}

Worksheet::Worksheet(cs::ProgramFolders folders)
    : folders_(folders), calculation_(std::make_unique<WorksheetCalculation>(std::move(folders))) {
    calculation_->onModified = [this] { modified_ = true; };
}

DocumentResult Worksheet::Build(const CatalogueLine& line, const std::vector<std::string>* values) {
    line_ = line;
    modelTitle_ = line.ModelTitle();
    calculation_->Build(line, values, buildOptions);
    if (const ScreenSet* set = calculation_->GetScreenSet())
        told_.insert(told_.end(), set->Told().begin(), set->Told().end());
    return DocumentResult::Ok;
}

DocumentResult Worksheet::New(const std::function<PickerEnd(ApplicationPicker&)>& runPicker) {
    told_.clear();
    ISettings& settings = Platform().Settings();
    ApplicationPicker picker;
    picker.unitSuffix = settings.GetProfileString("Unit", kBritishSuffix, 81);
    if (runPicker(picker) != PickerEnd::Ok)
        return DocumentResult::Cancelled;
    (void)settings.WriteProfileString("Unit", picker.unitSuffix);
    return NewFromPickerResult(picker.Result());
}

DocumentResult Worksheet::NewFromPickerResult(const std::string& pickerResult) {
    CatalogueLine line;
    return NewFromLine(pickerResult, FindCatalogueLineForNew(pickerResult, line), line);
}

DocumentResult Worksheet::NewFromTitle(const std::string& title) {
    CatalogueLine line;
    return NewFromLine(title, FindCatalogueLineByTitle(title, line), line);
}

DocumentResult Worksheet::NewFromLine(const std::string& asked, CatalogueLookup found,
                                      const CatalogueLine& line) {
    told_.clear();
    switch (found) {
    case CatalogueLookup::Found:
        break;
    case CatalogueLookup::CatalogueMissing:
        return DocumentResult::CatalogueMissing;
    default:
        told_.push_back(MissingApplication(asked));
        return DocumentResult::ApplicationNotFound;
    }
    Build(line, nullptr);
    reading_ = {};
    title_ = modelTitle_ + "-" + std::to_string(++g_untitled);
    modelKey_.clear();
    pathName_.clear();
    modified_ = false;
    return DocumentResult::Ok;
}

DocumentResult Worksheet::Open(const std::string& path) {
    told_.clear();
    WorksheetContent content;
    if (!ReadWorksheet(path, content))
        return DocumentResult::CannotRead;
    modelKey_ = content.modelKey;
    CatalogueLine line;
    switch (FindCatalogueLineByTitle(content.modelKey, line)) {
    case CatalogueLookup::Found:
        break;
    case CatalogueLookup::CatalogueMissing:
        return DocumentResult::CatalogueMissing;
    default:
        told_.push_back(MissingApplication(content.modelKey));
        return DocumentResult::ApplicationNotFound;
    }
    Build(line, &content.values);
    ReadValues(content);
    pathName_ = path;
    title_ = cs::FileNameOf(path);
    modified_ = false;
    return DocumentResult::Ok;
}

void Worksheet::ReadValues(const WorksheetContent& content) {
    reading_ = {};
    ScreenSet* set = calculation_->GetScreenSet();
    BuiltScreens* built = calculation_->Screens();
    if (!set || !built)
        return;
    std::vector<int> slots;
    for (int slot = 0; slot < set->FieldCount(); ++slot)
        if (set->FieldAt(slot))
            slots.push_back(slot);
    auto name = [set](int slot) { return cs::FieldName(*set->FieldAt(slot)); };
    const size_t count = content.values.size();
    if (count == 0) {
        reading_.errors.push_back(cs::ProgramText("the worksheet holds no values, only its title line"));
        reading_.markedSlots = slots;
        reading_.cutShort = true;
        return;
    }
    reading_.cutShort = count > slots.size() || !content.complete;
    if (count > slots.size())
        reading_.errors.push_back(cs::ProgramTextWith(
            "the worksheet holds {1} values for {2} fields: it belongs to another application",
            {std::to_string(count), std::to_string(slots.size())}));
    if (!content.complete) {
        // Every value ends with a comma: the last one, without it, may be cut anywhere.
        const size_t last = std::min(count, slots.size()) - 1;
        std::string text = cs::ProgramTextWith("the worksheet is cut short inside the value of {1} (\"{2}\")",
                                               {name(slots[last]), content.values[last]});
        if (slots.size() > count)
            text += cs::ProgramTextWith("; {1} later fields have no value",
                                        {std::to_string(slots.size() - count)});
        reading_.errors.push_back(text);
        for (size_t k = last; k < slots.size(); ++k)
            reading_.markedSlots.push_back(slots[k]);
    } else if (count < slots.size()) {
        std::string names;
        for (size_t k = count; k < slots.size(); ++k) {
            reading_.defaultedSlots.push_back(slots[k]);
            names += (k == count              ? ""
                      : k + 1 == slots.size() ? " " + cs::ProgramText("and") + " "
                                              : ", ") +
                     name(slots[k]);
        }
        const bool several = slots.size() - count > 1;
        const std::vector<size_t> earlier = EarlierValueCounts(*set, slots);
        if (std::find(earlier.begin(), earlier.end(), count) != earlier.end()) {
            // Written whole by an earlier version of the application: the fields it added since then
            // take their defaults, which are what that version calculated with.
            reading_.notice =
                cs::ProgramTextWith(several ? "the worksheet was saved before the application had {1}: "
                                              "they show their default values"
                                            : "the worksheet was saved before the application had {1}: "
                                              "it shows its default value",
                                    {names});
        } else {
            // Cut right after a comma: the values shown for the missing fields are defaults nobody
            // gave, so nothing is calculated from it until the user has set them (a value set saves
            // the worksheet whole).
            reading_.errors.push_back(cs::ProgramTextWith(
                several
                    ? "the worksheet holds no value for {1} (it is cut short): they show their default "
                      "values, which nobody gave"
                    : "the worksheet holds no value for {1} (it is cut short): it shows its default value, "
                      "which nobody gave",
                {names}));
            reading_.markedSlots.insert(reading_.markedSlots.end(), reading_.defaultedSlots.begin(),
                                        reading_.defaultedSlots.end());
        }
    }
    for (const SavedValueProblem& problem : built->savedValueProblems) {
        if (problem.ruleBroken) {
            reading_.ruleBroken.push_back(problem);
        } else if (content.complete ||
                   problem.slot != slots[std::min(count, slots.size()) - 1]) { // a cut value is told above
            reading_.errors.push_back(problem.message);
        }
        reading_.markedSlots.push_back(problem.slot);
    }
    std::sort(reading_.markedSlots.begin(), reading_.markedSlots.end());
    reading_.markedSlots.erase(std::unique(reading_.markedSlots.begin(), reading_.markedSlots.end()),
                               reading_.markedSlots.end());
}

std::vector<std::string> Worksheet::MissingMembers(bool forCalculation) const {
    // A default values file is optional: without it the definitions' own values stand.
    std::vector<std::string> names{line_.ScreenDefinitionFile()};
    if (ScreenSet* set = calculation_->GetScreenSet()) {
        for (int slot = 0; slot < set->FieldCount(); ++slot) {
            const Field* field = set->FieldAt(slot);
            if (!field)
                continue;
            const Field* list = field->ComboPart() ? field->ComboPart() : field;
            if (list->Combo() && !list->LookupData().empty())
                names.push_back(list->LookupData());
            if (field->ConversionIndex() != -1)
                names.push_back(FormulaTable::kFileName);
        }
        if (forCalculation)
            names.push_back(set->OptionsFileName());
    }
    std::vector<std::string> missing;
    DataArchive& archive = DataArchive::Instance();
    for (const std::string& name : names)
        if ((name.empty() || !archive.Contains(name)) &&
            std::find(missing.begin(), missing.end(), name) == missing.end())
            missing.push_back(name);
    return missing;
}

DocumentResult Worksheet::Save() {
    if (!modified_ || pathName_.empty())
        return DocumentResult::NeedsFileName;
    ScreenSet* set = calculation_->GetScreenSet();
    lastError_.clear();
    if (!set || !WriteWorksheet(*set, pathName_, &lastError_))
        return DocumentResult::CannotWrite;
    modified_ = false;
    return DocumentResult::Ok;
}

DocumentResult Worksheet::SaveAs(const std::string& path) {
    std::string target = WithWorksheetExtension(path);
    ScreenSet* set = calculation_->GetScreenSet();
    lastError_.clear();
    if (!set || !WriteWorksheet(*set, target, &lastError_))
        return DocumentResult::CannotWrite;
    pathName_ = target;
    title_ = cs::FileNameOf(target);
    modified_ = false;
    return DocumentResult::Ok;
}

std::unique_ptr<Worksheet> Worksheet::NewWindow() const {
    auto copy = std::make_unique<Worksheet>(folders_);
    copy->buildOptions = buildOptions;
    ScreenSet* set = calculation_->GetScreenSet();
    if (!set)
        return copy;
    // The copy goes through a worksheet file, exactly as a saved and reopened worksheet would.
    std::string temp;
    if (!cs::CreatePrivateFile(folders_.working + "/temp-XXXXXX.mrt", 4, temp))
        return copy;
    if (WriteWorksheet(*set, temp) && copy->Open(temp) == DocumentResult::Ok) {
        copy->pathName_.clear();
        copy->title_ = "Copy Of: " + title_;
    }
    std::remove(temp.c_str());
    return copy;
}

std::string WithWorksheetExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + Worksheet::kExtension;
    return path;
}
