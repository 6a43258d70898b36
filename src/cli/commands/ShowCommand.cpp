// show: one line per field of the worksheet.

#include "commands/Commands.h"

#include "CommandTable.h"
#include "Console.h"
#include "ExitCodes.h"

#include "calculation/WorksheetCalculation.h"
#include "controls/LabelControl.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"

namespace cs {
namespace {

std::string UnitLabelText(Field& field) {
    LabelControl* unit = field.UnitWindow();
    return unit ? unit->Text() : std::string();
}

} // namespace

int RunShowCommand(CommandContext& context) {
    ScreenSet* set = context.worksheet->Calculation().GetScreenSet();
    for (int slot = 0; slot < set->FieldCount(); ++slot) {
        Field* field = set->FieldAt(slot);
        if (!field)
            continue;
        int screen = 0;
        for (int s = 0; s < set->ScreenCount(); ++s)
            if (set->PageAt(s) == field->Screen())
                screen = s;
        std::string text = field->GetText();
        std::string display = field->GetDisplayValue();
        std::string output = field->GetOutputText();
        PrintLine(std::to_string(slot + 1) + "\t" + std::to_string(screen) + "\t" +
                  std::to_string(field->Position()) + "\t" + field->KindName() + "\t" + field->Label() +
                  "\t" + text + "\t" + display + "\t" + output + "\t" + UnitLabelText(*field));
    }
    return kExitOk;
}

} // namespace cs
