#pragma once
// Comma-separated values as RFC 4180 has them: a cell holding a comma, a double quote or a line break,
// or beginning or ending with a blank (which some readers drop), is put in double quotes with each quote
// doubled; records end with CR LF.

#include <string>
#include <vector>

namespace cs {

std::string CsvCell(const std::string& text);
// The cells joined by commas, followed by lineEnd (CR LF, as files have it, unless told otherwise).
std::string CsvRecord(const std::vector<std::string>& cells, const char* lineEnd = "\r\n");
// Reads records: quoted cells may hold commas, doubled quotes and line breaks; CR LF and LF both end a
// record; empty lines are skipped. False (with the 1-based line number in badLine) for a quote that is
// never closed or text after a closing quote.
[[nodiscard]] bool ParseCsv(const std::string& text, std::vector<std::vector<std::string>>& records,
                            size_t* badLine = nullptr);

} // namespace cs
