#include "calculation/WorksheetCalculation.h"

#include "archive/ArchiveReader.h"
#include "archive/ProgramTexts.h"
#include "calculation/EngineInput.h"
#include "calculation/EngineMessages.h"
#include "calculation/EngineOutputParser.h"
#include "calculation/WorksheetCircuitry.h"
#include "controls/ScreenPage.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "platform/FolderLock.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "scripting/FormulaTable.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

WorksheetCalculation::WorksheetCalculation(cs::ProgramFolders folders) : folders_(std::move(folders)) {}

WorksheetCalculation::~WorksheetCalculation() = default;

void WorksheetCalculation::Build(const CatalogueLine& line, const std::vector<std::string>* worksheetValues,
                                 const ScreenBuildOptions& options) {
    line_ = line;
    results_.Clear();
    screens_ = BuildScreens(line.Text(), std::string(), options, worksheetValues);
}

ScreenSet* WorksheetCalculation::GetScreenSet() const {
    return screens_ ? screens_->screenSet.get() : nullptr;
}

int WorksheetCalculation::ScreenCount() const {
    return GetScreenSet() ? GetScreenSet()->ScreenCount() : 0;
}

int WorksheetCalculation::CurrentScreen() const {
    return screens_ ? screens_->shownScreen : 0;
}

bool WorksheetCalculation::ShowScreen(int index) {
    return screens_ && screens_->ShowScreen(index);
}

namespace {

void FocusFirstFieldAtTop(ScreenSet& set, int screen) {
    ScreenPage* window = set.PageAt(screen);
    for (int slot = 0; slot < set.FieldCount(); ++slot) {
        Field* field = set.FieldAt(slot);
        if (field && field->Screen() == window && field->Position() == 0) {
            field->Focus();
            return;
        }
    }
}

} // namespace

bool WorksheetCalculation::NextScreen() {
    if (!screens_ || ScreenCount() < 2 ||
        !ShowScreen(CurrentScreen() >= ScreenCount() - 1 ? 0 : CurrentScreen() + 1))
        return false;
    FocusFirstFieldAtTop(*GetScreenSet(), CurrentScreen());
    return true;
}

bool WorksheetCalculation::PreviousScreen() {
    if (!screens_ || ScreenCount() < 2 ||
        !ShowScreen(CurrentScreen() <= 0 ? ScreenCount() - 1 : CurrentScreen() - 1))
        return false;
    FocusFirstFieldAtTop(*GetScreenSet(), CurrentScreen());
    return true;
}

// The engine's files are named by the data archive; only names inside the working folder are used.
std::string WorksheetCalculation::EngineInputPath() const {
    const std::string& name = line_.EngineInputFile();
    return cs::IsPlainFileName(name) ? cs::JoinPath(folders_.working, name) : std::string();
}

std::string WorksheetCalculation::EngineOutputPath() const {
    const std::string& name = line_.EngineOutputFile();
    return cs::IsPlainFileName(name) ? cs::JoinPath(folders_.working, name) : std::string();
}

namespace {

bool FileExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// Removes a file left by an earlier run; false when it is still there afterwards.
bool RemoveEarlierFile(const std::string& path) {
    (void)std::remove(path.c_str());
    return !FileExists(path);
}

std::string SignalName(int signal) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    if (const char* name = sigabbrev_np(signal))
        return ", SIG" + std::string(name);
#endif
    return std::string();
}

// Why the engine found no coil: it ends such an output with its reason, a few lines after a blank line
// (the echo of the input comes before). Empty when the output has no such closing paragraph.
std::string EngineReason(const std::string& outputPath, bool metric) {
    constexpr size_t kMostBytes = 64 * 1024;
    constexpr size_t kMostLines = 4;
    std::string text;
    bool truncated = false;
    if (!cs::ReadFileBytes(outputPath, kMostBytes, text, &truncated) || truncated)
        return {};
    std::vector<std::string> lines; // the last paragraph, when a blank line comes before it
    bool blankBefore = false;
    bool afterBlank = false;
    for (const std::string& line : SplitString(text, '\n')) {
        std::string trimmed = cs::Trim(line);
        if (trimmed.empty()) {
            blankBefore = true;
            continue;
        }
        if (blankBefore) {
            lines.clear();
            afterBlank = true;
        }
        blankBefore = false;
        lines.push_back(std::move(trimmed));
    }
    if (!afterBlank)
        return {};
    if (lines.empty() || lines.size() > kMostLines)
        return {};
    std::string reason;
    for (const std::string& line : lines)
        reason += "\n" + cs::LocalizeEngineMessage(line, metric);
    return reason;
}

