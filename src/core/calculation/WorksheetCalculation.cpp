#include "calculation/WorksheetCalculation.h"

#include "calculation/EngineInput.h"
#include "calculation/EngineOutputParser.h"
#include "controls/ScreenPage.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "document/WorksheetFile.h"
#include "platform/FolderLock.h"
#include "platform/Platform.h"
#include "text/TextFile.h"

#include <cstdio>

WorksheetCalculation::WorksheetCalculation(cs::ProgramFolders folders) : folders_(std::move(folders)) {}

WorksheetCalculation::~WorksheetCalculation() = default;

void WorksheetCalculation::Build(const CatalogueLine& line, const std::vector<std::string>* worksheetValues,
                                 const ScreenBuildOptions& options) {
    line_ = line;
    results_.Clear();
    screens_ = BuildScreens(line.Text(), std::string(), options);
    if (worksheetValues && screens_ && screens_->screenSet)
        ApplyWorksheetValues(*screens_->screenSet, *worksheetValues);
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

std::string WorksheetCalculation::EngineInputPath() const {
    return cs::JoinPath(folders_.working, line_.EngineInputFile());
}

std::string WorksheetCalculation::EngineOutputPath() const {
    return cs::JoinPath(folders_.working, line_.EngineOutputFile());
}

CalculateResult WorksheetCalculation::Calculate() {
    PreparedCalculation run;
    // The engine's files have fixed names: calculations sharing the working folder take turns.
    cs::FolderLock turn(folders_.working);
    if (PrepareCalculation(folders_.working, run))
        run.result.engine =
            cs::RunEngineProcess(cs::ResolveEngineProgram(folders_.program, line_.EngineProgram()),
                                 folders_.working, progress, &run.result.engineError, engineSettings);
    FinishCalculation(folders_.working, run);
    return run.result;
}

bool WorksheetCalculation::PrepareCalculation(const std::string& folder, PreparedCalculation& run) {
    CalculateResult& result = run.result;
    result = {};
    if (onModified)
        onModified();
    results_.Clear();
    ScreenSet* set = GetScreenSet();
    if (!set) {
        result.outcome = CalculateOutcome::InputNotWritable;
        return false;
    }

    // The input file is created (emptied) before the checks, as a stopped calculation leaves it empty.
    std::string inputPath = cs::JoinPath(folder, line_.EngineInputFile());
    std::FILE* input = line_.EngineInputFile().empty() ? nullptr : std::fopen(inputPath.c_str(), "wb");
    if (!input) {
        result.outcome = CalculateOutcome::InputNotWritable;
        return false;
    }

    RunCoilScripts(*set);
    if (!set->CheckAll()) {
        std::fclose(input);
        result.outcome = CalculateOutcome::StoppedByScript;
        return false;
    }

    std::string text = cs::ToCrLf(FormatEngineInput(*set));
    bool written = std::fwrite(text.data(), 1, text.size(), input) == text.size();
    if (std::fclose(input) != 0)
        written = false;
    (void)written; // an incomplete input shows as an engine error in its output

    run.optionsFile = set->OptionsFileName();
    run.caption = ModelCaption(line_, *set);
    run.fields = FieldSnapshot(*set);
    return true;
}

void WorksheetCalculation::FinishCalculation(const std::string& folder, PreparedCalculation& run) {
    CalculateResult& result = run.result;
    results_.Clear();
    if (result.outcome == CalculateOutcome::InputNotWritable ||
        result.outcome == CalculateOutcome::StoppedByScript)
        return;

    EngineOutputRequest request;
    request.outputFile = cs::JoinPath(folder, line_.EngineOutputFile());
    request.optionsFile = run.optionsFile;
    request.marker = line_.ResultsMarker();
    request.commasOnly = line_.CommasOnly();
    FieldSnapshot& fields = run.fields;
    ResultFieldAccess access{fields, [&fields](int slot) { return fields.Text(slot); }};
    ResultLines lines;
    result.parserCode = ParseEngineOutput(request, access, lines);

    IMessages& messages = Platform().Messages();
    switch (result.parserCode) {
    case kOutputOk:
        ShowResults(lines, run.caption);
        result.outcome = CalculateOutcome::ResultsShown;
        return;
    case kOutputFileMissing:
        messages.ShowMessage("Error reading output file", "");
        break;
    case kOptionsFileMissing:
        messages.ShowMessage("Error reading program options file", "");
        break;
    case kOutputNoResults:
        messages.ShowMessage("impossible to design a coil with the given data,\nplease correct and re-submit",
                             "Error");
        break;
    default:
        break;
    }
    result.outcome = CalculateOutcome::NoResults;
}

void WorksheetCalculation::ShowResults(ResultLines& lines, const std::string& caption) {
    const cs::Rect& area = screens_->screenArea;
    results_.Place({area.left, area.bottom + 20, area.right, viewBottom}, viewWidth);
    results_.AddLine(caption);
    results_.AddLine("");
    results_.AddLine("");
    for (const std::string& line : lines)
        results_.AddLine(line);
    ShowScreen(CurrentScreen());
}
