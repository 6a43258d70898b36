/*
 * Tests the expression reader used by field scripts and unit formulas. EvaluateExpression takes
 * operands from an IExpressionContext, here FakeContext with its in-memory field table, while
 * EvaluateFormula reads text without fields and ApplyOperator applies one operator. FormulaTable
 * holds formula lines, set directly or loaded from the archive, and ConvertByFormula runs one of
 * them on a value. The expected values record the reading rules, notably the strictly
 * left-to-right order with no precedence.
 */
#include "scripting/Expression.h"
#include "scripting/FormulaTable.h"

#include "TestArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace {

// A field table: slot -> (display value, kind name, coil row).
struct FakeField {
    std::string display;
    std::string kind = "edit";
    std::optional<std::vector<std::string>> coilRow;
};

// count is set apart from the map, so a slot below count may lack an entry; the accessors use
// at(), which throws, so an unchecked read of such a slot would fail the test.
class FakeContext : public IExpressionContext {
public:
    int count = 0;
    std::map<int, FakeField> fields;

    int FieldCount() const override { return count; }
    bool HasField(int slot) const override { return fields.count(slot) != 0; }
    std::string FieldDisplayValue(int slot) override { return fields.at(slot).display; }
    std::string FieldKindName(int slot) const override { return fields.at(slot).kind; }
    const std::vector<std::string>* FieldCoilRow(int slot) override {
        auto& f = fields.at(slot);
        return f.coilRow ? &*f.coilRow : nullptr;
    }
};

struct Case {
    const char* text;
    double expected;
};