// The run ends without results: outcome, and why, told to the user.
void Fail(CalculateResult& result, CalculateOutcome outcome, const std::string& message,
          const std::string& caption) {
    result.outcome = outcome;
    result.message = message;
    result.told.push_back({message, caption});
}

// What the user is told when the engine gave nothing that may be read.
std::string EngineFailureMessage(const cs::EngineRunOutcome& engine, const std::string& startError,
                                 const cs::EngineRunSettings& settings) {
    const std::string none = "\nNo results were read.";
    switch (engine.result) {
    case cs::EngineRunResult::NotStarted:
        return "The calculation engine could not be started:\n" + startError + none;
    case cs::EngineRunResult::Failed:
        return "The calculation engine failed (exit status " + std::to_string(engine.detail) + ")." + none;
    case cs::EngineRunResult::Crashed:
        return "The calculation engine crashed (signal " + std::to_string(engine.detail) +
               SignalName(engine.detail) + ")." + none;
    case cs::EngineRunResult::Terminated: {
        const int milliseconds = 2 * cs::EngineRunSettings::kBarHigh / cs::EngineRunSettings::kBarStep *
                                 settings.sliceMilliseconds;
        std::string seconds = std::to_string(milliseconds / 1000);
        if (milliseconds % 1000 != 0) { // a shortened slice: "1.6"
            std::string fraction = std::to_string(1000 + milliseconds % 1000).substr(1);
            seconds += "." + fraction.substr(0, fraction.find_last_not_of('0') + 1);
        }
        return "The calculation engine did not finish within " + seconds + " seconds and was stopped." + none;
    }
    case cs::EngineRunResult::Ended:
        break;
    }
    return std::string();
}

} // namespace

CalculateResult WorksheetCalculation::Calculate() {
    PreparedCalculation run;
    // The engine's files have fixed names: calculations sharing the working folder take turns.
    cs::FolderLock turn(folders_.working);
    if (turn.Busy()) {
        if (onModified)
            onModified();
        results_.Clear();
        Fail(run.result, CalculateOutcome::FolderBusy, turn.BusyMessage(), "Error");
        return run.result;
    }
    if (PrepareCalculation(folders_.working, run)) {
        std::string program;
        if (cs::ResolveEngineProgram(folders_.program, line_.EngineProgram(), program,
                                     run.result.engineError))
            (void)cs::RunEngineProcess(program, folders_.working, progress, &run.result.engineError,
                                       engineSettings, &run.result.engine);
    }
    FinishCalculation(folders_.working, run);
    return run.result;
}

bool WorksheetCalculation::PrepareCalculation(const std::string& folder, PreparedCalculation& run) {
    CalculateResult& result = run.result;
    result = {};
    run.prepared = false;
    if (onModified)
        onModified();
    results_.Clear();
    ScreenSet* set = GetScreenSet();
    if (!set) {
        result.outcome = CalculateOutcome::InputNotWritable;
        return false;
    }
    auto fail = [&](CalculateOutcome outcome, const std::string& message, const char* caption) {
        Fail(result, outcome, message, caption);
        return false;
    };

    // Whatever an earlier run left goes first, so that no path can read it as this run's output.
    const std::string outputPath = cs::JoinPath(folder, line_.EngineOutputFile());
    if (line_.EngineOutputFile().empty() || !RemoveEarlierFile(outputPath))
        return fail(CalculateOutcome::EngineFailed,
                    "The output file of an earlier calculation cannot be removed:\n" + outputPath +
                        "\nNo results were read.",
                    "Error");

    // The input file is created (emptied) before the checks, as a stopped calculation leaves it empty.
    const std::string inputPath = cs::JoinPath(folder, line_.EngineInputFile());
    std::FILE* input = nullptr;
    if (!line_.EngineInputFile().empty() && RemoveEarlierFile(inputPath))
        input = std::fopen(inputPath.c_str(), "wb");
    if (!input)
        return fail(CalculateOutcome::InputNotWritable,
                    "The engine input file cannot be written:\n" + inputPath, "Error");

    std::string text;
    std::string refusal;
    if (!EngineInputBytes(text, &refusal)) {
        std::fclose(input);
        if (!refusal.empty())
            return fail(CalculateOutcome::InputRefused, refusal, "Error");
        result.outcome = CalculateOutcome::StoppedByScript;
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), input) == text.size();
    if (std::fclose(input) != 0)
        written = false;
    if (!written)
        return fail(CalculateOutcome::InputNotWritable,
                    "The engine input file cannot be written:\n" + inputPath, "Error");

    run.optionsFile = set->OptionsFileName();
    run.caption = ModelCaption(line_, *set);
    run.fields = FieldSnapshot(*set);
    run.inputs = InputsFingerprint();
    if (cs::WorksheetCircuitry circuitry = cs::ReadWorksheetCircuitry(*set); circuitry.Given())
        run.circuitry = std::move(circuitry.parsed);
    run.prepared = true;
    return true;
}

