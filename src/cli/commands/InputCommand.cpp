// input: exactly the bytes a calculation would write for the engine, without running it.

#include "commands/Commands.h"

#include "CommandTable.h"
#include "Console.h"
#include "ExitCodes.h"
#include "WorksheetSteps.h"

#include "calculation/WorksheetCalculation.h"
#include "document/Worksheet.h"

#include <cstdio>

namespace cs {

int RunInputCommand(CommandContext& context) {
    Worksheet& doc = *context.worksheet;
    std::string bytes;
    std::string refusal;
    if (!doc.Calculation().EngineInputBytes(bytes, &refusal)) {
        if (refusal.empty())
            return ReportStop(doc);
        std::fprintf(stderr, "Error: %s\n", ShownText(Out(refusal)).c_str());
        return kExitUsage;
    }
    PrintBytes(bytes);
    return kExitOk;
}

} // namespace cs
