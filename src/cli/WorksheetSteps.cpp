#include "WorksheetSteps.h"

#include "Console.h"
#include "ExitCodes.h"

#include "calculation/EngineOutputParser.h"
#include "calculation/WorksheetCalculation.h"
#include "definitions/Field.h"
#include "definitions/FieldEntry.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"

#include <cstdio>
#include <vector>

namespace cs {

int ReportOpenFailure(DocumentResult result, const std::string& path) {
    switch (result) {
    case DocumentResult::CannotRead:
        std::fprintf(stderr, "coilsizer-cli: cannot read the worksheet \"%s\"\n", ShownText(path).c_str());
        break;
    case DocumentResult::CatalogueMissing:
        std::fprintf(stderr, "coilsizer-cli: the data archive holds no catalogue\n");
        break;
    default:
        break; // the document showed its own message
    }
    return kExitUsage;
}

bool HasItsMembers(const Worksheet& doc, bool forCalculation) {
    const std::vector<std::string> missing = doc.MissingMembers(forCalculation);
    for (const std::string& name : missing)
        Tell(
            Out("the data archive has no member \"" + name + "\", which \"" + doc.ModelTitle() + "\" needs"));
    return missing.empty();
}

void TellReading(const Worksheet& doc, const std::string& path) {
    const WorksheetReading& reading = doc.Reading();
    for (const std::string& error : reading.errors)
        Tell("\"" + path + "\": " + Out(error));
    if (!reading.notice.empty())
        Tell("\"" + path + "\": " + Out(reading.notice));
}

int RefuseUnreadWorksheet(Worksheet& doc, const std::string& path) {
    TellReading(doc, path);
    const WorksheetReading& reading = doc.Reading();
    if (!reading.ReadsWhole())
        return kExitUsage;
    ScreenSet* set = doc.Calculation().GetScreenSet();
    for (const SavedValueProblem& problem : reading.ruleBroken)
        Tell(Out("the script of " + FieldName(*set->FieldAt(problem.slot)) +
                 " stopped the calculation: it made the worksheet's \"" + problem.saved + "\" into \"" +
                 problem.scriptValue + "\""));
    return reading.ruleBroken.empty() ? kExitOk : kExitStopped;
}

int ReportStop(Worksheet& doc) {
    ScreenSet* set = doc.Calculation().GetScreenSet();
    Field* field = set ? set->FieldAt(set->StoppingSlot()) : nullptr;
    if (field)
        Tell(Out("the script of field " + std::to_string(set->StoppingSlot() + 1) + " (" + field->Label() +
                 ") stopped the calculation; the field holds \"" + field->GetText() + "\""));
    return kExitStopped;
}

int CalculateForOutput(Worksheet& doc) {
    CalculateResult r = doc.Calculation().Calculate();
    ShowMessages(::Platform().Messages(), r.told);
    switch (r.outcome) {
    case CalculateOutcome::ResultsShown:
        // Values the engine marked as out of reach: the results are shown, but they are no success.
        return r.engineMarkedError ? kExitEngineError : kExitOk;
    case CalculateOutcome::StoppedByScript:
        return ReportStop(doc);
    case CalculateOutcome::InputRefused:
        return kExitUsage;
    case CalculateOutcome::FolderBusy:
        return kExitNoResults;
    case CalculateOutcome::InputNotWritable:
        return kExitNoResults;
    case CalculateOutcome::EngineFailed:
        return kExitEngineError;
    case CalculateOutcome::NoResults:
        break;
    }
    return r.parserCode == kOutputDesignImpossible || r.parserCode == kOutputInputError ? kExitEngineError
                                                                                        : kExitNoResults;
}

} // namespace cs