void WorksheetCalculation::FinishCalculation(const std::string& folder, PreparedCalculation& run) {
    CalculateResult& result = run.result;
    results_.Clear();
    if (!run.prepared)
        return; // the preparation told why there is no calculation

    auto fail = [&](CalculateOutcome outcome, const std::string& message, const char* caption) {
        Fail(result, outcome, message, caption);
    };

    // Whatever a failed, crashed or stopped engine left is not this run's result.
    if (result.engine.result != cs::EngineRunResult::Ended)
        return fail(CalculateOutcome::EngineFailed,
                    EngineFailureMessage(result.engine, result.engineError, engineSettings), "Error");

    EngineOutputRequest request;
    request.outputFile = cs::JoinPath(folder, line_.EngineOutputFile());
    request.optionsFile = run.optionsFile;
    request.marker = line_.ResultsMarker();
    request.commasOnly = line_.CommasOnly();
    request.metric = line_.Metric();
    FieldSnapshot& fields = run.fields;
    ResultFieldAccess access{fields, [&fields](int slot) { return fields.Text(slot); }};
    ResultLines lines;
    EngineOutputFindings found;
    result.parserCode = ParseEngineOutput(request, access, lines, found);
    result.engineMarkedError = found.markedError;
    result.told = std::move(found.told);
    const EngineValues& values = found.values;

    switch (result.parserCode) {
    case kOutputOk: {
        cs::CircuitTable circuits;
        if (run.circuitry) {
            // Without the circuits it was given, the engine rated some other coil: nothing is shown.
            std::string why;
            if (!ReadCircuitsOfRun(request, run, circuits, why))
                return fail(CalculateOutcome::NoResults,
                            "The engine did not rate the coil's circuitry (" + why +
                                "), so its results are not this coil's.",
                            "Error");
        }
        ShowResults(lines, DesignedCaption(run, values), run.inputs);
        results_.SetNotes(std::move(found.warnings));
        if (!circuits.Empty())
            results_.SetCircuits(std::move(circuits));
        result.outcome = CalculateOutcome::ResultsShown;
        return;
    }
    case kOutputFileMissing:
        return fail(CalculateOutcome::NoResults, "Error reading output file", "");
    case kOptionsFileMissing:
        return fail(CalculateOutcome::NoResults, "Error reading program options file", "");
    case kOutputNoResults:
        return fail(CalculateOutcome::NoResults,
                    "impossible to design a coil with the given data,\nplease correct and re-submit" +
                        EngineReason(request.outputFile, request.metric),
                    "Error");
    default:
        break;
    }
    result.outcome = CalculateOutcome::NoResults;
}

bool WorksheetCalculation::ReadCircuitsOfRun(const EngineOutputRequest& request,
                                             const PreparedCalculation& run, cs::CircuitTable& table,
                                             std::string& why) {
    std::vector<cs::CircuitResult> circuits;
    if (!cs::ReadCircuitResults(request.outputFile, request.marker, circuits, &why))
        return false;
    const auto& given = run.circuitry->Circuits();
    if (circuits.size() != given.size()) {
        why = "it gave results for " + std::to_string(circuits.size()) + " circuits where the coil has " +
              std::to_string(given.size());
        return false;
    }
    for (size_t c = 0; c < given.size(); ++c)
        if (static_cast<size_t>(circuits[c].tubes) != given[c].size()) {
            why = "its circuit " + std::to_string(c + 1) + " has " + std::to_string(circuits[c].tubes) +
                  " tubes where the coil's has " + std::to_string(given[c].size());
            return false;
        }
    ArchiveReader options;
    if (!options.Open(run.optionsFile)) {
        why = "the program options file cannot be read";
        return false;
    }
    FormulaTable formulas;
    (void)formulas.Load(); // a missing table has told the user; the values then stay in engine units
    table = cs::FormatCircuitTable(circuits, request.marker, ReadProgramOptions(options), formulas);
    table.circuitry = run.circuitry;
    return true;
}

