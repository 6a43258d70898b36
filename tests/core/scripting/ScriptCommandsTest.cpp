// Script commands of text, combo and coil fields, and the check run.

#include "definitions/ScreenTestUtil.h"

#include "controls/ComboControl.h"
#include "controls/EditControl.h"
#include "definitions/CoilField.h"
#include "scripting/ScriptCommands.h"

#include <gtest/gtest.h>

using testutil::Rec;
using testutil::ScreenFixture;

namespace {

// Builds a plain field record: init is its starting text, script its script line, and pos is
// number - 1.
Rec Text(int number, const std::string& init = "", const std::string& script = "") {
    Rec r;
    r.number = number;
    r.init = init;
    r.script = script;
    r.pos = number - 1;
    return r;
}

// Number of messages shown so far; tests compare it before and after an event.
size_t Shown(ScreenFixture& f) {
    return f.Messages().messages.size();
}

} // namespace

TEST(CalcDef, ShowsFlooredValueInTargetUnitLabel) {
    // a0 reads the first field and the 1 names the second, so script references count from zero:
    // 2.6*2 = 5.2 shows as 5, and after the edit -1.5*2 = -3.
    ScreenFixture f({Text(1, "2.6", "CalcDef|a0*2|1|%d"), Text(2)});
    LabelControl* unit = f.FieldNumber(2)->UnitWindow();
    EXPECT_EQ(unit->Text(), "5");
    EXPECT_TRUE(unit->Highlighted());
    int changes = 0;
    unit->onChanged = [&] { ++changes; };
    f.FieldNumber(1)->SetText("-1.5");
    // A key release reruns CalcDef, which rewrites the label and fires its onChanged.
    f.FieldNumber(1)->Edit()->OnKeyUp();
    EXPECT_EQ(unit->Text(), "-3");
    EXPECT_GT(changes, 0);
}

// Every character of a long expression counts, and a value with no integer form shows as undefined
// rather than as some integer that looks like a result.
TEST(CalcDef, LongExpressionsAndValuesWithoutANumber) {
    // Fifty 1+ terms and a last 1 give 51, so no part of the text is cut off.
    std::string longSum;
    for (int i = 0; i < 50; ++i)
        longSum += "1+";
    longSum += "1";
    // Infinity, NaN and 2^64, which fits no 64-bit integer, show Undefined while 2^40 prints.
    // -1099511627776.5 shows -1099511627777, so the value is floored, not truncated, and width
    // flags such as %5d are honored.
    const struct {
        std::string expression;
        const char* format;
        const char* shown;
    } cases[] = {
        {longSum, "%d", "51"},
        {"1/0", "%d", "Undefined"},
        {"0/0", "%d", "Undefined"},
        {"0-1/0", "%d", "Undefined"},
        {"1/0", "now %d FPM", "now Undefined FPM"},
        {"2^64", "%d", "Undefined"},
        {"2^40", "%d", "1099511627776"},
        {"0-1099511627776.5", "%d", "-1099511627777"},
        {"7q2", "%5d", "    3"},
        // A floating conversion keeps the decimals; an undefined value stands in its place.
        {"5/2", "now %.2f m/s", "now 2.50 m/s"},
        {"1/0", "now %.2f m/s", "now Undefined m/s"},
        {"1/4", "%g", "0.25"},
    };
    for (const auto& c : cases) {
        ScreenFixture f({Text(1, "", "CalcDef|" + c.expression + "|1|" + c.format), Text(2)});
        EXPECT_EQ(f.FieldNumber(2)->UnitWindow()->Text(), c.shown) << c.expression;
    }
}

TEST(ScriptReferences, MissingFieldsAreIgnored) {
    // Every script names a field that does not exist; the commands skip it, no message appears,
    // and CheckEval still brings field 3's own 14 down to 10.
    ScreenFixture f({Text(1, "5", "CalcDef|a77*2|99|%d"), Text(2, "0", "SetValue|98|0|X"),
                     Text(3, "14", "CheckEval|10|12|97"), Text(4, "4", "Alert|96|95|never")});
    EXPECT_EQ(f.FieldNumber(1)->UnitWindow()->Text(), "u");
    EXPECT_EQ(f.FieldNumber(2)->GetText(), "0");
    EXPECT_EQ(f.FieldNumber(3)->GetText(), "10");
    EXPECT_EQ(Shown(f), 0u);
}

