// The field model: enabling, text, output and display values of every kind, and the screen builder.

#include "definitions/ScreenTestUtil.h"

#include "controls/ComboControl.h"
#include "controls/EditControl.h"
#include "controls/LabelControl.h"
#include "definitions/CoilField.h"
#include "definitions/LookupFields.h"
#include "definitions/PitchField.h"
#include "definitions/ScreenBuilder.h"
#include "document/WorksheetFile.h"

#include <gtest/gtest.h>

using testutil::Rec;
using testutil::ScreenFixture;

namespace {

Rec Text(int number, const std::string& init = "", int pos = -1) {
    Rec r;
    r.number = number;
    r.init = init;
    r.pos = pos < 0 ? number - 1 : pos;
    return r;
}

} // namespace

TEST(FieldIsActive, EnablingRule) {
    struct Case {
        int enabling;             // enabling field number of field 1
        const char* enablingText; // text of field 4
        bool active;
    } cases[] = {
        {4, "No", false}, {4, "es", false},                    // substring of the disabling values
        {4, "", false},   {4, "Maybe", true}, {1, "No", true}, // its own number
        {-1, "No", true}, {9, "No", true},                     // beyond the table
        {3, "No", true},                                       // empty slot
    };
    for (const auto& c : cases) {
        Rec a = Text(1, "5");
        a.enabling = std::to_string(c.enabling);
        a.disabling = "NoYes";
        ScreenFixture f({a, Text(2), Text(4, c.enablingText)});
        EXPECT_EQ(f.FieldNumber(1)->IsActive(), c.active) << c.enabling << " " << c.enablingText;
        EXPECT_EQ(f.FieldNumber(1)->GetText(), c.active ? "5" : "0");
        EXPECT_EQ(f.FieldNumber(1)->Edit()->Text(), "5") << "an inactive edit keeps the user's value";
        EXPECT_EQ(f.FieldNumber(1)->Edit()->Enabled(), c.active);
    }
}

TEST(FieldIsActive, FieldsEnablingEachOtherDoNotRecurseForever) {
    Rec a = Text(1, "x"), b = Text(2, "y");
    a.enabling = "2";
    a.disabling = "zz";
    b.enabling = "1";
    b.disabling = "zz";
    ScreenFixture f({a, b});
    EXPECT_TRUE(f.FieldNumber(1)->IsActive());
    EXPECT_EQ(f.FieldNumber(2)->GetDisplayValue(), "y");
}

// Enabling rules that run through several fields: a switched-off enabling field reads "0", and a
// circle of fields ends where it comes back to the field asked, which counts as switched on there.
TEST(FieldIsActive, ChainsAndCirclesOfEnablingFields) {
    struct Case {
        const char* name;
        int enabling[3]; // enabling field numbers of fields 1 to 3 (-1: none)
        const char* disabling[3];
        const char* text3;
        const char* texts[3]; // what fields 1 to 3 then read
    } cases[] = {
        {"chain, last on", {2, 3, -1}, {"0", "No", ""}, "Yes", {"x", "y", "Yes"}},
        {"chain, middle off", {2, 3, -1}, {"0", "No", ""}, "No", {"0", "0", "No"}},
        {"circle of three", {2, 3, 1}, {"0", "0", "x"}, "z", {"0", "0", "0"}},
        {"circle, all on", {2, 3, 1}, {"q", "q", "q"}, "z", {"x", "y", "z"}},
        {"circle, one reads off", {2, 3, 1}, {"y", "z", "q"}, "z", {"x", "0", "z"}},
    };
    for (const Case& c : cases) {
        std::vector<Rec> records = {Text(1, "x"), Text(2, "y"), Text(3, c.text3)};
        for (int i = 0; i < 3; ++i) {
            records[static_cast<size_t>(i)].enabling = std::to_string(c.enabling[i]);
            records[static_cast<size_t>(i)].disabling = c.disabling[i];
        }
        ScreenFixture f(records);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.FieldNumber(i + 1)->GetText(), c.texts[i]) << c.name << ", field " << i + 1;
    }
}

