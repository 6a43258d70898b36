// What a field takes as typed: one number in full for a number field, an item, a second-level item or
// an item's value for a list; everything else is refused with the field named and the text quoted.

#include "definitions/ScreenTestUtil.h"

#include "controls/ComboControl.h"
#include "definitions/FieldEntry.h"
#include "text/StringUtil.h"

#include <gtest/gtest.h>

using testutil::Rec;

namespace {

TEST(ReadTypedNumber, TakesOneFiniteNumberInFull) {
    const struct {
        const char* typed;
        bool number;
        double value;
    } cases[] = {
        {"59", true, 59},    {" 48.6 ", true, 48.6}, {"48,6", true, 48.6}, {"-,5", true, -0.5},
        {"+3", true, 3},     {"1e3", true, 1000},    {".5", true, 0.5},    {"5.", true, 5},
        {"", false, 0},      {"  ", false, 0},       {"abc", false, 0},    {"59in", false, 0},
        {"1 500", false, 0}, {"2*750", false, 0},    {"nan", false, 0},    {"inf", false, 0},
        {"-inf", false, 0},  {"1e400", false, 0},    {"0x10", false, 0},   {"1,2,3", false, 0},
        {"+-3", false, 0},   {"++3", false, 0},      {"1.2.3", false, 0},  {"12-", false, 0},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(cs::ReadTypedNumber(c.typed, &value), c.number) << "\"" << c.typed << "\"";
        if (c.number) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.typed;
        }
    }
}

// A number field with a script that keeps it at or below field 1, a list with a second level and
// values, a list without values, a composite, a switched-off field and a line look-up field.
class FieldEntryTest : public ::testing::Test {
protected:
    static std::vector<Rec> Records() {
        Rec dry{"Dry bulb", 1, "F", "80"};
        Rec wet{"Wet bulb", 2, "F", "67"};
        wet.script = "CheckEval|a0|a1|-1";
        Rec tube{"Tube", 3, "", "Smooth", "tube.lst"};
        tube.kind = "c";
        tube.pos = 1;
        Rec fin{"Fin", 4, "", "Flat", "fin.lst"};
        fin.kind = "c";
        fin.pos = 2;
        Rec flow{"Air flow+Air flow unit", 5, "", "3000-CFM", "flow.lst"};
        flow.kind = "s";
        flow.pos = 3;
        Rec off{"Capacity", 6, "kW", "5"};
        off.enabling = "4";
        off.disabling = "Flat";
        off.pos = 5;
        Rec line{"Advanced", 8, "", "", "pick.txt"};
        line.kind = "p";
        line.pos = 6;
        wet.pos = 7;
        return {dry, wet, tube, fin, flow, off, line};
    }
    FieldEntryTest()
        : screens_(Records(), {{"tube.lst", "Smooth,Grooved,---,Rifled standard,Rifled high|1,2,11,12|"},
                               {"fin.lst", "Flat,Wavy|"},
                               {"flow.lst", "CFM,m3/h|1,2|"}}) {
        for (int number : {1, 2, 3, 4, 5, 6})
            screens_.FieldNumber(number)->SetText(Records()[size_t(number - 1)].init);
    }
    Field& At(int number) { return *screens_.FieldNumber(number); }

    testutil::ScreenFixture screens_;
};

TEST_F(FieldEntryTest, ChecksWhatIsTypedWithoutChangingTheField) {
    const struct {
        int field;
        const char* typed;
        const char* refusal; // empty: accepted
        int item;            // lists: the item taken
    } cases[] = {
        {1, "26,5", "", -1},
        {1, "59in", "field 1 (Dry bulb) takes a number in F, not \"59in\"", -1},
        {1, "1 500", "field 1 (Dry bulb) takes a number in F, not \"1 500\"", -1},
        {1, "nan", "field 1 (Dry bulb) takes a number in F, not \"nan\"", -1},
        {1, "", "field 1 (Dry bulb) takes a number in F, not \"\"", -1},
        {3, "grooved", "", 1},
        {3, "Rifled standard", "", 2}, // an item of the second level
        {3, "12", "", 3},              // an item's value, as show prints it
        {3, "Commercial Rifled", "", cs::EntryCheck::kSubListSwitch},
        {3, "Rif",
         "field 3 (Tube) has no item \"Rif\"; the items are \"Smooth\" (1), \"Grooved\" (2), \"Rifled "
         "standard\" "
         "(11), \"Rifled high\" (12)",
         -1},
        {4, "Wavy", "", 1},
        {4, "1", "field 4 (Fin) has no item \"1\"; the items are \"Flat\", \"Wavy\"", -1},
        {5, "2500,5-m3/h", "", 1},
        {5, "1200", "", -1}, // the number alone keeps the unit
        {5, "1200-furlongs",
         "field 5 (Air flow+Air flow unit) has no unit \"furlongs\"; the units are \"CFM\" (1), "
         "\"m3/h\" (2)",
         -1},
        {5, "12x-CFM", "field 5 (Air flow+Air flow unit) takes a number, not \"12x\" (in \"12x-CFM\")", -1},
        {5, "-CFM", "field 5 (Air flow+Air flow unit) takes a number, not \"-CFM\"", -1},
        {8, "anything", "", -1}, // a look-up field holds text
    };
    for (const auto& c : cases) {
        const std::string before = At(c.field).GetText();
        const cs::EntryCheck check = cs::CheckEntry(At(c.field), c.typed);
        EXPECT_EQ(check.refusal, c.refusal) << c.field << "=" << c.typed;
        EXPECT_EQ(check.accepted, std::string(c.refusal).empty()) << c.field << "=" << c.typed;
        if (check.accepted && (At(c.field).Combo() || At(c.field).ComboPart())) {
            EXPECT_EQ(check.item, c.item) << c.field << "=" << c.typed;
        }
        EXPECT_EQ(At(c.field).GetText(), before) << c.field << "=" << c.typed;
    }
    // The number part of a composite is named as the composite, as a desktop box asks for it.
    EXPECT_EQ(cs::CheckEntry(*At(5).TextPart(), "abc").refusal,
              "field 5 (Air flow+Air flow unit) takes a number, not \"abc\"");
}

TEST_F(FieldEntryTest, EntersAsAUserWouldOrSaysWhyNot) {
    const struct {
        int field;
        const char* typed;
        const char* refusal;
        const char* text; // the field's text afterwards
    } cases[] = {
        {1, "75", "", "75"},
        {3, "Rifled high", "", "12"},
        {3, "11", "", "11"},
        {5, "2000-m3/h", "", "2000"},
        {2, "90", "field 2 (Wet bulb) did not take \"90\": its script made it \"75\"", "75"},
        {2, "abc", "field 2 (Wet bulb) takes a number in F, not \"abc\"", "75"},
        {6, "7", "field 6 (Capacity) is switched off, so \"7\" cannot be entered", "0"},
        {8, "Line A",
         "field 8 (Advanced) is filled by its look-up button (a line and its data), so \"Line A\" cannot be "
         "entered",
         ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cs::EnterFieldValue(At(c.field), c.typed), c.refusal) << c.field << "=" << c.typed;
        EXPECT_EQ(At(c.field).GetText(), c.text) << c.field << "=" << c.typed;
    }
    EXPECT_EQ(At(5).ComboPart()->Combo()->SelectedText(), "m3/h");
}

} // namespace