// No precedence: 2+3*4 is (2+3)*4 = 20 and 2^3^2 is (2^3)^2 = 64. A stray ) ends reading, so
// 1+2)+5 gives 3, while an unclosed ( closes at the end of the text; 1e5 is not exponent notation
// and gives 6.
TEST(ExpressionTest, PlainArithmeticLeftToRight) {
    FakeContext none;
    const Case cases[] = {
        {"2+3*4", 20},
        {"10-4-3", 3},
        {"2^3^2", 64},
        {"7q2", 3},
        {"-7q2", -4},
        {"(1+2)*3", 9},
        {"2*(3+4)", 14},
        {"2*(3+(1+1))", 10},
        {"1+2)+5", 3},
        {"1e5", 6},
        {"", 0},
        {"+5", 5},
        {"-5*2", -10},
        {"3*-2", -2},
        {"1.2.3", 1.2},
        {".", 0},
        {"2 * 3", 6},
        {"2* (3)", 3},
        {"1+2 ", 3},
        {"(1+2", 3},
        {"(1+2*2", 6},
        {"((2)", 2},
        {"1+2 )+5", 8},
        {"2*3\r", 6},
        {"b4+b1", 5},
        {"8/2", 4},
        {"1/0", INFINITY},
        {"(2)(3)", 5},
        {"\xFD"
         "1+2",
         0},
        {" (1+2)", 3},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(EvaluateExpression(c.text, none), c.expected) << '"' << c.text << '"';
}

// Formulas read left to right as well, so 212-32/1.8 is (212-32)/1.8 = 100; letters before a
// number are skipped, so mm 2*in 3 gives 6 and abc gives 0.
TEST(ExpressionTest, FormulaReadingRules) {
    const Case cases[] = {
        {"(50-32)/1.8", 10}, {"212-32/1.8", 100}, {"2*25.4", 50.8}, {"mm 2*in 3", 6}, {"-5*2", -10},
        {"3*-2", -2},        {"2 * (3+1)", 8},    {"(2+x)*3", 5},   {"abc", 0},       {"", 0},
        {"2*3\r", 6},        {"(2+3)*4", 20},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(EvaluateFormula(c.text), c.expected) << '"' << c.text << '"';
}

// q floors the quotient, -3.5 to -4; an unrecognized operator such as x adds; a negative base with
// a fractional power gives NaN.
TEST(ExpressionTest, OperatorTable) {
    EXPECT_DOUBLE_EQ(ApplyOperator(7, 2, '-'), 5);
    EXPECT_DOUBLE_EQ(ApplyOperator(7, 2, '*'), 14);
    EXPECT_DOUBLE_EQ(ApplyOperator(7, 2, '/'), 3.5);
    EXPECT_DOUBLE_EQ(ApplyOperator(-7, 2, 'q'), -4);
    EXPECT_DOUBLE_EQ(ApplyOperator(2, 10, '^'), 1024);
    EXPECT_DOUBLE_EQ(ApplyOperator(7, 2, 'x'), 9);
    EXPECT_TRUE(std::isnan(ApplyOperator(-8, 0.5, '^')));
}

// aN reads the leading number of slot N's display, so 12.5 kW gives 12.5 but kW 12 gives 0; a slot
// past the count or without an entry reads as 1, a fraction in the slot number is dropped, and an
// oversized number also reads as 1.
TEST(ExpressionTest, FieldOperands) {
    FakeContext ctx;
    ctx.count = 7;
    ctx.fields[2] = {"12.5 kW", "edit", std::nullopt};
    ctx.fields[3] = {"kW 12", "edit", std::nullopt};
    // slot 4 is empty
    const Case cases[] = {
        {"a2+1", 13.5}, {"a7", 1},      {"a6", 1},      {"a4", 1},
        {"a3", 0},      {"1+a2", 13.5}, {"a2.9", 12.5}, {"2*a99999999999999999999999999", 2},
        {"b3", 3},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(EvaluateExpression(c.text, ctx), c.expected) << c.text;
}

// cN reads column N of the first coil-kind field whose row has more than N columns. When nothing
// qualifies, the operand gives 0 at the start of an expression but 1 after an operator, as 1+c3 =
// 2 shows.
TEST(ExpressionTest, CoilOperands) {
    FakeContext noCoil;
    noCoil.count = 3;
    noCoil.fields[0] = {"5", "edit", std::nullopt};
    EXPECT_DOUBLE_EQ(EvaluateExpression("c2", noCoil), 0);
    EXPECT_DOUBLE_EQ(EvaluateExpression("1+c2", noCoil), 2);

    FakeContext ctx;
    ctx.count = 4;
    ctx.fields[0] = {"", "coil", std::nullopt};                  // no row chosen
    ctx.fields[1] = {"", "coil", std::vector<std::string>{"9"}}; // too short for c1
    ctx.fields[2] = {"", "coil", std::vector<std::string>{"0 12.5", "3.5 x", "0 0"}};
    const Case cases[] = {
        {"c0", 9}, // first coil field with more than 0 columns is slot 1
        {"c1", 3.5}, {"0+c1", 3.5}, {"c1.5", 3.5}, {"c2", 0}, {"1+c3", 2}, {"c3", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(EvaluateExpression(c.text, ctx), c.expected) << c.text;

    FakeContext one;
    one.count = 1;
    one.fields[0] = {"", "coil", std::vector<std::string>{"0 12.5"}};
    EXPECT_DOUBLE_EQ(EvaluateExpression("c0", one), 12.5);   // first non-zero piece
    EXPECT_DOUBLE_EQ(EvaluateExpression("0+c0", one), 0);    // leading number of the text
    EXPECT_DOUBLE_EQ(EvaluateExpression("(c0)", one), 12.5); // a group starts a new expression
}

TEST(ExpressionTest, HostileInputStaysBounded) {
    FakeContext none;
    // Deep nesting: groups past the depth limit read as 0 and are passed over whole.
    std::string deep = std::string(100000, '(') + "5" + std::string(100000, ')') + "+1";
    // With 100000 levels against kMaxExpressionDepth, only the trailing +1 counts.
    EXPECT_DOUBLE_EQ(EvaluateExpression(deep, none), 1);
    EXPECT_DOUBLE_EQ(EvaluateFormula(deep), 1);
    std::string unclosed = "1+" + std::string(100000, '(');
    EXPECT_DOUBLE_EQ(EvaluateExpression(unclosed, none), 1);
    // Within the limit the value is kept.
    std::string ok = std::string(kMaxExpressionDepth, '(') + "5" + std::string(kMaxExpressionDepth, ')');
    EXPECT_DOUBLE_EQ(EvaluateExpression(ok, none), 5);

    // Number tokens are read whole, however long: a cut number would be another number.
    const std::string longNumber = "1" + std::string(40, '0');
    // 1e40 + 1 rounds back to 1e40 in double precision, so the sum still compares equal.
    EXPECT_DOUBLE_EQ(EvaluateExpression(longNumber + "+1", none), 1e40);
    EXPECT_DOUBLE_EQ(EvaluateFormula(longNumber), 1e40);
    EXPECT_DOUBLE_EQ(EvaluateExpression("0." + std::string(27, '0') + "5", none), 5e-28);
    EXPECT_DOUBLE_EQ(EvaluateFormula("1" + std::string(30, '0') + "*2"), 2e30);

    std::string binary;
    // 37 is odd, so i*37 mod 256 runs through every byte value, 16 times each; evaluation need
    // only return.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>(i * 37 % 256);
    (void)EvaluateExpression(binary, none);
    (void)EvaluateFormula(binary);
}

// Six significant digits with no exponent, so 1234567 becomes 1234570; a negative is written as
// (0-x) because a minus right after an operator misreads, as 3*-2 giving -2 shows.
TEST(ExpressionTest, FormulaValueText) {
    const std::pair<double, const char*> cases[] = {
        {2, "2"},
        {50.8, "50.8"},
        {1234567, "1234570"},
        {1e6, "1000000"},
        {0.0000123456, "0.0000123456"},
        {-3, "(0-3)"},
        {-1.5e7, "(0-15000000)"},
        {0, "0"},
        {1e-4, "0.0001"},
        {1.5e-5, "0.000015"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormulaValueText(value), text) << value;
}

// %s in line k stands for the value: k=1 with -40 gives (0-40)-32 = -72, then /1.8 = -40; k=2 with
// -2 gives 3*(0-2) = -6; and 1234567 enters as 1234570, giving 3703710. A line with %d and no %s
// gives 2 whatever the value, and a k outside 0..5 returns the value unchanged.
TEST(ExpressionTest, ConvertByFormula) {
    FormulaTable table;
    table.SetLines({"%s*25.4\r", "%s-32/1.8\r", "3*%s", "%s*100%%", "kg %s", "%d*2"});
    const struct {
        double value;
        int k;
        double expected;
    } cases[] = {
        {2, 0, 50.8},
        {212, 1, 100},
        {-40, 1, -40},
        {-2, 2, -6},
        {1234567, 2, 3703710},
        {0.5, 3, 50},
        {7, 4, 7},
        {7, 5, 2},
        {7, -1, 7},
        {7, 6, 7},
        {7, -5, 7},
        {INFINITY, 0, INFINITY},
        {1e6, 0, 25.4e6},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ConvertByFormula(table, c.value, c.k), c.expected) << c.value << " k=" << c.k;
}

// Each line ending in a line feed is kept with its \r, and an unterminated last line is dropped.
// Without the file, Load returns false, the table stays empty so values pass through, and one
// untimed error message is shown.
TEST(ExpressionTest, FormulaTableLoad) {
    {
        testutil::ArchiveFixture fx({{"functions.ptr", "%s*25.4\r\n%s-32/1.8\r\nlast line dropped"}});
        ASSERT_TRUE(fx.Opened());
        FormulaTable table;
        EXPECT_TRUE(table.Load());
        ASSERT_EQ(table.Size(), 2u);
        EXPECT_EQ(table.Lines()[0], "%s*25.4\r");
        EXPECT_DOUBLE_EQ(ConvertByFormula(table, 2, 0), 50.8);
        EXPECT_TRUE(fx.platform.messages.messages.empty());
    }
    {
        testutil::ArchiveFixture fx({{"other.txt", "x\n"}});
        FormulaTable table;
        EXPECT_FALSE(table.Load());
        EXPECT_EQ(table.Size(), 0u);
        EXPECT_DOUBLE_EQ(ConvertByFormula(table, 2, 0), 2);
        ASSERT_EQ(fx.platform.messages.messages.size(), 1u);
        EXPECT_EQ(fx.platform.messages.messages[0].text, "Error !!!\n Can't Open \"functions.ptr\".");
        EXPECT_EQ(fx.platform.messages.messages[0].caption, "");
        EXPECT_FALSE(fx.platform.messages.messages[0].timed);
    }
}

} // namespace