TEST(FieldIsActive, CompositeEnablingFieldIsReadThroughItsCombo) {
    Rec s = Text(2, "12-mm");
    s.kind = "s";
    s.list = "units.lst";
    Rec a = Text(1, "5");
    a.enabling = "2";
    a.disabling = "mm";
    ScreenFixture f({a, s}, {{"units.lst", "mm,inch"}});
    EXPECT_FALSE(f.FieldNumber(1)->IsActive());
    f.FieldNumber(2)->SetText("12-inch");
    EXPECT_TRUE(f.FieldNumber(1)->IsActive());
}

// A mode or fluid list switches the fields it rules on and off as soon as the user picks an item, by
// the list or by the keys, and back again; no calculation is needed for that.
TEST(FieldIsActive, FollowsAComboChoiceAtOnce) {
    Rec mode = Text(2, "Rating");
    mode.kind = "c";
    mode.list = "mode.lst";
    Rec capacity = Text(1, "60000");
    capacity.enabling = "2";
    capacity.disabling = "0";
    struct Step {
        const char* how;
        int item;
        bool active;
    } steps[] = {
        {"list", 1, true},  {"list", 0, false}, {"keys", 2, true},
        {"keys", 0, false}, {"keys", 1, true},  {"list", 2, true},
    };
    ScreenFixture f({capacity, mode}, {{"mode.lst", "Rating,Design: length,Design: rows|0,1,2|"}});
    ComboControl* box = f.FieldNumber(2)->Combo();
    ASSERT_FALSE(f.FieldNumber(1)->Edit()->Enabled());
    for (const Step& step : steps) {
        if (std::string(step.how) == "keys") {
            box->SelectByKeys(step.item);
        } else {
            box->SetSelection(step.item);
            box->OnCloseUp();
        }
        EXPECT_EQ(f.FieldNumber(1)->Edit()->Enabled(), step.active) << step.how << " " << step.item;
        EXPECT_EQ(f.FieldNumber(1)->GetText(), step.active ? "60000" : "0") << step.how << " " << step.item;
    }
}

TEST(FieldOutput, EditKindRules) {
    struct Case {
        const char* label;
        const char* value;
        const char* ruleField;
        const char* ruleValue;
        const char* sense;
        const char* ruling; // text of field 2 (a text field)
        const char* expected;
    } cases[] = {
        {"L", "0", "-1", "0", "", "", "N/A"},
        {"L", "0.0", "-1", "0", "", "", "0.0"},
        {"L", "7", "-2", "0", "", "", "N/A"},
        {"L", "7", "", "", "", "", "7"},
        {"Water from evaporated condensate", "1.05", "", "", "", "", "N/A"},
        {"Water from evaporated condensate", "1.1", "", "", "", "", "1.1"},
        {"L", "7", "1", "3", "1", "3", "N/A"}, // ruling text equals, sense 1
        {"L", "7", "1", "3", "0", "3", "7"},
        {"L", "7", "1", "3", "0", "4", "N/A"}, // differs, sense 0
        {"L", "7", "5", "3", "1", "3", "7"},   // ruling slot beyond the table: no rule
        {"L", "7", "2", "0", "1", "3", "7"},   // ruling slot empty: no rule
    };
    for (const auto& c : cases) {
        Rec a = Text(1, c.value);
        a.label = c.label;
        a.ruleField = c.ruleField;
        a.ruleValue = c.ruleValue;
        a.ruleSense = c.sense;
        ScreenFixture f({a, Text(2, c.ruling)});
        EXPECT_EQ(f.FieldNumber(1)->GetOutputText(), c.expected)
            << c.label << " " << c.value << " rule " << c.ruleField;
    }
}

TEST(FieldOutput, RulingComboComparesItsSelection) {
    Rec a = Text(1, "7");
    a.ruleField = "1";
    a.ruleValue = "1";
    a.ruleSense = "1";
    Rec c = Text(2, "B");
    c.kind = "c";
    c.list = "l.lst";
    ScreenFixture f({a, c}, {{"l.lst", "A,B,C"}});
    EXPECT_EQ(f.FieldNumber(1)->GetOutputText(), "N/A");
    f.FieldNumber(2)->SetText("c");
    EXPECT_EQ(f.FieldNumber(1)->GetOutputText(), "7");
}

