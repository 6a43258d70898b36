// calc: calculate the worksheet and print its results as text, JSON or CSV.

#include "commands/Commands.h"

#include "CircuitryOptions.h"
#include "CommandTable.h"
#include "Console.h"
#include "CsvText.h"
#include "ExitCodes.h"
#include "JsonText.h"
#include "PrintedResults.h"
#include "Session.h"
#include "WorksheetSteps.h"

#include "calculation/MultipleCalculation.h"
#include "calculation/WorksheetCalculation.h"
#include "document/Worksheet.h"
#include "text/StringUtil.h"

#include <algorithm>
#include <cstdio>

namespace cs {
namespace {

// The results as text: the caption, then label<TAB>value per result; the engine's warnings go beside
// them on standard error, not into them.
void PrintText(const ResultsTable& table, const std::string& caption) {
    PrintLine(caption);
    for (const ResultPair& pair : table.Pairs())
        PrintLine(pair.label.text + "\t" + pair.value.text +
                  (pair.value.note.empty() ? std::string() : "\t" + pair.value.note));
    for (const std::string& note : table.Notes())
        std::fprintf(stderr, "coilsizer-cli: %s\n", ShownText(Out(note)).c_str());
}

// Every result row, an undefined one too (its value null), in the order shown; then the warnings: the
// values the engine flagged, its notes, and the messages of the calculation since messagesBefore.
PrintedResults Collect(const ResultsTable& table, const std::string& caption, Session& session,
                       size_t messagesBefore) {
    PrintedResults printed;
    printed.caption = Out(caption);
    auto add = [&printed](std::string label, const std::string& value) {
        label = Trim(label);
        if (!label.empty() && label.back() == ':')
            label.pop_back();
        if (label.empty() && Trim(value).empty())
            return;
        printed.results.push_back(
            {Out(label), JsonNumber(value), Out(ResultUnit(value)), ShownNumber(value)});
    };
    // The shown pairs give the defined rows.
    const auto& rows = table.Rows();
    const auto defined =
        std::count_if(rows.begin(), rows.end(), [](const ResultRow& r) { return r.defined; });
    const auto pairs = table.Pairs();
    const bool rowsAligned = defined == table.PairCount() && defined < static_cast<long>(rows.size());
    if (rowsAligned) {
        auto pair = pairs.begin();
        for (const ResultRow& row : rows) {
            if (!row.defined) {
                add(row.label, row.value);
            } else if (pair != pairs.end()) {
                add((*pair).label.text, (*pair).value.text);
                ++pair;
            }
        }
    } else {
        for (const ResultPair& pair : pairs)
            add(pair.label.text, pair.value.text);
    }
    for (const ResultPair& pair : pairs)
        if (!pair.value.note.empty())
            printed.warnings.push_back(
                Out(Trim(pair.label.text) + " " + Trim(pair.value.text) + " is " + pair.value.note));
    for (const std::string& warning : table.Notes())
        printed.warnings.push_back(Out(warning));
    const auto& recorded = session.Platform().messages.messages;
    for (size_t i = messagesBefore; i < recorded.size(); ++i)
        printed.warnings.push_back(Out(OneLineText(recorded[i].text)));
    return printed;
}

} // namespace

int RunCalcCommand(CommandContext& context) {
    const std::string format = context.args.Has("--format") ? context.args.Value("--format") : "text";
    if (format != "text" && format != "json" && format != "csv")
        return Usage("--format is text, json or csv");
    Worksheet& doc = *context.worksheet;
    if (context.args.Has("--circuitry"))
        if (const std::string refusal = UseCircuitryFile(doc, context.args.Value("--circuitry"));
            !refusal.empty())
            return Usage(Out(refusal));
    const size_t messagesBefore = context.session.Platform().messages.messages.size();
    const int status = CalculateForOutput(doc);
    const ResultsTable& table = doc.Calculation().Results();
    // Results with values the engine marked as out of reach are printed (those values undefined) and
    // are no success; without results the failure is told (as JSON too).
    if (status != kExitOk && table.PairCount() == 0)
        return status;
    const std::string caption = table.CaptionText();
    if (format == "text") {
        PrintText(table, caption);
        return status;
    }
    PrintedResults printed = Collect(table, caption, context.session, messagesBefore);
    if (!table.Circuits().Empty())
        printed.circuits = CircuitsJson(table);
    PrintBytes(format == "json" ? ResultsJson(printed) : ResultsCsv(printed));
    MarkResultsPrinted();
    return status;
}

} // namespace cs
