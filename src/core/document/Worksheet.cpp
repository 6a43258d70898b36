#include "document/Worksheet.h"

#include "definitions/ScreenSet.h"
#include "document/WorksheetFile.h"
#include "lookups/ApplicationPicker.h"
#include "platform/Platform.h"
#include "text/TextFile.h"

#include <cstdio>

namespace {
int g_untitled = 0;

void ReportMissingApplication(const std::string& name) {
    Platform().Messages().ShowMessage(
        "The application \"" + name + "\" is not in the catalogue of the data archive.", "Error !!!");
}
} // namespace

void Worksheet::ResetUntitledCounter() {
    g_untitled = 0;
}

Worksheet::Worksheet(cs::ProgramFolders folders)
    : folders_(folders), view_(std::make_unique<WorksheetCalculation>(std::move(folders))) {
    view_->onModified = [this] { modified_ = true; };
}

DocumentResult Worksheet::Build(const CatalogueLine& line, const std::vector<std::string>* values) {
    line_ = line;
    modelTitle_ = line.ModelTitle();
    view_->Build(line, values, buildOptions);
    return DocumentResult::Ok;
}

DocumentResult Worksheet::New(const std::function<PickerEnd(ApplicationPicker&)>& runPicker) {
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
    switch (FindCatalogueLineForNew(pickerResult, line)) {
    case CatalogueLookup::Found:
        break;
    case CatalogueLookup::CatalogueMissing:
        return DocumentResult::CatalogueMissing;
    default:
        ReportMissingApplication(pickerResult);
        return DocumentResult::ApplicationNotFound;
    }
    Build(line, nullptr);
    title_ = modelTitle_ + "-" + std::to_string(++g_untitled);
    modelKey_.clear();
    pathName_.clear();
    modified_ = false;
    return DocumentResult::Ok;
}

DocumentResult Worksheet::Open(const std::string& path) {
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
        ReportMissingApplication(content.modelKey);
        return DocumentResult::ApplicationNotFound;
    }
    Build(line, &content.values);
    pathName_ = path;
    title_ = cs::FileNameOf(path);
    modified_ = false;
    return DocumentResult::Ok;
}

DocumentResult Worksheet::Save() {
    if (!modified_ || pathName_.empty())
        return DocumentResult::NeedsFileName;
    ScreenSet* set = view_->GetScreenSet();
    lastError_.clear();
    if (!set || !WriteWorksheet(*set, pathName_, &lastError_))
        return DocumentResult::CannotWrite;
    modified_ = false;
    return DocumentResult::Ok;
}

DocumentResult Worksheet::SaveAs(const std::string& path) {
    std::string target = WithWorksheetExtension(path);
    ScreenSet* set = view_->GetScreenSet();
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
    ScreenSet* set = view_->GetScreenSet();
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