TEST(FieldDisplay, ConversionAndDecimals) {
    struct Case {
        int conv;
        int decimals;
        const char* value;
        const char* expected;
    } cases[] = {
        {-1, 0, "3.7", "3.7"},                     // no conversion, no formatting
        {0, 1, "2", "50.8"},                       // %s*25.4
        {-1, 2, "abc", "abc"}, {2, 0, "2.6", "5"}, // %s*2 = 5.2
        {99, 2, "5", "5"},                         // beyond the list: no formula, no conversion
        {-4, 2, "2.5", "7FT"},                     // line 4 (%s*3) then whole feet
        {-3, 2, "24", "2FT"},                      // line 3 (%s/12) then whole feet
    };
    for (const auto& c : cases) {
        Rec a = Text(1, c.value);
        a.conv = c.conv;
        a.decimals = c.decimals;
        ScreenFixture f({a});
        EXPECT_EQ(f.FieldNumber(1)->GetDisplayValue(), c.expected) << c.conv << " " << c.value;
    }
    Rec off = Text(1, "9");
    off.enabling = "2";
    off.disabling = "x";
    ScreenFixture f({off, Text(2, "x")});
    EXPECT_EQ(f.FieldNumber(1)->GetDisplayValue(), "0");
}

TEST(ComboField, ValuesAndItemTexts) {
    Rec c = Text(1, "inch");
    c.kind = "c";
    c.list = "l.lst";
    struct Case {
        const char* list;
        const char* expected;
    } cases[] = {
        {"mm,inch|1,2", "2"},  // two or more values: the value
        {"mm,inch", "inch"},   // no value list: the item text
        {"mm,inch|9", "inch"}, // one value only
        {"mm,inch|9,", ""},    // two values, the second empty
    };
    for (const auto& k : cases) {
        ScreenFixture f({c}, {{"l.lst", k.list}});
        EXPECT_EQ(f.FieldNumber(1)->GetText(), k.expected) << k.list;
    }
    ScreenFixture f({c}, {{"l.lst", "Alpha,Beta,beta2"}});
    f.FieldNumber(1)->SetText("BET");
    EXPECT_EQ(f.FieldNumber(1)->Combo()->Selection(), 1);
    f.FieldNumber(1)->SetText("zeta");
    EXPECT_EQ(f.FieldNumber(1)->Combo()->Selection(), 1) << "no match keeps the selection";
    EXPECT_GE(f.FieldNumber(1)->Combo()->Rect().Width(), 5 * 10 + 20);
}

TEST(ComboField, MissingListFileGivesOneEmptyItem) {
    Rec c = Text(1);
    c.kind = "c";
    c.list = "missing.lst";
    ScreenFixture f({c});
    EXPECT_EQ(f.FieldNumber(1)->Combo()->Items(), std::vector<std::string>{""});
    EXPECT_EQ(f.FieldNumber(1)->GetText(), "");
}

TEST(CompositeField, TextValueAndDisplay) {
    Rec s = Text(1, "12-mm");
    s.kind = "s";
    s.list = "u.lst";
    s.conv = 0;
    s.decimals = 1;
    ScreenFixture f({s}, {{"u.lst", "inch,mm|%sIN,%sMM|%s*25.4,"}});
    Field* field = f.FieldNumber(1);
    EXPECT_EQ(field->GetText(), "12");
    EXPECT_EQ(field->ComboPart()->Combo()->SelectedText(), "mm");
    // mm has no formula of its own: the field's conversion (line 0, %s*25.4) applies.
    EXPECT_EQ(field->GetDisplayValue(), "304.8MM");
    field->SetText("2-inch");
    EXPECT_EQ(field->GetDisplayValue(), "50.8IN");
    field->SetText("3");
    EXPECT_EQ(field->ComboPart()->Combo()->SelectedText(), "inch") << "no second piece keeps the combo";
    EXPECT_EQ(field->TextPart()->GetText(), "3");
}

// The text part is read as a number as every edit is before it is converted; a formula index beyond
// functions.ptr converts nothing.
TEST(CompositeField, TextPartIsReadAsANumber) {
    const struct {
        const char* kind;
        int conv;
        const char* text;
        const char* expected;
    } cases[] = {
        {"s", 0, "-inch", "0.0IN"},        // empty: 0, not the formula's own constant
        {"n", 0, "-inch", "0.0IN"},        //
        {"s", 0, "1e3-inch", "25400.0IN"}, // exponent
        {"n", 0, "1e3-mm", "25400.0MM"},   // the field's own formula (%s*25.4)
        {"s", 0, " 2abc-mm", "50.8MM"},    // the number at the start
        {"s", 99, "12-mm", "12MM"},        // beyond the table: not converted
        {"n", 99, "1e3-mm", "1e3MM"},      //
    };
    for (const auto& c : cases) {
        Rec rec = Text(1, c.text);
        rec.kind = c.kind;
        rec.list = "u.lst";
        rec.conv = c.conv;
        rec.decimals = 1;
        ScreenFixture f({rec}, {{"u.lst", "inch,mm|%sIN,%sMM|%s*25.4,"}});
        EXPECT_EQ(f.FieldNumber(1)->GetDisplayValue(), c.expected)
            << c.kind << " " << c.conv << " " << c.text;
    }
}

