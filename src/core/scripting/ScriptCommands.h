#pragma once
// The script commands of the input screens.
//
// A command line is cut at every "|" into tokens; token 0 names the command (case counts). Field
// references are zero-based slots of the screen set's field table; a reference that names no field
// reads as an empty text and is never written to.

#include "controls/ScriptEvents.h"

#include <string>
#include <vector>

class ControlOwner;
class ScriptTarget;

// The expression as a C string holds it: cut at a NUL. Its length is not limited: every character of
// a long expression takes part, so a long formula never computes another number than it says.
std::string CutScriptExpression(const std::string& expression);

// What a derived value shows as when it has no number (CalcDef of a division by zero, say).
inline constexpr const char* kUndefinedMark = "Undefined";

// CalcDef's text: the value rounded down, written with format (one integer conversion); a value with
// no integer form (infinite, not a number, beyond the 64-bit range) shows the undefined mark in
// place of the number.
std::string DerivedValueText(const std::string& format, double value);

// Runs a command line of the text-like kinds (CalcDef, SetOutFile, Alert, SetValue, Empty?, CheckEval)
// for event. field is the running field (nullptr for a line that belongs to no field, which is then
// never armed). Returns false ("stop") when a message was shown or a value was corrected.
[[nodiscard]] bool RunCommandLine(ScriptTarget& set, ControlOwner* field, const std::string& script,
                                  int event);

// Token i of a command line cut at "|", empty when the line has fewer tokens.
const std::string& ScriptToken(const std::vector<std::string>& tokens, size_t i);

// The lines of a SetLine file: split at line feeds (a byte 0xFF ends the data; the last piece counts
// as a line). A file that cannot be read gives one empty line.
std::vector<std::string> ReadSetLineFile(const std::string& name);
