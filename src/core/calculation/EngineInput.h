#pragma once
// The engine input file: the worksheet's values laid out as the definition header says.
//
// The header is cut at "|" into items; "\" alone starts a new line; every other item is cut at "a" into
// field slots whose display values are joined. The first item of a line is written as it is, later
// non-empty items are preceded by a comma.

#include <string>

class ScreenSet;

// Runs the script of every coil field, which fills in the values the chosen coil gives, as is done
// before the engine input is written.
void RunCoilScripts(ScreenSet& screenSet);

// The text of the engine input file (line feeds as "\n"; the caller writes it in text mode).
std::string FormatEngineInput(ScreenSet& screenSet);