// What the worksheet writer writes ("number-unit") reads back as the same number and unit, a negative
// number included, and the number goes into the unit formula as itself.
TEST(CompositeField, ValuesRoundTripThroughTheWorksheetText) {
    const struct {
        const char* value;
        const char* text;
        const char* unit;
        const char* display;
    } cases[] = {
        {"12-mm", "12", "mm", "304.8MM"},
        {"-5-mm", "-5", "mm", "-127.0MM"},
        {"-2.5-inch", "-2.5", "inch", "-63.5IN"},
        {"-.5-inch", "-.5", "inch", "-12.7IN"},
        {"-5", "-5", "inch", "-127.0IN"},
        {"-mm", "", "mm", "0.0MM"}, // no number: 0, not the formula's own factor
        {"7-mm-extra", "7", "mm", "177.8MM"},
    };
    for (const auto& c : cases) {
        Rec s = Text(1, "1-inch");
        s.kind = "s";
        s.list = "u.lst";
        s.conv = 0;
        s.decimals = 1;
        ScreenFixture f({s}, {{"u.lst", "inch,mm|%sIN,%sMM|,"}});
        Field* field = f.FieldNumber(1);
        field->SetText(c.value);
        EXPECT_EQ(field->TextPart()->GetText(), c.text) << c.value;
        EXPECT_EQ(field->ComboPart()->Combo()->SelectedText(), c.unit) << c.value;
        EXPECT_EQ(field->GetDisplayValue(), c.display) << c.value;
        const std::string written = WorksheetValue(*field);
        field->SetText("99-inch");
        field->SetText(written);
        EXPECT_EQ(WorksheetValue(*field), written) << c.value;
        EXPECT_EQ(field->TextPart()->GetText(), c.text) << written;
    }
}

TEST(CompositeField, OutputRules) {
    struct Case {
        const char* ruleField;
        const char* ruleValue;
        const char* sense;
        const char* value;
        const char* expected;
    } cases[] = {
        {"-2", "1", "1", "5-B", "5"}, // selected 1 == 1, equals sense: kept
        {"-2", "1", "1", "5-A", "N/A"},
        {"-1", "0", "", "0.0-A", "N/A"}, // reads as 0
        {"-1", "0", "", "2-A", "2"},
    };
    for (const auto& c : cases) {
        Rec s = Text(1, c.value);
        s.kind = "n";
        s.list = "u.lst";
        s.ruleField = c.ruleField;
        s.ruleValue = c.ruleValue;
        s.ruleSense = c.sense;
        ScreenFixture f({s}, {{"u.lst", "A,B"}});
        EXPECT_EQ(f.FieldNumber(1)->GetOutputText(), c.expected) << c.ruleField << " " << c.value;
    }
}

TEST(MillimetreField, EachBoxSetsTheOther) {
    Rec r = Text(1, "5");
    r.kind = "f";
    ScreenFixture f({r});
    auto* field = dynamic_cast<PitchField*>(f.FieldNumber(1));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Script(), "");
    EXPECT_EQ(field->MillimetreEdit()->Text(), "5.08") << "the pitch of the value it starts with";
    field->MillimetreEdit()->SetText("2");
    field->MillimetreEdit()->OnKeyUp();
    EXPECT_EQ(field->Edit()->Text(), "13");
    field->Edit()->SetText("10");
    field->Edit()->OnFocusOut();
    EXPECT_EQ(field->MillimetreEdit()->Text(), "2.54");
    field->Edit()->SetText("0");
    field->Edit()->OnKeyUp();
    EXPECT_EQ(field->MillimetreEdit()->Text(), "2.54") << "zero has no inverse";
    EXPECT_FALSE(field->MillimetreEdit()->TabStop());
}

