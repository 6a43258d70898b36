#pragma once
// What the script commands act on: the fields of a screen set by slot (as their controls' owners) and
// the worksheet data a command line chooses. The screen set offers it; the commands never see the field
// family.

#include "scripting/Expression.h"

#include <string>

class ControlOwner;

class ScriptTarget : public IExpressionContext {
public:
    // The field in slot, nullptr when the slot holds none.
    virtual ControlOwner* ScriptField(int slot) = 0;
    // The options file and its companion that the calculation uses.
    virtual void SetOptionsFileName(const std::string& name) = 0;
    virtual void SetCompanionName(const std::string& name) = 0;
};
