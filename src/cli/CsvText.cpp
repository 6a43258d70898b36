#include "CsvText.h"

#include "PrintedResults.h"

#include "text/Csv.h"
#include "text/StringUtil.h"

namespace cs {

std::string CsvRow(std::vector<std::string> cells, const char* lineEnd) {
    for (std::string& cell : cells)
        cell = CsvTextCell(cell);
    return CsvRecord(cells, lineEnd);
}

std::string ResultsCsv(const PrintedResults& printed) {
    // Printed on standard output: lines end as the terminal's do.
    const char* const kLineEnd = "\n";
    std::string text = CsvRow({"kind", "label", "value", "unit"}, kLineEnd);
    text += CsvRow({"caption", printed.caption, "", ""}, kLineEnd);
    for (const PrintedResult& r : printed.results)
        text += CsvRow({"result", r.label, r.shown, r.unit}, kLineEnd);
    for (const std::string& warning : printed.warnings)
        text += CsvRow({"warning", warning, "", ""}, kLineEnd);
    return text;
}

} // namespace cs