TEST(UnitModelLabel, PullsTheEditToTheLabel) {
    Rec r = Text(1);
    r.label = "Unit Model (UM)";
    ScreenFixture f({r});
    EXPECT_EQ(f.FieldNumber(1)->Edit()->Rect().left, f.FieldNumber(1)->LabelWindow()->Rect().right + 25);
}

TEST(LineLookupField, ReportsOnlyTheChosenValue) {
    Rec p = Text(1, "shown");
    p.kind = "p";
    p.script = "CalcDef|1|1|%d";
    ScreenFixture f({p});
    auto* field = dynamic_cast<LineLookupField*>(f.FieldNumber(1));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Script(), LineLookupField::kFixedScript);
    EXPECT_EQ(field->GetText(), "");
    field->SetChosenValue("v1");
    EXPECT_EQ(field->GetText(), "v1");
    EXPECT_EQ(field->GetDisplayValue(), "v1");
    EXPECT_EQ(field->Edit()->Text(), "shown");
}

// A chosen text longer than its box is shown whole as far as the row leaves room: the box grows up to
// the next field's windows, its button moves along, and a short text gives the box back its width.
TEST(ChoiceLookupField, BoxGrowsToShowTheChoiceWhole) {
    Rec fan = Text(1);
    fan.kind = "m";
    fan.unit = "";
    Rec right = Text(2, "5");
    ScreenFixture f({fan, right});
    Field* field = f.FieldNumber(1);
    auto* lookup = dynamic_cast<LookupField*>(field);
    ASSERT_NE(lookup, nullptr);
    const cs::Rect laidOut = field->Edit()->Rect();
    const int rightColumn = f.FieldNumber(2)->LabelWindow()->Rect().left;
    ASSERT_GT(rightColumn, laidOut.right);
    struct Case {
        std::string text;
        bool whole; // the box is as wide as the text needs (10 pixels a character here)
    } cases[] = {{"FA300", true}, {"FA300-2 230V", true}, {std::string(200, 'W'), false}, {"x", true}};
    for (const Case& c : cases) {
        field->SetText(c.text);
        const cs::Rect box = field->Edit()->Rect();
        const cs::Rect button = lookup->Button()->Rect();
        EXPECT_EQ(box.left, laidOut.left) << c.text;
        EXPECT_GE(box.Width(), laidOut.Width()) << c.text;
        if (c.whole) {
            EXPECT_GE(box.Width(), std::max(laidOut.Width(), static_cast<int>(c.text.size()) * 10)) << c.text;
        }
        EXPECT_LT(button.right, rightColumn) << c.text;
        EXPECT_GE(button.left, box.right) << c.text;
    }
    EXPECT_EQ(field->Edit()->Rect(), laidOut) << "a short text gives the box its width back";
}

TEST(CoilField, SelectsItsRowByText) {
    Rec b = Text(1, "Coil B");
    b.kind = "b";
    b.list = "coils.lst";
    b.script = "tr.csv+SetTranslate|X]Y|1|a|b+CalcDef|1|0|%d";
    ScreenFixture f({b}, {{"coils.lst", "A1|Coil A|k1\nB1|Coil B|k2\n\nC1|Coil C|k3\n"},
                          {"tr.csv", "5,x,k\n\nnever,read,k\n"}});
    auto* field = dynamic_cast<CoilField*>(f.FieldNumber(1));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Script(), "");
    EXPECT_EQ(field->SetTranslateLine(), "SetTranslate|X]Y|1|a|b");
    EXPECT_EQ(field->FollowUpLine(), "CalcDef|1|0|%d");
    EXPECT_EQ(field->TranslationRows().size(), 2u);
    EXPECT_EQ(field->Button()->Rows().size(), 3u) << "reading stops after the first empty line";
    EXPECT_EQ(field->GetText(), "B1");
    EXPECT_EQ(field->Button()->Selected(), 2);
    EXPECT_EQ(*field->CoilRow(), (std::vector<std::string>{"B1", "Coil B", "k2"}));
    field->SetText("C1"); // after the empty line: not in the table
    EXPECT_EQ(field->GetText(), "C1");
    EXPECT_EQ(field->Button()->Selected(), 2) << "no match keeps the earlier row";
}

