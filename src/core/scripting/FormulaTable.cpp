#include "scripting/FormulaTable.h"

#include "archive/ArchiveReader.h"
#include "scripting/Expression.h"

#include <cmath>

bool FormulaTable::Load() {
    // LoadLines tells the user when the file cannot be read and leaves the list empty.
    return LoadLines(kFileName, lines_, kMaxLines);
}

const std::string* FormulaTable::Line(int k) const {
    if (k < 0 || static_cast<size_t>(k) >= lines_.size())
        return nullptr;
    return &lines_[static_cast<size_t>(k)];
}

double ConvertByFormula(const FormulaTable& table, double value, int k) {
    const std::string* formula = table.Line(k);
    // An infinity or not-a-number has no text the formula language can read back.
    if (!formula || !std::isfinite(value))
        return value;
    return EvaluateFormulaWith(*formula, value);
}
