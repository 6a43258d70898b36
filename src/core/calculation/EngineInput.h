#pragma once
// The engine input file: the worksheet's values laid out as the definition header says.
//
// The header is cut at "|" into items; "\" alone starts a new line; every other item is cut at "a" into
// field slots whose display values are joined. The first item of a line is written as it is, later
// non-empty items are preceded by a comma.
//
// The file has no quoting, so a value holding a comma or a line break would add values and shift every
// later one, and an empty value after the first of a line would drop one: the engine would rate a coil
// other than the one on the screen. Such values are refused. The advanced data field is the exception:
// its value is engine input already laid out by its own screen.

#include <string>

class ScreenSet;

// Runs the script of every coil field, which fills in the values the chosen coil gives, as is done
// before the engine input is written.
void RunCoilScripts(ScreenSet& screenSet);

// The text of the engine input file (line feeds as "\n"; the caller writes it in text mode). When a
// value would change the file's layout the text is empty and refusal (when given) names the field and
// says why; it is empty otherwise.
std::string FormatEngineInput(ScreenSet& screenSet, std::string* refusal = nullptr);
