#include "definitions/UnitsTable.h"
#include "lookups/LookupDialogs.h"
#include "lookups/UnitConverter.h"

#include "controls/EditControl.h"
#include "definitions/ScreenTestUtil.h"

#include <gtest/gtest.h>

namespace {

const std::string kUnits = "ft,m,%s/0.3048,\r\n"
                           "ft,in,%s/12\r\n" // CR stays in the format
                           "F,C,%s*1.8+32,\r\n"
                           "ft,m,%s*1000,\r\n"  // same pair again: the first one wins
                           "ft,yd\r\n"          // no format: not offered
                           "Ft,cm,%s/30.48\r\n" // another unit: letter case counts
                           "ft,%d,%d%s%n*2\r\n" // a hostile format stays literal
                           "ft,mm,%s/304.8";    // last line without LF

TEST(UnitsTable, ConversionsToAUnit) {
    testutil::ArchiveFixture fx({{"UnitsTable.csv", kUnits}});
    cs::UnitsTable table;
    ASSERT_TRUE(table.Load());
    std::vector<std::string> sources;
    for (const auto& c : table.ConversionsTo("ft"))
        sources.push_back(c.sourceUnit);
    EXPECT_EQ(sources, (std::vector<std::string>{"m", "in", "m", "%d", "mm"}));
    EXPECT_TRUE(table.ConversionsTo("ft ").empty());
    EXPECT_FALSE(cs::UnitsTable().Load("missing.csv"));
}

TEST(UnitsTable, ConvertValueText) {
    const struct {
        std::string format, value, expected;
    } cases[] = {
        {"%s/0.3048", "3", "9.84252"},
        {"%s*1.8+32", "-10", "14"},
        {"32+%s*1.8", "-10", "39.6"}, // a negative number reads back as itself after an operator
        {"%s*1", "1e3", "1000"},      // so does an exponent
        {"%s*2", " 2.5 ", "5"},
        {"%s*2", "abc", "2"}, // not a number: inserted as typed; the formula passes over it
        {"%s/12\r", "24", "2"},
        {"%d%s%n*2", "3", "5"}, // other conversions stay literal text: "%d3%n*2" is 3+2
        {"100%%+%s", "1", "101"},
        {"%s/0", "1", "inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format + " <- " + c.value);
        EXPECT_EQ(cs::ConvertValueText(c.format, c.value), c.expected);
    }
}

TEST(UnitConverter, ListOkAndCancel) {
    testutil::ArchiveFixture fx({{"UnitsTable.csv", kUnits}});
    const struct {
        const char* name;
        std::string target, value;
        std::string typedUnit; // empty: keep the initial edit text
        bool ok;
        std::string unitText, result;
    } cases[] = {
        {"OK at once uses the last unit", "ft", "3048", "", true, "mm", "10"},
        {"first of two equal units wins", "ft", "3", "m", true, "m", "9.84252"},
        {"CR in a format", "ft", "24", "in", true, "in", "2"},
        {"typed unit not in the list", "ft", "3", "yd", true, "yd", "3"},
        {"cancel keeps the value", "ft", "3", "m", false, "m", "3"},
        {"unknown target: empty list", "kg", "3", "", true, "", "3"},
        {"temperature", "F", "100", "", true, "C", "212"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnitConverter dialog;
        dialog.targetUnit = c.target;
        dialog.value = c.value;
        dialog.Initialise();
        if (!c.typedUnit.empty())
            dialog.unitText = c.typedUnit;
        EXPECT_EQ(dialog.unitText, c.unitText);
        EXPECT_EQ(c.ok ? dialog.Ok() : dialog.Cancel(), c.ok ? PickerEnd::Ok : PickerEnd::Cancel);
        EXPECT_EQ(dialog.value, c.result);
    }
    UnitConverter dialog;
    dialog.targetUnit = "ft";
    dialog.Initialise();
    EXPECT_EQ(dialog.UnitList(), (std::vector<std::string>{"m", "in", "m", "%d", "mm"}));
}

TEST(UnitConverter, MissingTable) {
    testutil::ArchiveFixture fx({{"other.csv", "x"}});
    UnitConverter dialog;
    dialog.targetUnit = "ft";
    dialog.value = "3";
    dialog.Initialise();
    EXPECT_TRUE(dialog.UnitList().empty());
    EXPECT_EQ(dialog.unitText, "");
    EXPECT_EQ(dialog.Ok(), PickerEnd::Ok);
    EXPECT_EQ(dialog.value, "3");
    EXPECT_TRUE(fx.platform.messages.messages.empty());
}

TEST(UnitConverter, F2InAFieldConvertsInPlace) {
    testutil::Rec r;
    r.unit = "ft";
    r.init = "3";
    testutil::ScreenFixture f({r}, {{"UnitsTable.csv", kUnits}});
    ScriptedLookupDialogs dialogs;
    IDialogs* previous = SetDialogs(&dialogs);
    EditControl* edit = f.FieldNumber(1)->Edit();
    ASSERT_NE(edit, nullptr);
    const struct {
        std::string answer, text;
    } steps[] = {
        {"|m", "9.84252"},                     // the field's value from metres
        {"Cancel", "9.84252"}, {"1524|", "5"}, // a given value from the last unit, mm
        {"7.5", "7.5"},                        // a plain answer is the result itself
        {"2|yd", "2"},                         // an unknown unit leaves the given value
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.answer);
        f.platform.Answers().Push(s.answer);
        edit->OnF2();
        EXPECT_EQ(edit->Text(), s.text);
    }
    SetDialogs(previous);
}

} // namespace
