#pragma once
// The engine's warnings, notes and refusals as the user reads them. The engine writes English with
// British units; a worksheet may be Metric and the data archive German. Each message the engine can
// write is a pattern here, its numbers marked with their quantity (a temperature, a temperature
// difference, a velocity, ...). A message that matches a pattern is written again with its numbers
// converted by the units table into the worksheet's units and its words from the archive's table of
// program texts; a message that matches none is shown as the engine wrote it.
//
// Pattern tokens (each one is a capture, numbered from 1 in the order they stand):
//   {T} {dT} {V} {Vs} {G} {L} {H} {Q} {P} {W} {R}  a number and its British unit as the engine writes
//       it: temperature F, temperature difference F, ft/min, ft/s, lb/(h ft2), in, ft, CFM, BTU/h, GPM,
//       h ft2 F/BTU; {T#} and the like: the number alone (the unit follows later in the text)
//   {Gsi}  the engine's own aside " (525 kg/(s m2))" after a mass flux: gone in Metric, where the flux
//          itself is in those units
//   {n}    a number shown as written (counts, codes, the quality, a Reynolds number)
//   {s}    a text shown as written (a refrigerant's name, a value as the input file holds it)
//   {t}    a text that is itself a message or a known program text, localized in turn
// A translation in the program texts' table is keyed by the pattern with its tokens written {1}, {2},
// ... (the English template) and refers to the captures by those numbers.

#include <string>
#include <vector>

namespace cs {

// The engine's message patterns, in the token form above.
const std::vector<std::string>& EngineMessagePatterns();

// A pattern's English template: its tokens replaced by {1}, {2}, ... in order. This is the key of the
// pattern's translation in the program texts' table.
std::string EngineMessageTemplate(const std::string& pattern);

// One line of an engine message in the worksheet's units (metric) and the archive's language. Blanks
// before the line stay; a line that matches no pattern comes back through the program texts' table
// (a whole known text is translated) or as it stands.
std::string LocalizeEngineMessage(const std::string& line, bool metric);

// Every line of a text (cut at LF), each as LocalizeEngineMessage gives it.
std::string LocalizeEngineMessages(const std::string& text, bool metric);

} // namespace cs
