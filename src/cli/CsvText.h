#pragma once
// The CSV the tool writes: RFC 4180 cells, and text cells that never start a spreadsheet formula.

#include <string>
#include <vector>

namespace cs {

struct PrintedResults;

// One record: each cell guarded against formulas, then quoted where it needs it; lineEnd after it.
std::string CsvRow(std::vector<std::string> cells, const char* lineEnd = "\r\n");

// calc's results: the rows kind,label,value,unit (kind caption, result or warning), LF line ends.
std::string ResultsCsv(const PrintedResults& printed);

} // namespace cs
