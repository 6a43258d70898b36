#pragma once
// The conversion formula table: one unit formula per line of "functions.ptr"; formula k is line k.

#include <cstddef>
#include <string>
#include <vector>

class FormulaTable {
public:
    static constexpr const char* kFileName = "functions.ptr";
    // A table holds a few dozen unit formulas; one far longer is refused as damaged or hostile.
    static constexpr size_t kMaxLines = 10000;

    // Reads "functions.ptr" from the data archive. When it cannot be opened or is longer than kMaxLines
    // the user is told and the table stays empty (every conversion by number then returns its value
    // unchanged).
    [[nodiscard]] bool Load();

    const std::vector<std::string>& Lines() const { return lines_; }
    size_t Size() const { return lines_.size(); }
    // Formula k, or nullptr when k is not a line of the table.
    const std::string* Line(int k) const;

    // For tests and callers that hold formulas already.
    void SetLines(std::vector<std::string> lines) { lines_ = std::move(lines); }

private:
    std::vector<std::string> lines_;
};

// value converted by formula k of table. k = -1 (none), any other negative k, or k not less than the
// table's size return value unchanged, and so does a value that is not finite.
double ConvertByFormula(const FormulaTable& table, double value, int k);
