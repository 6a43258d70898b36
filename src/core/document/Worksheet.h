#pragma once
// A worksheet document without any window toolkit: how a worksheet comes into being (new from the
// catalogue, open from a file), is saved, and is copied into a new window; its title and modified flag.

#include "calculation/WorksheetCalculation.h"
#include "definitions/Catalogue.h"
#include "platform/ProgramFolders.h"

#include <functional>
#include <memory>
#include <string>

class ApplicationPicker;
struct WorksheetContent;
enum class PickerEnd;

enum class DocumentResult {
    Ok,
    Cancelled,           // the picker was cancelled
    CatalogueMissing,    // neither catalogue file is in the data archive
    ApplicationNotFound, // no complete catalogue line matches (Told says which)
    CannotRead,          // the worksheet file cannot be read
    CannotWrite,         // the worksheet file cannot be written
    NeedsFileName,       // Save without a file name: the caller runs Save As
};

// What opening a worksheet file found beyond its values. The worksheet opens in any case (so that it
// can be shown and mended), with every value as the file holds it.
struct WorksheetReading {
    // Why the file does not read whole: cut short inside its values, no values at all, more values
    // than fields, values that do not read as their fields. Nothing is to be calculated from it.
    std::vector<std::string> errors;
    // Saved values that the field's script would change (each kept as saved); each names the field.
    std::vector<SavedValueProblem> ruleBroken;
    // The fields after the file's last value, showing their defaults. For a file written whole by an
    // earlier version of the application (its values end just before the fields a later version
    // added, definition column 21) that is sound: notice names them and the worksheet reads whole.
    // Ending anywhere else, the file is cut short (an error).
    std::vector<int> defaultedSlots;
    std::string notice;
    // The fields whose values are wrong or missing, for a front end to mark.
    std::vector<int> markedSlots;
    // The values line itself is wrong (cut short, missing, too long), not only some values in it.
    bool cutShort = false;

    [[nodiscard]] bool ReadsWhole() const { return errors.empty(); }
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
    // New worksheet for the application whose catalogue title is exactly title.
    DocumentResult NewFromTitle(const std::string& title);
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

    // The worksheet's screens, fields, calculation and results (the desktop's WorksheetView shows them).
    WorksheetCalculation& Calculation() { return *calculation_; }
    const WorksheetCalculation& Calculation() const { return *calculation_; }
    const std::string& ModelTitle() const { return modelTitle_; }
    const std::string& ModelKey() const { return modelKey_; }
    const CatalogueLine& Line() const { return line_; }
    const std::string& Title() const { return title_; }
    // The members of the data archive this worksheet's application needs that the archive lacks: its
    // screen definitions, list files and conversion formulas, and with forCalculation
    // also the program options file that reads the engine's results. Without them the screens are
    // empty or the values wrong, so nothing is to be built or calculated.
    std::vector<std::string> MissingMembers(bool forCalculation) const;
    // What the last Open found (empty for a new worksheet).
    const WorksheetReading& Reading() const { return reading_; }
    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& PathName() const { return pathName_; }
    bool IsModified() const { return modified_; }
    // Why the last Save or Save As could not write (empty when it could or the reason is unknown).
    const std::string& LastError() const { return lastError_; }
    // What the last New, Open or NewWindow has to tell the user (an application missing from the
    // catalogue, a missing screen definition file), for the front end to show.
    const std::vector<UserMessage>& Told() const { return told_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    // Layout inputs for the screen builder.
    ScreenBuildOptions buildOptions;

    // The running number of untitled worksheets ("Sheet1", "Sheet2", ...), for tests.
    static void ResetUntitledCounter();

private:
    DocumentResult Build(const CatalogueLine& line, const std::vector<std::string>* values);
    DocumentResult NewFromLine(const std::string& asked, CatalogueLookup found, const CatalogueLine& line);
    // Fills reading_ from what the file held and what the fields made of it.
    void ReadValues(const WorksheetContent& content);

    cs::ProgramFolders folders_;
    std::unique_ptr<WorksheetCalculation> calculation_;
    std::string modelTitle_;
    std::string modelKey_;
    CatalogueLine line_;
    std::string title_;
    std::string pathName_;
    bool modified_ = false;
    std::string lastError_;
    std::vector<UserMessage> told_;
    WorksheetReading reading_;
};

// The path with ".tav" appended when its file name has no extension.
std::string WithWorksheetExtension(const std::string& path);