std::string WorksheetCalculation::DesignedCaption(const PreparedCalculation& run,
                                                  const EngineValues& values) {
    // A design changes what the inputs only start from (the finned length, the rows): the caption
    // names the coil the engine found. A result labelled as a number field gives that field's value.
    ScreenSet* set = GetScreenSet();
    if (!set)
        return run.caption;
    FieldSnapshot found = run.fields;
    bool changed = false;
    for (const auto& [label, value] : values) {
        if (value == kUndefinedValue || !std::isfinite(value))
            continue;
        const std::string name = cs::Trim(label);
        for (int slot = 0; slot < set->FieldCount(); ++slot) {
            Field* field = set->FieldAt(slot);
            if (!field || !field->IsTextKind() || !cs::EqualsNoCase(cs::Trim(field->Label()), name))
                continue;
            const std::string given = found.FieldDisplayValue(slot);
            if (std::fabs(CAtof(given) - value) > 1e-9 * std::max(1.0, std::fabs(value))) {
                found.SetValue(slot, cs::FormatDouble("%.10g", value));
                changed = true;
            }
            break;
        }
    }
    if (!changed)
        return run.caption;
    return ModelCaption(line_, found, [&found](int slot) { return found.Text(slot); });
}

bool WorksheetCalculation::EngineInputBytes(std::string& bytes, std::string* refusal) {
    bytes.clear();
    ScreenSet* set = GetScreenSet();
    if (!set)
        return false;
    RunCoilScripts(*set);
    if (!set->CheckAll())
        return false;
    std::string refused;
    std::string text = FormatEngineInput(*set, &refused);
    if (!refused.empty()) {
        if (refusal)
            *refusal = refused;
        return false;
    }
    bytes = cs::ToCrLf(text);
    return true;
}

std::string WorksheetCalculation::InputsFingerprint() const {
    std::string text;
    if (ScreenSet* set = GetScreenSet())
        for (int slot = 0; slot < set->FieldCount(); ++slot)
            if (Field* field = set->FieldAt(slot))
                text += field->GetText() + '\x1f' + field->GetDisplayValue() + '\x1e';
    return text;
}

bool WorksheetCalculation::ResultsOutOfDate() const {
    return results_.HasCaption() && InputsFingerprint() != resultsInputs_;
}

void WorksheetCalculation::ShowResults(ResultLines& lines, const std::string& caption,
                                       const std::string& inputs) {
    resultsInputs_ = inputs;
    const cs::Rect& area = screens_->screenArea;
    results_.Place({area.left, area.bottom + 20, area.right, viewBottom}, viewWidth);
    results_.AddLine(caption);
    results_.AddLine("");
    results_.AddLine("");
    for (const std::string& line : lines)
        results_.AddLine(line);
    for (size_t slot = 0; slot < lines.size(); ++slot)
        results_.AddRow(static_cast<int>(slot), lines[slot]);
    NoteValuesBeyondLimits();
    ShowScreen(CurrentScreen());
}

namespace {

// Whether a field label names the maximum of a result: "Maximum rows" or, shortened as the German
// archive has it, "Max. Rohrreihen", for "Rows".
bool IsMaximumOf(const std::string& fieldLabel, const std::string& result) {
    for (const char* prefix : {"Maximum ", "Max. ", "Max "})
        if (cs::EqualsNoCase(fieldLabel, prefix + result))
            return true;
    return false;
}

} // namespace

void WorksheetCalculation::NoteValuesBeyondLimits() {
    // A result "X" beyond the user's own "Maximum X" (a face velocity, the rows of a design) is marked
    // wherever the results are shown; both are in the units on the screen.
    ScreenSet* set = GetScreenSet();
    if (!set)
        return;
    for (const ResultPair& pair : results_.Pairs()) {
        std::string label = cs::Trim(pair.label.text);
        if (!label.empty() && label.back() == ':')
            label.pop_back();
        const std::string& valueText = pair.value.text;
        if (label.empty() || cs::Trim(valueText).empty())
            continue;
        for (int slot = 0; slot < set->FieldCount(); ++slot) {
            Field* field = set->FieldAt(slot);
            if (!field || !field->IsTextKind() || !IsMaximumOf(cs::Trim(field->Label()), label))
                continue;
            const std::string limitText = cs::Trim(field->GetText());
            const double limit = CAtof(limitText);
            if (field->IsActive() && limit > 0 && CAtof(valueText) > limit * (1 + 1e-9))
                results_.NoteValue(pair.number, cs::ProgramText("above the maximum of") + " " + limitText);
            break;
        }
    }
}
