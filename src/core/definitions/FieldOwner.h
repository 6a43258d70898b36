#pragma once
// What a field asks of the screen set that owns it: the other fields, the check and refresh runs, the
// worksheet data its scripts choose, and the rules that read other fields (enabling, output). The screen
// set implements it; fields never include the set.

#include "scripting/ScriptTarget.h"

#include <string>

class Field;

class FieldOwner : public ScriptTarget {
public:
    // The field in slot, nullptr when the slot holds none.
    virtual Field* FieldAt(int slot) const = 0;
    // For each field in slot order: arm it and run its check script; false at the first that says stop.
    [[nodiscard]] virtual bool CheckAll() = 0;
    // Reads every field's text and drops it.
    virtual void RefreshAll() = 0;
    // The definition header line a SetLine choice picks.
    virtual void SetDefinitionHeader(const std::string& header) = 0;
    // The enabling rule of field: false while its enabling field's text occurs in its disabling values.
    [[nodiscard]] virtual bool IsFieldActive(Field& field) = 0;
    // The comparison of field's output rule with its ruling field: 1 equal, 0 different, -1 not
    // decidable.
    [[nodiscard]] virtual int CompareRulingField(const Field& field) = 0;
};