TEST(Alert, WarnsOnceUntilArmedAgain) {
    // Field 1 at 10 against field 2 at 5 gives the warning. After a warning the field is disarmed,
    // a key release arms it again, and CheckAll fails while the first value exceeds the second.
    ScreenFixture f({Text(1, "10", "Alert|0|1|Too small"), Text(2, "5")});
    ASSERT_EQ(Shown(f), 1u) << "the check run after building arms and warns";
    EXPECT_EQ(f.Messages().messages[0].text, "Too small");
    EXPECT_EQ(f.Messages().messages[0].caption, "");
    EditControl* edit = f.FieldNumber(1)->Edit();
    edit->OnFocusOut();
    EXPECT_EQ(Shown(f), 1u) << "not armed: no second warning";
    edit->OnKeyUp(); // arms; Alert acts only on leaving
    EXPECT_EQ(Shown(f), 1u);
    edit->OnFocusOut();
    EXPECT_EQ(Shown(f), 2u);
    f.FieldNumber(2)->SetText("10");
    EXPECT_TRUE(f.set->CheckAll()) << "equal values pass";
    f.FieldNumber(2)->SetText("4");
    EXPECT_FALSE(f.set->CheckAll());
}

TEST(EmptyCommand, LineFieldNeverChosenStopsTheCheck) {
    // A field of kind p that was never given a line warns when built and on every key release, and
    // keeps CheckAll failing.
    Rec p = Text(1, "shown");
    p.kind = "p";
    ScreenFixture f({p});
    ASSERT_EQ(Shown(f), 1u);
    EXPECT_EQ(f.Messages().messages[0].text, "Error!!! Must Enter Data in Line6");
    f.FieldNumber(1)->Edit()->OnKeyUp();
    f.FieldNumber(1)->Edit()->OnKeyUp();
    EXPECT_EQ(Shown(f), 3u) << "armed stays set: every key release warns";
    EXPECT_FALSE(f.set->CheckAll());
}

TEST(EmptyCommand, SwitchedOffFieldIsNotEmpty) {
    Rec a = Text(1, "", "Empty?|Enter it");
    a.enabling = "2";
    a.disabling = "off";
    // Field 1 must not be empty but is switched off while field 2 reads off, so building warns of
    // nothing; once field 2 reads on, the empty field fails CheckAll.
    ScreenFixture f({a, Text(2, "off")});
    EXPECT_EQ(Shown(f), 0u);
    f.FieldNumber(2)->SetText("on");
    f.FieldNumber(1)->SetText("");
    EXPECT_FALSE(f.set->CheckAll());
}

TEST(SetValue, ReplacesValueReadingAsTheNumber) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {{"0.0", "Auto"}, {"", "Auto"}, {"0", "Auto"}, {"1", "1"}};
    for (const auto& c : cases) {
        // SetValue|1|0|Auto writes Auto into the second field when it reads as 0, whether empty, 0
        // or 0.0, and leaves 1 as it is. It acts on focus-in and leaves field 1 disarmed.
        ScreenFixture f({Text(1, "", "SetValue|1|0|Auto"), Text(2, "x")});
        f.FieldNumber(2)->SetText(c.text);
        f.FieldNumber(1)->Edit()->OnKeyUp(); // not on key release
        EXPECT_EQ(f.FieldNumber(2)->GetText(), c.text);
        f.FieldNumber(1)->Edit()->OnFocusIn();
        EXPECT_EQ(f.FieldNumber(2)->GetText(), c.expected) << c.text;
        EXPECT_FALSE(f.FieldNumber(1)->Armed());
    }
}

