#pragma once
// A worksheet document without any window toolkit: how a worksheet comes into being (new from the
// catalogue, open from a file), is saved, and is copied into a new window; its title and modified flag.

#include "calculation/WorksheetCalculation.h"
#include "lookups/Catalogue.h"
#include "platform/ProgramFolders.h"

#include <functional>
#include <memory>
#include <string>

class ApplicationPicker;
enum class PickerEnd;

enum class DocumentResult {
    Ok,
    Cancelled,           // the picker was cancelled
    CatalogueMissing,    // neither catalogue file is in the data archive
    ApplicationNotFound, // no complete catalogue line matches; a message was shown
    CannotRead,          // the worksheet file cannot be read
    CannotWrite,         // the worksheet file cannot be written
    NeedsFileName,       // Save without a file name: the caller runs Save As
};

class Worksheet {
public:
    static constexpr const char* kExtension = ".tav";

    explicit Worksheet(cs::ProgramFolders folders);

    // New worksheet from the model picker: reads the unit suffix setting "Unit" (default "- British"),
    // runs the picker, writes the suffix back, then builds the chosen application.
    DocumentResult New(const std::function<PickerEnd(ApplicationPicker&)>& runPicker);
    // New worksheet for a picker result (an application name with its unit suffix).
    DocumentResult NewFromPickerResult(const std::string& pickerResult);
    // Opens a worksheet file.
    DocumentResult Open(const std::string& path);
    // Save: writes to the worksheet's file when it is modified and has a file name; NeedsFileName when
    // it has none; an unmodified worksheet also asks for a name (as Save As). A written worksheet is no
    // longer modified.
    DocumentResult Save();
    // Save As to path (".tav" appended to a name without extension).
    DocumentResult SaveAs(const std::string& path);
    // New Window: a second document with a copy of this one's values, titled "Copy Of: " + title.
    std::unique_ptr<Worksheet> NewWindow() const;

    WorksheetCalculation& View() { return *view_; }
    const WorksheetCalculation& View() const { return *view_; }
    const std::string& ModelTitle() const { return modelTitle_; }
    const std::string& ModelKey() const { return modelKey_; }
    const CatalogueLine& Line() const { return line_; }
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& PathName() const { return pathName_; }
    bool IsModified() const { return modified_; }
    // Why the last Save or Save As could not write (empty when it could or the reason is unknown).
    const std::string& LastError() const { return lastError_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    // Layout inputs for the screen builder.
    ScreenBuildOptions buildOptions;

    // The running number of untitled worksheets ("Sheet1", "Sheet2", ...), for tests.
    static void ResetUntitledCounter();

private:
    DocumentResult Build(const CatalogueLine& line, const std::vector<std::string>* values);

    cs::ProgramFolders folders_;
    std::unique_ptr<WorksheetCalculation> view_;
    std::string modelTitle_;
    std::string modelKey_;
    CatalogueLine line_;
    std::string title_;
    std::string pathName_;
    bool modified_ = false;
    std::string lastError_;
};

// The path with ".tav" appended when its file name has no extension.
std::string WithWorksheetExtension(const std::string& path);
