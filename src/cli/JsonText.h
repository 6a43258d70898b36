#pragma once
// The JSON the tool prints.

#include <string>
#include <vector>

namespace cs {

struct PrintedResults;
struct SelectionOutcome;
struct SelectionTable;

// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& utf8);

// The number as shown, in JSON's spelling ("+1" as "1", ".5" as "0.5", "5." as "5.0"); "null" when the
// value text does not begin with a number.
std::string JsonNumber(const std::string& valueText);

// calc's results: {caption, results: [{label, value, unit}], warnings}.
std::string ResultsJson(const PrintedResults& printed);

// select's table: {duty, family, listed, coils: [{column: cell}], missed: [{reason, count}]}; numeric
// columns as numbers, the miss reasons converted from the archive's codePage.
std::string SelectionJson(const std::string& duty, const SelectionTable& table,
                          const SelectionOutcome& outcome, const std::string& codePage);

// A calculation asked for as JSON that ended with the exit status without results: {status, message,
// results: []}, the message made of what was told, one line each.
std::string FailureJson(int status, const std::vector<std::string>& told);

} // namespace cs