// A hint derived from other fields ("now 468 fpm") follows their values at once, the coil field's
// follow-up line included; nothing else runs.
TEST(ScreenSet, DerivedTextsFollowTheInputs) {
    Rec flow = Text(1, "3000");
    Rec length = Text(2, "48");
    length.script = "CalcDef|a0/a1|1|now %d fpm";
    Rec coil = Text(3, "B1");
    coil.kind = "b";
    coil.list = "coils.lst";
    coil.script = "tr.csv+-+CalcDef|a0*2|2|face %d";
    ScreenFixture f({flow, length, coil}, {{"coils.lst", "A1|Coil A|k1\nB1|Coil B|k2\n"}, {"tr.csv", ""}});
    struct Case {
        const char* flow;
        const char* lengthHint;
        const char* coilHint;
    } cases[] = {{"3000", "now 62 fpm", "face 6000"},
                 {"4800", "now 100 fpm", "face 9600"},
                 {"1200", "now 25 fpm", "face 2400"}};
    f.FieldNumber(2)->SetText("48");
    for (const Case& c : cases) {
        f.FieldNumber(1)->SetText(c.flow);
        f.set->RefreshDerivedTexts();
        EXPECT_EQ(f.FieldNumber(2)->UnitWindow()->Text(), c.lengthHint) << c.flow;
        EXPECT_EQ(f.FieldNumber(3)->UnitWindow()->Text(), c.coilHint) << c.flow;
    }
    EXPECT_TRUE(f.Messages().messages.empty());
}

TEST(BuildScreens, ScreensTitlesAndValues) {
    Rec a = Text(1, "i1"), b = Text(2, "i2");
    b.screen = 2;
    testutil::TenPixelPlatform platform;
    testutil::ArchiveFixture archive(
        {{"s.scr", testutil::DefinitionFile({a, b})}, {"s.def", "x\nd1,d2,"}, {"functions.ptr", "%s\n"}});
    ScopedPlatform scoped(platform);
    struct Case {
        const char* screens;
        const char* titles;
        int expectedScreens;
        size_t expectedTitles;
    } cases[] = {
        {"0", "One|Two", 2, 2}, {"3", "One|Two|", 3, 3}, {"1", "One|Two", 1, 1}, // more titles than screens
    };
    for (const auto& c : cases) {
        std::string line =
            std::string("Evap-British,s.scr,opt.txt,3,4,5,6,7,8,9,10,") + c.screens + "," + c.titles + ",13";
        auto built = BuildScreens(line, "", {800, 600, 800});
        ASSERT_EQ(built->screenSet->ScreenCount(), c.expectedScreens) << c.screens;
        ASSERT_EQ(built->titleWindows.size(), c.expectedTitles);
        EXPECT_EQ(built->screenSet->OptionsFileName(), "opt.txt");
        EXPECT_EQ(built->screenSet->ModelTitle(), "Evap-British");
        EXPECT_EQ(built->titleWindows[0]->Text(), "Evap - One");
        EXPECT_EQ(built->titleWindows[0]->Rect(), (cs::Rect{(800 - 100) / 2, 6, (800 - 100) / 2 + 100, 26}));
        EXPECT_EQ(built->titleWindows.back()->Parent(), built->screenSet->PageAt(int(c.expectedTitles) - 1));
        EXPECT_TRUE(built->screenSet->PageAt(0)->Visible());
        EXPECT_EQ(built->screenSet->FieldAt(0)->GetText(), "d1");
    }
    EXPECT_EQ(platform.messages.messages.size(), 0u);

    std::string line = "Evap-British,s.scr,opt.txt,3,4,5,6,7,8,9,10,3,A|B|C,13";
    auto opened = BuildScreens(line, "w1,w2,\r\n");
    EXPECT_EQ(opened->screenSet->FieldAt(0)->GetText(), "w1");
    EXPECT_EQ(opened->screenSet->FieldAt(1)->GetText(), "w2");
    EXPECT_TRUE(opened->ShowScreen(2));
    EXPECT_FALSE(opened->screenSet->PageAt(0)->Visible());
    EXPECT_TRUE(opened->screenSet->PageAt(2)->Visible());
    EXPECT_FALSE(opened->ShowScreen(3));

    auto shortLine = BuildScreens("Short,s.scr", "");
    EXPECT_EQ(shortLine->screenSet->ScreenCount(), 2);
    EXPECT_EQ(shortLine->catalogueFields.size(), 14u);
}
