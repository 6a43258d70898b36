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

// The engine's files are named by the data archive; only names inside the working folder are used.
std::string WorksheetCalculation::EngineInputPath() const {
    const std::string& name = line_.EngineInputFile();
    return cs::IsPlainFileName(name) ? cs::JoinPath(folders_.working, name) : std::string();
}

std::string WorksheetCalculation::EngineOutputPath() const {
    const std::string& name = line_.EngineOutputFile();
    return cs::IsPlainFileName(name) ? cs::JoinPath(folders_.working, name) : std::string();
}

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

    // The engine's files have fixed names: calculations sharing the working folder take turns.
    cs::FolderLock turn(folders_.working);
    if (turn.Busy()) {
        Platform().Messages().ShowMessage(turn.BusyMessage(), "Error");
        result.outcome = CalculateOutcome::FolderBusy;
        return result;
    }

    // The input file is created (emptied) before the checks, as a stopped calculation leaves it empty.
    std::string inputPath = EngineInputPath();
    std::FILE* input = inputPath.empty() ? nullptr : std::fopen(inputPath.c_str(), "wb");
    if (!input) {
        result.outcome = CalculateOutcome::InputNotWritable;
        return result;
    }

    RunCoilScripts(*set);
    if (!set->CheckAll()) {
        std::fclose(input);
        result.outcome = CalculateOutcome::StoppedByScript;
        return result;
    }

    std::string refusal;
    std::string text = cs::ToCrLf(FormatEngineInput(*set, &refusal));
    if (!refusal.empty()) {
        std::fclose(input);
        Platform().Messages().ShowMessage(refusal, "Error");
        result.outcome = CalculateOutcome::InputRefused;
        return result;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), input) == text.size();
    if (std::fclose(input) != 0)
        written = false;
    (void)written; // an incomplete input shows as an engine error in its output

    std::string program;
    if (cs::ResolveEngineProgram(folders_.program, line_.EngineProgram(), program, result.engineError))
        result.engine =
            cs::RunEngineProcess(program, folders_.working, progress, &result.engineError, engineSettings);

    EngineOutputRequest request;
    request.outputFile = EngineOutputPath();
    request.optionsFile = set->OptionsFileName();
    request.marker = line_.ResultsMarker();
    request.commasOnly = line_.CommasOnly();
    ResultFieldAccess access{*set, [set](int slot) {
                                 Field* field = set->FieldAt(slot);
                                 return field ? field->GetText() : std::string();
                             }};
    ResultLines lines;
    result.parserCode = ParseEngineOutput(request, access, lines);

    IMessages& messages = Platform().Messages();
    switch (result.parserCode) {
    case kOutputOk:
        ShowResults(lines);
        result.outcome = CalculateOutcome::ResultsShown;
        return result;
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
    return result;
}

void WorksheetCalculation::ShowResults(ResultLines& lines) {
    ScreenSet* set = GetScreenSet();
    const cs::Rect& area = screens_->screenArea;
    results_.Place({area.left, area.bottom + 20, area.right, viewBottom}, viewWidth);
    results_.AddLine(ModelCaption(line_, *set));
    results_.AddLine("");
    results_.AddLine("");
    for (const std::string& line : lines)
        results_.AddLine(line);
    ShowScreen(CurrentScreen());
}
