#include "calculation/EngineInput.h"

#include "calculation/WorksheetCircuitry.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

#include <vector>

void RunCoilScripts(ScreenSet& screenSet) {
    for (int slot = 0; slot < screenSet.FieldCount(); ++slot) {
        Field* field = screenSet.FieldAt(slot);
        if (field && field->Kind() == FieldKind::Coil)
            (void)field->RunScript(0);
    }
}

namespace {

std::string FieldName(const Field& field, int slot) {
    std::string name = cs::FormatInteger("field %d", slot + 1);
    std::string label = cs::Trim(field.Label());
    while (!label.empty() && label.back() == ':')
        label.pop_back();
    if (!label.empty())
        name += " \"" + label + "\"";
    return name;
}

} // namespace

std::string FormatEngineInput(ScreenSet& screenSet, std::string* refusal) {
    if (refusal)
        refusal->clear();
    auto refuse = [&](const Field& field, int slot, const char* why) {
        if (refusal)
            *refusal = "The value of " + FieldName(field, slot) + " " + why + ".";
        return std::string();
    };
    // A circuitry that no longer fits the coil is not calculated with.
    if (const cs::WorksheetCircuitry circuitry = cs::ReadWorksheetCircuitry(screenSet);
        !circuitry.problem.empty()) {
        if (refusal)
            *refusal = circuitry.problem;
        return std::string();
    }
    std::string out;
    bool lineStart = true;
    // The line breaks written, each with whether the line after it is an optional engine line only.
    struct Line {
        size_t breakAt = 0;
        bool optional = false;
        bool other = false;
    };
    std::vector<Line> lines;
    for (const std::string& item : SplitString(screenSet.DefinitionHeader(), '|')) {
        if (item == "\\") {
            lines.push_back({out.size()});
            out += '\n';
            lineStart = true;
            continue;
        }
        std::string text;
        const Field* lastField = nullptr;
        int lastSlot = -1;
        for (const std::string& piece : SplitString(item, 'a')) {
            int slot = CAtoi(piece);
            Field* field = screenSet.FieldAt(slot);
            if (!field)
                continue;
            std::string value = field->GetDisplayValue();
            if (field->FillsEngineLine()) {
                if (!lines.empty())
                    lines.back().optional = true;
                if (value.find_first_of("\r\n") != std::string::npos)
                    return refuse(*field, slot, "holds a line break, which would split the engine input");
            } else {
                if (!lines.empty())
                    lines.back().other = true;
                if (!field->HoldsEngineInputText()) {
                    if (value.find(',') != std::string::npos)
                        return refuse(*field, slot,
                                      "holds a comma, which would add a value to the engine input");
                    if (value.find_first_of("\r\n") != std::string::npos)
                        return refuse(*field, slot, "holds a line break, which would split the engine input");
                    lastField = field;
                    lastSlot = slot;
                }
            }
            text += value;
        }
        if (text.empty() && lastField)
            return refuse(*lastField, lastSlot,
                          "is empty, which would leave a value out of the engine input");
        if (lineStart) {
            out += text;
            lineStart = false;
        } else if (!text.empty()) {
            out += ",";
            out += text;
        }
    }
    // Optional lines left empty at the end are not written: the engine reads their absence as "none".
    while (!lines.empty() && lines.back().optional && !lines.back().other &&
           out.size() == lines.back().breakAt + 1) {
        out.resize(lines.back().breakAt);
        lines.pop_back();
    }
    return out;
}
