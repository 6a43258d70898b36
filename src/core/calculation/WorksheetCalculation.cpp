#include "calculation/WorksheetCalculation.h"

#include "calculation/EngineInput.h"
#include "calculation/EngineOutputParser.h"
#include "controls/ScreenPage.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "document/WorksheetFile.h"
#include "platform/FolderLock.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "text/TextFile.h"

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
    if (!screens_ || CurrentScreen() >= ScreenCount() - 1 || !ShowScreen(CurrentScreen() + 1))
        return false;
    FocusFirstFieldAtTop(*GetScreenSet(), CurrentScreen());
    return true;
}

bool WorksheetCalculation::PreviousScreen() {
    if (!screens_ || CurrentScreen() <= 0 || !ShowScreen(CurrentScreen() - 1))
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
        const int seconds = 2 * cs::EngineRunSettings::kBarHigh / cs::EngineRunSettings::kBarStep *
                            settings.sliceMilliseconds / 1000;
        return "The calculation engine did not finish within " + std::to_string(seconds) +
               " seconds and was stopped." + none;
    }
    case cs::EngineRunResult::Ended:
        break;
    }
    return std::string();
}

} // namespace

CalculateResult WorksheetCalculation::Calculate() {
    CalculateResult result;
    if (onModified)
        onModified();
    results_.Clear();
    ScreenSet* set = GetScreenSet();
    if (!set) {
        result.outcome = CalculateOutcome::InputNotWritable;
        return result;
    }
    IMessages& messages = Platform().Messages();
    auto fail = [&](CalculateOutcome outcome, const std::string& message, const char* caption) {
        result.outcome = outcome;
        result.message = message;
        messages.ShowMessage(message, caption);
        return result;
    };

    // The engine's files have fixed names: calculations sharing the working folder take turns.
    cs::FolderLock turn(folders_.working);
    if (turn.Busy()) {
        Platform().Messages().ShowMessage(turn.BusyMessage(), "Error");
        result.outcome = CalculateOutcome::FolderBusy;
        return result;
    }

    // Whatever an earlier run left goes first, so that no path can read it as this run's output.
    const std::string outputPath = EngineOutputPath();
    if (line_.EngineOutputFile().empty() || !RemoveEarlierFile(outputPath))
        return fail(CalculateOutcome::EngineFailed,
                    "The output file of an earlier calculation cannot be removed:\n" + outputPath +
                        "\nNo results were read.",
                    "Error");

    // The input file is created (emptied) before the checks, as a stopped calculation leaves it empty.
    std::string inputPath = EngineInputPath();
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
        return result;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), input) == text.size();
    if (std::fclose(input) != 0)
        written = false;
    if (!written)
        return fail(CalculateOutcome::InputNotWritable,
                    "The engine input file cannot be written:\n" + inputPath, "Error");

    std::string program;
    if (cs::ResolveEngineProgram(folders_.program, line_.EngineProgram(), program, result.engineError))
        (void)cs::RunEngineProcess(program, folders_.working, progress, &result.engineError, engineSettings,
                                   &result.engine);
    // Whatever a failed, crashed or stopped engine left is not this run's result.
    if (result.engine.result != cs::EngineRunResult::Ended)
        return fail(CalculateOutcome::EngineFailed,
                    EngineFailureMessage(result.engine, result.engineError, engineSettings), "Error");

    EngineOutputRequest request;
    request.outputFile = outputPath;
    request.optionsFile = set->OptionsFileName();
    request.marker = line_.ResultsMarker();
    request.commasOnly = line_.CommasOnly();
    ResultFieldAccess access{*set, [set](int slot) {
                                 Field* field = set->FieldAt(slot);
                                 return field ? field->GetText() : std::string();
                             }};
    ResultLines lines;
    result.parserCode = ParseEngineOutput(request, access, lines);

    switch (result.parserCode) {
    case kOutputOk:
        ShowResults(lines);
        result.outcome = CalculateOutcome::ResultsShown;
        return result;
    case kOutputFileMissing:
        return fail(CalculateOutcome::NoResults, "Error reading output file", "");
    case kOptionsFileMissing:
        return fail(CalculateOutcome::NoResults, "Error reading program options file", "");
    case kOutputNoResults:
        return fail(CalculateOutcome::NoResults,
                    "impossible to design a coil with the given data,\nplease correct and re-submit",
                    "Error");
    default:
        break;
    }
    result.outcome = CalculateOutcome::NoResults;
    return result;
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

void WorksheetCalculation::ShowResults(ResultLines& lines) {
    resultsInputs_ = InputsFingerprint();
    ScreenSet* set = GetScreenSet();
    const cs::Rect& area = screens_->screenArea;
    results_.Place({area.left, area.bottom + 20, area.right, viewBottom}, viewWidth);
    results_.AddLine(ModelCaption(line_, *set));
    results_.AddLine("");
    results_.AddLine("");
    for (const std::string& line : lines)
        results_.AddLine(line);
    for (size_t slot = 0; slot < lines.size(); ++slot)
        results_.AddRow(static_cast<int>(slot), lines[slot]);
    ShowScreen(CurrentScreen());
}
