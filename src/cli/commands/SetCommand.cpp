// set: fields' values entered as a user would, then the worksheet saved.

#include "commands/Commands.h"

#include "CircuitryOptions.h"
#include "CommandTable.h"
#include "Console.h"
#include "ExitCodes.h"

#include "calculation/WorksheetCalculation.h"
#include "definitions/Field.h"
#include "definitions/FieldEntry.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"
#include "document/WorksheetFile.h"
#include "text/StringUtil.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace cs {

// Each value is entered as a user would; a value that cannot be applied as given is refused with the
// field named, and then nothing is saved.
int RunSetCommand(CommandContext& context) {
    const std::string& path = context.sheet;
    // Values can be mended one by one; a file cut short would be saved with values it never held.
    if (context.worksheet->Reading().cutShort) {
        std::fprintf(stderr, "coilsizer-cli: the worksheet \"%s\" was not changed\n",
                     ShownText(path).c_str());
        return kExitUsage;
    }
    ScreenSet* set = context.worksheet->Calculation().GetScreenSet();
    std::vector<std::pair<int, std::string>> pairs;
    for (size_t i = 1; i < context.args.positional.size(); ++i) {
        const std::string& word = context.args.positional[i];
        size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0)
            return Usage("expected N=VALUE, got " + word);
        std::string number = word.substr(0, eq);
        if (number.find_first_not_of("0123456789") != std::string::npos)
            return Usage("not a field number: " + number);
        int n = CAtoi(number);
        if (!set->FieldAt(n - 1))
            return Usage("the worksheet has no field " + number);
        pairs.emplace_back(n, In(word.substr(eq + 1)));
    }
    bool refused = false;
    for (const auto& [n, value] : pairs) {
        Field& field = *set->FieldAt(n - 1);
        const std::string refusal = EnterFieldValue(field, value);
        if (!refusal.empty()) {
            std::fprintf(stderr, "coilsizer-cli: %s\n", ShownText(Out(refusal)).c_str());
            refused = true;
        }
    }
    if (refused) {
        std::fprintf(stderr, "coilsizer-cli: the worksheet \"%s\" was not changed\n", path.c_str());
        return kExitUsage;
    }
    set->RefreshAll();
    // A circuitry given here must fit the coil; one that a change of rows, tubes or circuits has left
    // behind is kept (never dropped) and said, and no calculation uses it until it fits again.
    int misfitField = 0;
    if (const std::string misfit = CircuitryMisfit(*context.worksheet, &misfitField); !misfit.empty()) {
        Tell(Out(misfit));
        for (const auto& [n, value] : pairs)
            if (n == misfitField) {
                std::fprintf(stderr, "coilsizer-cli: the worksheet \"%s\" was not changed\n", path.c_str());
                return kExitUsage;
            }
    }
    std::string error;
    if (!WriteWorksheet(*set, path, &error))
        return CannotWrite("the worksheet", path, error);
    return kExitOk;
}

} // namespace cs
