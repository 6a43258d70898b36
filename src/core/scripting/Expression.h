#pragma once
// The arithmetic language of the data files.
//
// Field expressions (EvaluateExpression) read operands from the fields of a screen set; unit formulas
// (EvaluateFormula) hold plain numbers with the value already written in. Both evaluate strictly from
// left to right with no precedence: 2+3*4 is 20. Nothing in the language is an error: any text
// evaluates to some number.
//
// Groups nested deeper than kMaxExpressionDepth are skipped up to their closing ")" and read as 0, so
// hostile input cannot exhaust the stack. Nothing else is limited: a number token is the whole run of
// digits and points, however long, and reads as its longest valid prefix (1.2.3 is 1.2).

#include <string>
#include <string_view>
#include <vector>

// What an expression needs from a screen set.
class IExpressionContext {
public:
    virtual ~IExpressionContext() = default;
    virtual int FieldCount() const = 0;                  // entries of the field table
    virtual bool HasField(int slot) const = 0;           // slot holds a field
    virtual std::string FieldDisplayValue(int slot) = 0; // the field's GetDisplayValue
    virtual std::string FieldKindName(int slot) const = 0;
    virtual const std::vector<std::string>* FieldCoilRow(int slot) = 0; // chosen coil row or nullptr
};

inline constexpr int kMaxExpressionDepth = 200;

// A field expression: operands "aN" (field table entry N), "bN" or "N" (the number), "cN" (column N of
// the first coil field's chosen row). A text whose first byte is 0xFD is 0.
double EvaluateExpression(const std::string& text, IExpressionContext& context);

// A unit formula: plain numbers; text in front of a number (a unit name, say) is passed over.
double EvaluateFormula(const std::string& text);

// "-" a-b, "*" a*b, "/" a/b, "q" floor(a/b), "^" pow(a,b), "+" and every other character a+b.
double ApplyOperator(double a, double b, char op);

// The text that replaces a formula's "%s" for value: "%g", except that exponents are written out in
// plain decimals (1.23457e+06 -> 1234570) and a negative value is written as a group "(0-x)", so the
// value reads back as itself wherever the placeholder stands (after an operator too).
std::string FormulaValueText(double value);

// Puts value into formula (a printf-style format whose "%s" receives the value's text, "%%" standing for
// "%") and evaluates it.
double EvaluateFormulaWith(std::string_view formula, double value);
