#pragma once
// A calculation's results as calc prints them in JSON or CSV.

#include <string>
#include <vector>

namespace cs {

struct PrintedResult {
    std::string label, value, unit; // UTF-8; value in JSON's spelling ("null" when undefined)
    std::string shown;              // the number as shown, empty when undefined
};

struct PrintedResults {
    std::string caption; // UTF-8
    std::vector<PrintedResult> results;
    std::vector<std::string> warnings; // UTF-8, one line each
    std::string circuits;              // the results per circuit as a JSON array; empty without a circuitry
};

} // namespace cs
