#include "text/Csv.h"

namespace cs {

std::string CsvCell(const std::string& text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote)
        return text;
    std::string cell = "\"";
    for (char c : text) {
        if (c == '"')
            cell += '"';
        cell += c;
    }
    return cell + "\"";
}

std::string CsvRecord(const std::vector<std::string>& cells, const char* lineEnd) {
    std::string record;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            record += ',';
        record += CsvCell(cells[i]);
    }
    return record + lineEnd;
}

bool ParseCsv(const std::string& text, std::vector<std::vector<std::string>>& records, size_t* badLine) {
    records.clear();
    std::vector<std::string> record;
    std::string cell;
    bool quoted = false;    // inside quotes
    bool wasQuoted = false; // the current cell was quoted and its quote closed
    bool anything = false;  // the current record has a character
    size_t line = 1;
    auto fail = [&] {
        if (badLine)
            *badLine = line;
        return false;
    };
    auto endRecord = [&] {
        if (anything) {
            record.push_back(std::move(cell));
            records.push_back(std::move(record));
        }
        record.clear();
        cell.clear();
        wasQuoted = false;
        anything = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
                wasQuoted = true;
            } else {
                if (c == '\n')
                    ++line;
                cell += c;
            }
            continue;
        }
        if (c == ',') {
            record.push_back(std::move(cell));
            cell.clear();
            wasQuoted = false;
            anything = true;
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r')
                ++i;
            endRecord();
            ++line;
        } else if (c == '"' && cell.empty() && !wasQuoted) {
            quoted = true;
            anything = true;
        } else if (wasQuoted) {
            return fail();
        } else {
            cell += c;
            anything = true;
        }
    }
    if (quoted)
        return fail();
    endRecord();
    return true;
}

} // namespace cs
