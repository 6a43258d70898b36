#include "scripting/Expression.h"

#include "text/SafeFormat.h"
#include "text/StringUtil.h"

#include <cmath>

namespace {

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// One left-to-right reading of an expression or a formula. context is null for formulas.
class Evaluator {
public:
    Evaluator(std::string_view text, IExpressionContext* context) : text_(text), context_(context) {}

    double Run() { return Sequence(0); }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    void SkipSpaces() {
        while (Peek() == ' ')
            ++pos_;
    }

    // Operands and operators up to the end of the text or a ")" that closes nothing at this level.
    double Sequence(int depth) {
        double result = Peek() == '(' ? Group(depth) : Operand(true, depth);
        while (!AtEnd() && Peek() != ')') {
            SkipSpaces();
            if (AtEnd())
                break; // trailing spaces: nothing follows to apply
            const char op = text_[pos_++];
            // A "(" opens a group only directly after its operator.
            const double operand = Peek() == '(' ? Group(depth) : Operand(false, depth);
            result = ApplyOperator(result, operand, op);
        }
        return result;
    }

    // At a "(": the group's value, reading up to and over its ")". An unclosed group ends at the end of
    // the text. Groups beyond the depth limit are passed over and read as 0.
    double Group(int depth) {
        ++pos_;
        if (depth + 1 > kMaxExpressionDepth) {
            SkipGroup();
            return 0.0;
        }
        const double value = Sequence(depth + 1);
        if (Peek() == ')')
            ++pos_;
        return value;
    }

    void SkipGroup() {
        int open = 1;
        while (!AtEnd()) {
            const char c = text_[pos_++];
            if (c == '(')
                ++open;
            else if (c == ')' && --open == 0)
                return;
        }
    }

    double Number() {
        const size_t start = pos_;
        while (IsNumberChar(Peek()))
            ++pos_;
        return CAtof(text_.substr(start, pos_ - start));
    }

    double Operand(bool first, int depth) {
        if (!context_) {
            // Formulas: pass over anything in front of a number; a "-" stays to be read as the operator.
            while (!AtEnd()) {
                const char c = Peek();
                if (IsNumberChar(c) || c == '-' || c == '(')
                    break;
                ++pos_;
            }
            if (Peek() == '(')
                return Group(depth);
            return Number();
        }
        SkipSpaces();
        char kind = 'b';
        if (Peek() == 'a' || Peek() == 'b' || Peek() == 'c')
            kind = text_[pos_++];
        const double n = Number();
        switch (kind) {
        case 'a':
            return FieldOperand(n);
        case 'c':
            return CoilOperand(n, first);
        default:
            return n;
        }
    }

    double FieldOperand(double n) {
        // n is never negative; comparing as a real number keeps huge tokens away from int overflow.
        if (n < static_cast<double>(context_->FieldCount())) {
            const int slot = static_cast<int>(n);
            if (context_->HasField(slot))
                return CAtof(context_->FieldDisplayValue(slot));
        }
        return 1.0;
    }

    double CoilOperand(double n, bool first) {
        const int count = context_->FieldCount();
        for (int slot = 0; slot < count; ++slot) {
            if (!context_->HasField(slot) || context_->FieldKindName(slot) != "coil")
                continue;
            const std::vector<std::string>* row = context_->FieldCoilRow(slot);
            if (!row || !(static_cast<double>(row->size()) > n))
                continue;
            const std::string& column = (*row)[static_cast<size_t>(n)];
            if (!first)
                return CAtof(column);
            for (const std::string& piece : SplitString(column, ' ')) {
                const double v = CAtof(piece);
                if (v != 0.0)
                    return v;
            }
            return 0.0;
        }
        return first ? 0.0 : 1.0;
    }

    std::string_view text_;
    IExpressionContext* context_;
    size_t pos_ = 0;
};

// "%g" text without an exponent: the same significant digits written out in plain decimals.
std::string PlainDecimal(const std::string& g) {
    const size_t e = g.find_first_of("eE");
    if (e == std::string::npos)
        return g;
    std::string mantissa = g.substr(0, e);
    const int exponent = CAtoi(g.substr(e + 1));
    std::string sign;
    if (!mantissa.empty() && mantissa[0] == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    std::string digits;
    int pointAt = 0; // digits before the point in the mantissa
    bool seenPoint = false;
    for (char c : mantissa) {
        if (c == '.') {
            seenPoint = true;
        } else {
            digits += c;
            if (!seenPoint)
                ++pointAt;
        }
    }
    pointAt += exponent;
    std::string out;
    if (pointAt <= 0) {
        out = "0." + std::string(static_cast<size_t>(-pointAt), '0') + digits;
    } else if (static_cast<size_t>(pointAt) >= digits.size()) {
        out = digits + std::string(static_cast<size_t>(pointAt) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<size_t>(pointAt)) + "." +
              digits.substr(static_cast<size_t>(pointAt));
    }
    // Trailing zeros after a point carry nothing ("%g" drops them too).
    if (out.find('.') != std::string::npos) {
        while (!out.empty() && out.back() == '0')
            out.pop_back();
        if (!out.empty() && out.back() == '.')
            out.pop_back();
    }
    return sign + out;
}

} // namespace

double ApplyOperator(double a, double b, char op) {
    switch (op) {
    case '-':
        return a - b;
    case '*':
        return a * b;
    case '/':
        return a / b;
    case 'q':
        return std::floor(a / b);
    case '^':
        return std::pow(a, b);
    default:
        return a + b;
    }
}

double EvaluateExpression(const std::string& text, IExpressionContext& context) {
    if (!text.empty() && static_cast<unsigned char>(text[0]) == 0xFD)
        return 0.0;
    return Evaluator(text, &context).Run();
}

double EvaluateFormula(const std::string& text) {
    return Evaluator(text, nullptr).Run();
}

std::string FormulaValueText(double value) {
    const std::string g = cs::FormatDouble("%g", value);
    if (!std::isfinite(value))
        return g;
    std::string plain = PlainDecimal(g);
    if (!plain.empty() && plain[0] == '-')
        return "(0" + plain + ")";
    return plain;
}

double EvaluateFormulaWith(std::string_view formula, double value) {
    return EvaluateFormula(cs::FormatText(formula, FormulaValueText(value)));
}
