// sweep: the calculation over a series of values of one field, one CSV line per run.

#include "commands/Commands.h"

#include "CommandTable.h"
#include "Console.h"
#include "ExitCodes.h"
#include "JobOptions.h"

#include "calculation/MultipleCalculation.h"
#include "calculation/WorksheetCalculation.h"
#include "document/Worksheet.h"
#include "platform/ParallelRunner.h"
#include "text/StringUtil.h"

#include <cstdio>

namespace cs {

int RunSweepCommand(CommandContext& context) {
    const CommandArguments& args = context.args;
    Worksheet& doc = *context.worksheet;
    int jobs = ParallelRunner::DefaultJobs();
    if (args.Has("--jobs") && !ParseJobs(args.Value("--jobs"), jobs))
        return Usage(kJobsProblem);
    const std::string output = args.Value("-o");
    if (output.empty() || args.Value("--field").empty())
        return Usage("sweep needs --field LABEL and -o OUT.csv");
    if (OutputIsTheWorksheet(output, context.sheet))
        return kExitUsage;
    const bool hasValues = args.Has("--values");
    const bool hasRange = args.Has("--min") || args.Has("--max") || args.Has("--inc");
    if (hasValues == hasRange)
        return Usage("sweep needs either --values or --min, --max and --inc");
    if (hasValues && args.Value("--values").empty())
        return Usage("--values needs at least one value");
    if (hasRange &&
        (args.Value("--min").empty() || args.Value("--max").empty() || args.Value("--inc").empty()))
        return Usage("sweep needs all of --min, --max and --inc");

    MultipleCalculation series(doc.Calculation().GetScreenSet());
    series.Choose(In(args.Value("--field")), In(args.Value("--values")), args.Value("--min"),
                  args.Value("--max"), args.Value("--inc"));
    if (!series.chosenField) {
        std::string list;
        for (const std::string& label : series.LabelList())
            list += "\n  " + ShownText(Out(label));
        std::fprintf(stderr, "coilsizer-cli: no input field \"%s\" can be varied; the fields are:%s\n",
                     ShownText(args.Value("--field")).c_str(), list.c_str());
        return kExitUsage;
    }
    series.tidy = args.Has("--tidy");
    series.tell = [](const std::vector<UserMessage>& told) { ShowMessages(::Platform().Messages(), told); };
    MultipleCalcResult r = MultipleCalc(doc.Calculation(), series, output, jobs);
    ShowMessages(::Platform().Messages(), r.told);
    switch (r.code) {
    case MultipleCalcResult::Code::Done:
        return r.failedRuns > 0 ? kExitNoResults : kExitOk;
    case MultipleCalcResult::Code::FolderBusy:
        return kExitNoResults;
    default:
        return kExitUsage;
    }
}

} // namespace cs
