#pragma once
// Modal look-up dialogs without a display that run the look-ups' own logic on scripted answers, for
// the command-line tool and the tests (install with SetDialogs). Answers, one per dialog:
// - SelectCompressor: "Close" closes the dialog without a choice (OK with -1); a number is the chosen
//   identifier.
// - ConvertUnit: "value|unit" converts value (the field's value when empty) from unit (the dialog's
//   initial unit when empty) with the units table; any answer without "|" is the resulting value.
// - AdvancedData: "OK" builds the definition file's screen and returns its values as laid out by its
//   header; any other answer is the result itself.
// Every other dialog, and "Cancel" or no answer anywhere, behaves as in IDialogs.

#include "platform/Dialogs.h"

class ScriptedLookupDialogs : public IDialogs {
public:
    [[nodiscard]] bool SelectCompressor(int& identifier) override;
    [[nodiscard]] bool EnterAdvancedData(const std::string& definitionFile, std::string& result) override;
    std::string ConvertUnit(const std::string& unit, const std::string& value) override;
};
