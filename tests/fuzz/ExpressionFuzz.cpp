// Expressions and unit formulas: any text evaluates without a fault, and a formula's value written
// for "%s" reads back as itself.

#include "FuzzSupport.h"

#include "scripting/Expression.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

#include <cmath>

namespace {

// A field table of three fields with fixed values.
class Fields : public IExpressionContext {
public:
    int FieldCount() const override { return 3; }
    bool HasField(int slot) const override { return slot >= 0 && slot < 3; }
    std::string FieldDisplayValue(int slot) override { return slot == 0 ? "12.5" : slot == 1 ? "-3" : "x"; }
    std::string FieldKindName(int slot) const override { return slot == 2 ? "coil" : "text"; }
    const std::vector<std::string>* FieldCoilRow(int) override { return &row_; }

private:
    std::vector<std::string> row_{"A1", "12", "0.5"};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TheSession().Clear();
    const std::string text = fuzz::Text(data, size);
    Fields fields;
    (void)EvaluateExpression(text, fields);
    const double value = EvaluateFormula(text);
    (void)EvaluateFormulaWith(text, value);

    // The placeholder text of a value reads back as the value "%g" shows.
    if (std::isfinite(value) && std::fabs(value) < 1e15 && (value == 0 || std::fabs(value) > 1e-15)) {
        const double shown = CAtof(cs::FormatDouble("%g", value));
        fuzz::Check(EvaluateFormula(FormulaValueText(value)) == shown, "formula value text");
        fuzz::Check(EvaluateFormulaWith("%s", value) == shown, "formula with the value alone");
    }
    return 0;
}
