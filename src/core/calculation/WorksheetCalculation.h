#pragma once
// A worksheet's view without any window toolkit: the built screens, the catalogue settings, the results
// table, the shown screen, and the commands that work on them (Calculate, screen navigation). The
// desktop program shows it; the command-line tool drives it directly.

#include "calculation/CircuitResults.h"
#include "calculation/Circuitry.h"
#include "calculation/EngineOutputParser.h"
#include "calculation/FieldSnapshot.h"
#include "calculation/ProgramOptions.h"
#include "calculation/ProjectData.h"
#include "calculation/ResultsTable.h"
#include "definitions/Catalogue.h"
#include "definitions/ScreenBuilder.h"
#include "platform/Process.h"
#include "platform/ProgramFolders.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ScreenSet;

enum class CalculateOutcome {
    ResultsShown,     // results are in the results table
    InputNotWritable, // the engine input file could not be created; nothing else happened
    StoppedByScript,  // a field's script stopped the calculation (it showed its message)
    EngineFailed,     // the engine did not start, failed, crashed or was stopped; its output was not read
    InputRefused,     // a value would have changed the engine input's layout (message names it)
    FolderBusy,       // another calculation kept the working folder for the whole wait (message says so)
    NoResults,        // the output parser returned a code other than 0 (see parserCode)
};

struct CalculateResult {
    CalculateOutcome outcome = CalculateOutcome::NoResults;
    int parserCode = -1;
    cs::EngineRunOutcome engine;
    std::string engineError; // why the engine could not be started
    std::string message;     // why there are no results (empty when nothing says why), also in told
    // Results are shown, but the engine marked values it could not reach: those are undefined, and the
    // run is no success (told says why).
    bool engineMarkedError = false;
    // Everything the run has to tell the user, in order: the front end shows it when the run is over
    // (ShowMessages). A field's script that stops the run has shown its own message.
    std::vector<UserMessage> told;
};

// One calculation between writing its engine input and reading its output: what the output is read
// against (the options file, the model caption and the fields as they were for this input).
struct PreparedCalculation {
    CalculateResult result;
    std::string optionsFile;
    std::string caption;
    FieldSnapshot fields;
    std::string inputs; // the view's InputsFingerprint for this input
    // The circuitry written into this input (none: equal circuits); its results per circuit must
    // come back with the coil's.
    std::optional<cs::Circuitry> circuitry;
    bool prepared = false; // the input is written and the engine is to run
};

class WorksheetCalculation {
public:
    explicit WorksheetCalculation(cs::ProgramFolders folders);
    ~WorksheetCalculation();
    WorksheetCalculation(const WorksheetCalculation&) = delete;
    WorksheetCalculation& operator=(const WorksheetCalculation&) = delete;

    // Builds the screens for a catalogue line; values is empty for a new worksheet (defaults) or the
    // values of a worksheet file (given to the fields in order).
    void Build(const CatalogueLine& line, const std::vector<std::string>* worksheetValues,
               const ScreenBuildOptions& options = {});

    [[nodiscard]] bool IsBuilt() const { return screens_ != nullptr; }
    ScreenSet* GetScreenSet() const;
    BuiltScreens* Screens() const { return screens_.get(); }
    const CatalogueLine& Line() const { return line_; }
    ResultsTable& Results() { return results_; }
    const cs::ProgramFolders& Folders() const { return folders_; }

    // Screens.
    int ScreenCount() const;
    int CurrentScreen() const;
    bool ShowScreen(int index);
    // Next and previous screen, wrapping from the last to the first and back; false (nothing changes)
    // with fewer than two screens. The first field on the new screen at position 0 gets the focus.
    bool NextScreen();
    bool PreviousScreen();

    // The Calculate command. Shows nothing itself: the result's told is for the caller to show.
    CalculateResult Calculate();
    // What Calculate hands the engine, on disk as it is: the coil fields' translations and every
    // field's check run first. False when a script stopped the calculation (it showed its message), or
    // when a value would change the input's layout: refusal, when given, then says which.
    [[nodiscard]] bool EngineInputBytes(std::string& bytes, std::string* refusal = nullptr);

    // True when results are shown and an input has changed since they were calculated: the results no
    // longer belong to the inputs, and nothing may show or export them as if they did.
    [[nodiscard]] bool ResultsOutOfDate() const;
    // Every field's text and value in calculation units, as one text to compare.
    std::string InputsFingerprint() const;

    // Calculate in two halves around the engine run, for runs whose engines run elsewhere or side by
    // side. PrepareCalculation clears the results, writes the engine input into folder (the working
    // folder for Calculate) and returns true when the engine is to run. FinishCalculation reads the
    // output from folder and shows the results, or gives in the result's told what explains their
    // absence.
    [[nodiscard]] bool PrepareCalculation(const std::string& folder, PreparedCalculation& run);
    void FinishCalculation(const std::string& folder, PreparedCalculation& run);

    // Paths of the engine files in the working folder.
    std::string EngineInputPath() const;
    std::string EngineOutputPath() const;

    // What the engine run shows (a progress bar); none by default.
    cs::IEngineProgress* progress = nullptr;
    // Engine wait settings (tests shorten the slices).
    cs::EngineRunSettings engineSettings;
    // Called when a calculation marks the document modified.
    std::function<void()> onModified;
    // The width of the window the results caption is centred in, and the bottom of the results area.
    int viewWidth = 1000;
    int viewBottom = 2000;
    // The project data of this view's reports, kept from one report to the next.
    ProjectData projectData;

private:
    void ShowResults(ResultLines& lines, const std::string& caption, const std::string& inputs);
    // Marks the results beyond a maximum the user set.
    void NoteValuesBeyondLimits();
    // The results caption of a run: as prepared, or with what a design found in place of the inputs.
    std::string DesignedCaption(const PreparedCalculation& run, const EngineValues& values);
    // The results per circuit of a run with a circuitry, checked against it (false with why).
    static bool ReadCircuitsOfRun(const EngineOutputRequest& request, const PreparedCalculation& run,
                                  cs::CircuitTable& table, std::string& why);

    cs::ProgramFolders folders_;
    CatalogueLine line_;
    std::unique_ptr<BuiltScreens> screens_;
    ResultsTable results_;
    std::string resultsInputs_; // InputsFingerprint when the shown results were calculated
};