// A field switched off by its enabling rule reads "0" but keeps what the user entered: a SetValue on it
// (its own "empty means 0" script) must not overwrite that.
TEST(SetValue, LeavesASwitchedOffFieldAsEntered) {
    Rec flow = Text(1, "", "SetValue|0|0|0");
    flow.enabling = "2";
    flow.disabling = "off";
    ScreenFixture f({flow, Text(2, "off")});
    // Field 2 reads off, so field 1 is switched off: GetText gives 0 while OwnText keeps 400, and
    // switching it on shows 400 again.
    f.FieldNumber(1)->SetText("400");
    f.FieldNumber(1)->Edit()->OnFocusIn();
    EXPECT_EQ(f.FieldNumber(1)->GetText(), "0");
    EXPECT_EQ(f.FieldNumber(1)->OwnText(), "400");
    f.FieldNumber(2)->SetText("on");
    EXPECT_EQ(f.FieldNumber(1)->GetText(), "400");
    // Emptied while switched on, the field is empty for real, and focus-in writes 0.
    f.FieldNumber(1)->SetText("");
    f.FieldNumber(1)->Edit()->OnFocusIn();
    EXPECT_EQ(f.FieldNumber(1)->GetText(), "0");
}

TEST(CheckEval, KeepsPairWithinLimit) {
    struct Case {
        const char* own;
        const char* partnerToken;
        const char* ownAfter;
        const char* partnerAfter;
    } cases[] = {
        {"7", "1", "7", "3"},
        {"14", "1", "10", "0"},
        {"14", "-1", "10", "p"},
    };
    for (const auto& c : cases) {
        // The own value 14 is brought down to 10, and the partner receives 10 minus the own value:
        // 10-7 = 3, 10-10 = 0. A partner token of -1 leaves field 2 alone.
        ScreenFixture f({Text(1, "", std::string("CheckEval|10|12|") + c.partnerToken), Text(2, "p")});
        f.FieldNumber(1)->SetText(c.own);
        f.FieldNumber(2)->SetText("p");
        f.FieldNumber(1)->SetArmed(true);
        EXPECT_FALSE(f.FieldNumber(1)->RunScript(EVT_LEAVE));
        EXPECT_EQ(f.FieldNumber(1)->GetText(), c.ownAfter) << c.own << " " << c.partnerToken;
        EXPECT_EQ(f.FieldNumber(2)->GetText(), c.partnerAfter);
    }
    ScreenFixture f({Text(1, "7", "CheckEval|12|10|1"), Text(2, "p")});
    EXPECT_TRUE(f.FieldNumber(1)->RunScript(EVT_LEAVE)) << "test not above limit";
    EXPECT_TRUE(f.FieldNumber(1)->RunScript(EVT_KEYUP));
}

TEST(SetOutFile, ChoosesOptionsFileByComparison) {
    // The first name pair is taken while field 2 (5) exceeds field 3 (3), the second once field 3
    // holds 9; a key release on field 1 chooses again.
    ScreenFixture f({Text(1, "", "SetOutFile|1|2|low.opt|low2|high.opt|high2"), Text(2, "5"), Text(3, "3")});
    EXPECT_EQ(f.set->OptionsFileName(), "low.opt");
    EXPECT_EQ(f.set->CompanionName(), "low2");
    f.FieldNumber(3)->SetText("9");
    f.FieldNumber(1)->Edit()->OnKeyUp();
    EXPECT_EQ(f.set->OptionsFileName(), "high.opt");
    EXPECT_EQ(f.set->CompanionName(), "high2");
}

// Field 2's Alert warns when the screen is built; the close-up reruns the check, and with it the
// warning, only when the list holds a --- divider.
TEST(ComboScript, CloseUpRunsOnlyWithDivider) {
    struct Case {
        const char* list;
        size_t warnings; // warnings of the Alert field after the close-up
    } cases[] = {{"A,---,R1", 2u}, {"A,B", 1u}};
    for (const auto& c : cases) {
        Rec combo = Text(1, "", "NoSuchCommand");
        combo.kind = "c";
        combo.list = "l.lst";
        ScreenFixture f({combo, Text(2, "9", "Alert|1|2|warn"), Text(3, "1")}, {{"l.lst", c.list}});
        ASSERT_EQ(Shown(f), 1u);
        f.FieldNumber(1)->Combo()->SetSelection(0);
        f.FieldNumber(1)->Combo()->OnCloseUp();
        EXPECT_EQ(Shown(f), c.warnings) << c.list;
    }
}

