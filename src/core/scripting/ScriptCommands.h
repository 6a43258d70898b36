#pragma once
// The script commands of the input screens.
//
// A command line is cut at every "|" into tokens; token 0 names the command (case counts). Field
// references are zero-based slots of the screen set's field table; a reference that names no field
// reads as an empty text and is never written to.

#include "scripting/ScriptEvents.h"

#include <string>
#include <vector>

class ControlOwner;
class ScriptTarget;

// Script expressions are copied into an 80-byte buffer: at most this many characters take part.
inline constexpr size_t kMaxScriptExpression = 79;

// The expression as the 80-byte buffer holds it: cut at kMaxScriptExpression characters or a NUL.
std::string CutScriptExpression(const std::string& expression);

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
