// export: calculate, then append the result values to a CSV file as one line.

#include "commands/Commands.h"

#include "CommandTable.h"
#include "Console.h"
#include "ExitCodes.h"
#include "WorksheetSteps.h"

#include "calculation/MultipleCalculation.h"
#include "calculation/WorksheetCalculation.h"
#include "document/Worksheet.h"

#include <cstdio>

namespace cs {

int RunExportCommand(CommandContext& context) {
    const std::string output = context.args.Value("-o");
    if (output.empty())
        return Usage("export needs -o OUT.csv");
    if (OutputIsTheWorksheet(output, context.sheet))
        return kExitUsage;
    Worksheet& doc = *context.worksheet;
    const int calculated = CalculateForOutput(doc);
    if (calculated != kExitOk)
        return calculated;
    if (!ExportResults(doc.Calculation().Results(), output)) {
        std::fprintf(stderr, "coilsizer-cli: cannot write \"%s\"\n", ShownText(output).c_str());
        return kExitUsage;
    }
    return kExitOk;
}

} // namespace cs