TEST(ComboScript, SetLineAndSetOutFile) {
    Rec line = Text(1, "", "SetLine|layouts.txt");
    line.kind = "c";
    line.list = "l.lst";
    Rec out = Text(2, "", "SetOutFile|first.opt|other.opt");
    out.kind = "c";
    out.list = "l.lst";
    Rec missing = Text(3, "", "SetLine|missing.txt");
    missing.kind = "c";
    missing.list = "l.lst";
    // SetLine sets the header to the line of layouts.txt at the chosen index, and the combo's
    // SetOutFile takes the name at the chosen index; before any close-up the header reads 0|1.
    ScreenFixture f({line, out, missing}, {{"l.lst", "A,B,C,---,R"}, {"layouts.txt", "L0\nL1\xFFL2"}});
    EXPECT_EQ(f.set->DefinitionHeader(), "0|1");
    ComboControl* combo = f.FieldNumber(1)->Combo();
    combo->SetSelection(1);
    combo->OnCloseUp();
    EXPECT_EQ(f.set->DefinitionHeader(), "L1");
    combo->SetSelection(2);
    combo->OnCloseUp();
    EXPECT_EQ(f.set->DefinitionHeader(), "L1") << "line 2 is behind the 0xFF byte";

    f.FieldNumber(2)->Combo()->SetSelection(1);
    f.FieldNumber(2)->Combo()->OnCloseUp();
    EXPECT_EQ(f.set->OptionsFileName(), "other.opt");
    f.FieldNumber(2)->Combo()->SetSelection(0);
    f.FieldNumber(2)->Combo()->OnCloseUp();
    EXPECT_EQ(f.set->OptionsFileName(), "first.opt");

    f.FieldNumber(3)->Combo()->SetSelection(0);
    f.FieldNumber(3)->Combo()->OnCloseUp();
    EXPECT_EQ(f.set->DefinitionHeader(), "") << "a missing file reads as one empty line";
}

TEST(SetTranslate, ChosenCoilSetsFieldsFormulaAndFollowUp) {
    Rec coil = Text(1);
    coil.kind = "b";
    coil.list = "coils.lst";
    // The script names the table tr.csv and joins SetTranslate and a follow-up CalcDef with +.
    // SetTranslate gives field 3 the formula %s*2 for coil A1, listed in A1]B1, and %s*3 for C1,
    // which is not listed.
    coil.script = "tr.csv+SetTranslate|A1]B1|2|%s*2|%s*3+CalcDef|a2|3|%d";
    Rec target = Text(3, "4");
    target.conv = 0;
    target.decimals = 0;
    ScreenFixture f({coil, Text(2, "old"), target, Text(4)},
                    {{"coils.lst", "A1|Coil A|alu copper\nB1|Coil B|steel\nC1|Coil C|copper\n"},
                     {"tr.csv", "2,first,copper\n2,second,alu\n4,any,\n9,nobody,copper\nshort,row\n"}});
    auto* field = dynamic_cast<CoilField*>(f.FieldNumber(1));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(f.FieldNumber(3)->ConversionFormula(), "%s*3") << "no coil chosen: the other formula";

    // Answers are queued before the click: 1 chooses the first coil, whose name shows in the edit
    // while GetText returns its code A1.
    f.platform.Answers().Push("1");
    field->Button()->OnClick();
    EXPECT_EQ(field->Edit()->Text(), "Coil A");
    EXPECT_EQ(field->GetText(), "A1");
    EXPECT_EQ(f.FieldNumber(2)->GetText(), "second") << "later matching rows win";
    EXPECT_EQ(f.FieldNumber(4)->GetText(), "any") << "an empty key matches every coil";
    EXPECT_EQ(f.FieldNumber(3)->ConversionFormula(), "%s*2");
    EXPECT_EQ(f.FieldNumber(4)->UnitWindow()->Text(), "8") << "follow-up line: a2 = 4*2";

    f.platform.Answers().Push("3");
    field->Button()->OnClick();
    EXPECT_EQ(f.FieldNumber(2)->GetText(), "first");
    EXPECT_EQ(f.FieldNumber(3)->ConversionFormula(), "%s*3");

    f.platform.Answers().Push("7"); // beyond the table
    field->Button()->OnClick();
    // An answer past the table keeps the earlier choice, the third coil, as does Cancel.
    EXPECT_EQ(field->Button()->Selected(), 3);
    f.platform.Answers().Push("Cancel");
    field->Button()->OnClick();
    EXPECT_EQ(field->Edit()->Text(), "Coil C");
}
