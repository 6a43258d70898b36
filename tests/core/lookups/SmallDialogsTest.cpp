#include "lookups/AdvancedData.h"
#include "lookups/LookupDialogs.h"
#include "lookups/MultipleChoice.h"

#include "controls/LookupButton.h"
#include "controls/ScreenPage.h"
#include "definitions/LookupFields.h"
#include "definitions/ScreenTestUtil.h"

#include <gtest/gtest.h>

namespace {

using Values = std::vector<std::string>;

const std::map<std::string, std::string> kChoiceFiles = {
    {"choice.lst", "Fans,fans.val\r\nFan,fan.val\r\nMissing,none.val\r\nNo file\r\nLast,fan.val"},
    {"fans.val", "300,450,630\r\n"},
    {"fan.val", "A,,B\xFF,C"},
    {"alike.lst", "A,one.val\nAB,two.val\nA,three.val\n"},
    {"one.val", "1"},
    {"two.val", "2"},
    {"three.val", "3"},
};

TEST(MultipleChoice, MainAndSubLists) {
    testutil::ArchiveFixture fx(kChoiceFiles);
    MultipleChoice dialog;
    dialog.listFileName = "choice.lst";
    dialog.Initialise();
    // Field 0 is taken as it stands (a line without a comma keeps its CR); the last line, without a line
    // break, is not listed.
    EXPECT_EQ(dialog.MainEntries(), (Values{"Fans", "Fan", "Missing", "No file\r"}));

    const struct {
        int selected;
        Values sub;
    } cases[] = {
        {0, {"300", "450", "630\r\n"}}, // the line break belongs to the last value
        {1, {"A", "", "B"}},            // a byte 0xFF ends the value file
        {2, {}},                        // value file missing
        {3, {}},                        // no value file named
        {-1, {}},                       // nothing selected
        {4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        dialog.subText = "typed";
        dialog.OnMainCloseUp(c.selected);
        EXPECT_EQ(dialog.SubEntries(), c.sub);
        EXPECT_EQ(dialog.subText, "") << "emptying the sub list empties its edit part";
    }
}

TEST(MultipleChoice, EntriesThatBeginAlikeKeepTheirOwnValues) {
    testutil::ArchiveFixture fx(kChoiceFiles);
    MultipleChoice dialog;
    dialog.listFileName = "alike.lst";
    dialog.Initialise();
    ASSERT_EQ(dialog.MainEntries(), (Values{"A", "AB", "A"}));
    EXPECT_EQ(dialog.ValuesOf(0), Values{"1"});
    EXPECT_EQ(dialog.ValuesOf(1), Values{"2"});
    EXPECT_EQ(dialog.ValuesOf(2), Values{"3"});
}

TEST(MultipleChoice, OkReturnsTheSubText) {
    testutil::ArchiveFixture fx(kChoiceFiles);
    MultipleChoice dialog;
    dialog.listFileName = "choice.lst";
    dialog.Initialise();
    EXPECT_EQ(dialog.Ok(), PickerEnd::Ok);
    EXPECT_EQ(dialog.Chosen(), "") << "OK before opening the main list";
    dialog.OnMainCloseUp(0);
    dialog.subText = dialog.SubEntries()[1];
    EXPECT_EQ(dialog.Ok(), PickerEnd::Ok);
    EXPECT_EQ(dialog.Chosen(), "450");
    dialog.subText = "typed by hand";
    (void)dialog.Ok();
    EXPECT_EQ(dialog.Chosen(), "typed by hand");

    MultipleChoice missing;
    missing.listFileName = "none.lst";
    missing.Initialise();
    EXPECT_TRUE(missing.MainEntries().empty());
}

// A definition file with its own header: fields 1 and 2 on the first line, field 3 on the next.
std::map<std::string, std::string> AdvancedFiles() {
    testutil::Rec a, b, c;
    a.init = "10";
    a.decimals = 0;
    b.number = 2;
    b.pos = 1;
    b.init = "2.5";
    b.decimals = 1;
    c.number = 3;
    c.pos = 2;
    c.init = "7";
    c.decimals = 0;
    return {{"adv.scr", testutil::DefinitionFile({a, b, c}, "0|1|\\|2")},
            {"functions.ptr", "%s*2\n"},
            {"lines.txt", "Advanced,adv.scr\n"}};
}

TEST(AdvancedData, OutputFollowsTheHeader) {
    testutil::ArchiveFixture fx(AdvancedFiles());
    AdvancedData dialog;
    dialog.definitionFileName = "adv.scr";
    dialog.Initialise({0, 0, 849, 595});
    ASSERT_NE(dialog.GetScreenSet(), nullptr);
    ASSERT_NE(dialog.Page(), nullptr);
    EXPECT_EQ(dialog.GetScreenSet()->ScreenCount(), 1);
    EXPECT_EQ(dialog.GetScreenSet()->FieldCount(), 3);
    EXPECT_EQ(dialog.Ok(), PickerEnd::Ok);
    EXPECT_EQ(dialog.Output(), "10,2.5\n7");

    dialog.GetScreenSet()->FieldAt(1)->SetText("4");
    (void)dialog.Ok();
    EXPECT_EQ(dialog.Output(), "10,4\n7");

    // Shown again: a fresh screen from the file.
    dialog.Initialise({0, 0, 849, 595});
    (void)dialog.Ok();
    EXPECT_EQ(dialog.Output(), "10,2.5\n7");
}

TEST(AdvancedData, MissingDefinitionGivesAnEmptyScreen) {
    testutil::ArchiveFixture fx(AdvancedFiles());
    AdvancedData dialog;
    dialog.definitionFileName = "none.scr";
    dialog.Initialise({0, 0, 100, 100});
    EXPECT_EQ(dialog.GetScreenSet()->FieldCount(), 0);
    EXPECT_EQ(dialog.Ok(), PickerEnd::Ok);
    EXPECT_EQ(dialog.Output(), "");
    AdvancedData neverShown;
    EXPECT_EQ(neverShown.Ok(), PickerEnd::Ok);
    EXPECT_EQ(neverShown.Output(), "");
}

TEST(AdvancedData, LineLookupFieldTakesTheOutput) {
    testutil::Rec p;
    p.kind = "p";
    p.list = "lines.txt";
    testutil::ScreenFixture f({p}, AdvancedFiles());
    ScriptedLookupDialogs dialogs;
    IDialogs* previous = SetDialogs(&dialogs);
    auto* field = dynamic_cast<LookupField*>(f.FieldNumber(1));
    ASSERT_NE(field, nullptr);
    f.platform.Answers().Push("adv.scr|Advanced");
    f.platform.Answers().Push("OK");
    field->Button()->OnClick();
    EXPECT_EQ(field->Edit()->Text(), "Advanced");
    EXPECT_EQ(field->GetText(), "10,2.5\n7");
    f.platform.Answers().Push("adv.scr|Other");
    f.platform.Answers().Push("Cancel");
    field->Button()->OnClick();
    EXPECT_EQ(field->Edit()->Text(), "Advanced");
    SetDialogs(previous);
}

} // namespace
