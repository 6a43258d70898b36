#include "calculation/EngineInput.h"

#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "text/StringUtil.h"

void RunCoilScripts(ScreenSet& screenSet) {
    for (int slot = 0; slot < screenSet.FieldCount(); ++slot) {
        Field* field = screenSet.FieldAt(slot);
        if (field && field->KindName() == "coil")
            (void)field->RunScript(0);
    }
}

std::string FormatEngineInput(ScreenSet& screenSet) {
    std::string out;
    bool lineStart = true;
    for (const std::string& item : SplitString(screenSet.DefinitionHeader(), '|')) {
        if (item == "\\") {
            out += '\n';
            lineStart = true;
            continue;
        }
        std::string text;
        for (const std::string& piece : SplitString(item, 'a')) {
            int slot = CAtoi(piece);
            if (Field* field = screenSet.FieldAt(slot))
                text += field->GetDisplayValue();
        }
        if (lineStart) {
            out += text;
            lineStart = false;
        } else if (!text.empty()) {
            out += ",";
            out += text;
        }
    }
    return out;
}
