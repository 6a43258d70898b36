// Worksheet files and the document: new, open, save, new window.

#include "definitions/ScreenTestUtil.h"

#include "controls/ComboControl.h"
#include "controls/EditControl.h"
#include "controls/LabelControl.h"
#include "document/Worksheet.h"
#include "document/WorksheetFile.h"
#include "lookups/ApplicationPicker.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using testutil::Rec;

namespace {

std::string Slurp(const std::string& path) {
    std::string bytes;
    (void)cs::ReadFileBytes(path, 1 << 20, bytes);
    return bytes;
}

// A catalogue with two applications sharing one screen definition: text, combo, composite and an
// inactive field.
std::map<std::string, std::string> Members() {
    auto rec = [](const char* label, int number, const char* init, const char* kind, int pos) {
        Rec r;
        r.label = label;
        r.number = number;
        r.init = init;
        r.kind = kind;
        r.pos = pos;
        return r;
    };
    Rec name = rec("Name", 1, "x", "t", 0);
    Rec fluid = rec("Fluid", 2, "Wa", "c", 1);
    fluid.list = "fl.lst";
    Rec flow = rec("Flow+Unit", 3, "12-mm", "s", 2);
    flow.list = "un.lst";
    Rec off = rec("Off", 4, "9", "t", 4); // switched off by either fluid value
    off.enabling = "2";
    off.disabling = "4041";
    std::string definition = testutil::DefinitionFile({name, fluid, flow, off});
    std::string line = ",screen.txt,opt.txt,engine,D1.dat,mirt.txt,RES,-1,d,,,2,One|Two,-1";
    return {
        {"screen.txt", definition},
        {"screen.def", "ignored\nDef,Gl,7-in,3,"},
        {"fl.lst", "Water,Glycol|40,41|"},
        {"un.lst", "in,mm|1,2|"},
        {"functions.ptr", "%s\n"},
        {"indexAll.mrt", "Coil A - British" + line + "\nCoil A - Metric" + line + "\nBroken - British,x"},
    };
}

class WorksheetTest : public ::testing::Test {
protected:
    WorksheetTest() : archive_(Members()) {
        folders_.program = archive_.Dir().Path();
        folders_.working = archive_.Dir().Path();
        Worksheet::ResetUntitledCounter();
    }
    std::string File(const std::string& name) const { return archive_.Dir().File(name); }
    RecordingMessages& Messages() { return archive_.platform.messages; }

    testutil::ArchiveFixture archive_;
    cs::ProgramFolders folders_;
};

TEST_F(WorksheetTest, NewWorksheetTakesDefaultsAndARunningTitle) {
    Worksheet first(folders_);
    ASSERT_EQ(first.NewFromPickerResult("Coil A - Metric"), DocumentResult::Ok);
    EXPECT_EQ(first.ModelTitle(), "Coil A - Metric");
    EXPECT_EQ(first.Title(), "Coil A - Metric-1");
    EXPECT_FALSE(first.IsModified());
    Worksheet second(folders_);
    ASSERT_EQ(second.NewFromPickerResult("Coil A - British"), DocumentResult::Ok);
    EXPECT_EQ(second.Title(), "Coil A - British-2");

    ScreenSet& set = *first.Calculation().GetScreenSet();
    EXPECT_EQ(set.FieldAt(0)->GetText(), "Def");
    EXPECT_EQ(set.FieldAt(1)->Combo()->SelectedText(), "Glycol");
    EXPECT_EQ(FormatWorksheet(set), "Coil A - Metric\nDef,41,7-1,3,");
}

TEST_F(WorksheetTest, SavedFileHasCrLfOneValuePerFieldAndReadsBack) {
    Worksheet doc(folders_);
    ASSERT_EQ(doc.NewFromPickerResult("Coil A - British"), DocumentResult::Ok);
    ScreenSet& set = *doc.Calculation().GetScreenSet();
    set.FieldAt(0)->SetText("a,b\nc"); // a comma and a line break must not break the file, nor be lost
    set.FieldAt(1)->SetText("wat");    // prefix, any case
    set.FieldAt(2)->SetText("12-mm");
    ASSERT_EQ(doc.SaveAs(File("sheet")), DocumentResult::Ok);
    EXPECT_EQ(doc.PathName(), File("sheet.tav"));
    EXPECT_EQ(Slurp(File("sheet.tav")), "Coil A - British\r\na`b\\nc,40,12-2,3,");

    Worksheet reopened(folders_);
    ASSERT_EQ(reopened.Open(File("sheet.tav")), DocumentResult::Ok);
    ScreenSet& back = *reopened.Calculation().GetScreenSet();
    EXPECT_EQ(back.FieldAt(0)->GetText(), "a,b\nc");
    EXPECT_EQ(back.FieldAt(1)->Combo()->SelectedText(), "Water");
    EXPECT_EQ(back.FieldAt(2)->TextPart()->GetText(), "12");
    EXPECT_EQ(back.FieldAt(2)->ComboPart()->Combo()->SelectedText(), "mm");
    EXPECT_EQ(reopened.ModelKey(), "Coil A - British");
    EXPECT_FALSE(reopened.IsModified());
}

TEST_F(WorksheetTest, WorksheetWithoutValuesKeepsTheDefaults) {
    // An empty value list is no list of one empty value: the new worksheet's values stay.
    const char* files[] = {"Coil A - British", "Coil A - British\r\n", "Coil A - British\r\n\r\n"};
    for (const char* bytes : files) {
        std::ofstream(File("bare.tav"), std::ios::binary) << bytes;
        Worksheet doc(folders_);
        ASSERT_EQ(doc.Open(File("bare.tav")), DocumentResult::Ok) << bytes;
        EXPECT_EQ(FormatWorksheet(*doc.Calculation().GetScreenSet()), "Coil A - British\nDef,41,7-1,3,")
            << bytes;
    }
}

TEST_F(WorksheetTest, SaveNeedsAFileNameUntilOneIsGiven) {
    Worksheet doc(folders_);
    ASSERT_EQ(doc.NewFromPickerResult("Coil A - British"), DocumentResult::Ok);
    EXPECT_EQ(doc.Save(), DocumentResult::NeedsFileName);
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.Save(), DocumentResult::NeedsFileName); // modified but never named: Save As
    ASSERT_EQ(doc.SaveAs(File("w.tav")), DocumentResult::Ok);
    EXPECT_FALSE(doc.IsModified());
    doc.Calculation().GetScreenSet()->FieldAt(0)->SetText("changed");
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.Save(), DocumentResult::Ok);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_NE(Slurp(File("w.tav")).find("changed"), std::string::npos);
}

TEST_F(WorksheetTest, AFailedSaveKeepsThePreviousFile) {
    Worksheet doc(folders_);
    ASSERT_EQ(doc.NewFromPickerResult("Coil A - British"), DocumentResult::Ok);
    ASSERT_EQ(doc.SaveAs(File("keep.tav")), DocumentResult::Ok);
    std::string before = Slurp(File("keep.tav"));
    EXPECT_EQ(doc.SaveAs(File("missing-folder/keep.tav")), DocumentResult::CannotWrite);
    EXPECT_EQ(Slurp(File("keep.tav")), before);
}

TEST_F(WorksheetTest, UnknownApplicationsBuildNothingAndSaySo) {
    struct Case {
        const char* firstLine;
        const char* name;
    } cases[] = {
        {"Coil A - british", "Coil A - british"}, // letter case counts when reopening
        {"Nothing - British", "Nothing - British"},
        {"Broken - British", "Broken - British"}, // a line without its 14 fields cannot configure one
    };
    for (const auto& c : cases) {
        std::ofstream(File("odd.tav"), std::ios::binary) << c.firstLine << "\r\n1,2,3,";
        Messages().messages.clear();
        Worksheet doc(folders_);
        EXPECT_EQ(doc.Open(File("odd.tav")), DocumentResult::ApplicationNotFound) << c.firstLine;
        EXPECT_FALSE(doc.Calculation().IsBuilt());
        EXPECT_TRUE(Messages().messages.empty()); // told, for the front end to show
        ShowMessages(Messages(), doc.Told());
        ASSERT_EQ(Messages().messages.size(), 1u);
        EXPECT_NE(Messages().messages[0].text.find(c.name), std::string::npos);
    }
    Worksheet doc(folders_);
    EXPECT_EQ(doc.NewFromPickerResult("Nothing"), DocumentResult::ApplicationNotFound);
    ASSERT_EQ(doc.Told().size(), 1u);
    EXPECT_NE(doc.Told()[0].text.find("\"Nothing\""), std::string::npos);
    EXPECT_EQ(doc.Open(File("no-such-file.tav")), DocumentResult::CannotRead);
    EXPECT_TRUE(doc.Told().empty());
}

TEST_F(WorksheetTest, NewWindowCopiesValuesAndLeavesNoTemporaryFile) {
    Worksheet doc(folders_);
    ASSERT_EQ(doc.NewFromPickerResult("Coil A - British"), DocumentResult::Ok);
    doc.Calculation().GetScreenSet()->FieldAt(0)->SetText("copied");
    auto copy = doc.NewWindow();
    ASSERT_TRUE(copy->Calculation().IsBuilt());
    EXPECT_EQ(copy->Title(), "Copy Of: " + doc.Title());
    EXPECT_EQ(copy->PathName(), "");
    EXPECT_EQ(copy->Calculation().GetScreenSet()->FieldAt(0)->GetText(), "copied");
    for (const auto& entry : std::filesystem::directory_iterator(folders_.working))
        EXPECT_NE(entry.path().extension(), ".mrt") << entry.path();
}

TEST_F(WorksheetTest, PickerRunWritesTheUnitSettingBack) {
    ASSERT_TRUE(archive_.platform.settings.WriteProfileString("Unit", "- Metric"));
    Worksheet doc(folders_);
    std::string offered;
    auto run = [&](ApplicationPicker& picker) {
        offered = picker.unitSuffix;
        picker.SelectBritish();
        return PickerEnd::Cancel;
    };
    EXPECT_EQ(doc.New(run), DocumentResult::Cancelled);
    EXPECT_EQ(offered, "- Metric");
    EXPECT_EQ(archive_.platform.settings.GetProfileString("Unit", "", 81),
              "- Metric"); // cancel writes nothing
}

// Every kind of field with something a user might have typed or chosen: saved, reopened and saved
// again, nothing changes.
std::map<std::string, std::string> RoundTripMembers() {
    auto rec = [](const char* label, int number, const char* kind, int pos, const char* list = "",
                  const char* script = "") {
        Rec r;
        r.label = label;
        r.number = number;
        r.kind = kind;
        r.pos = pos;
        r.list = list;
        r.script = script;
        return r;
    };
    Rec off = rec("Off", 7, "t", 6, "", "CalcDef|a6*2|7|%d");
    off.init = "5";
    off.enabling = "2";
    off.disabling = "11"; // switched off by the sub-list item "Rifled standard"
    Rec shown = rec("Shown", 8, "t", 7);
    std::string definition = testutil::DefinitionFile({
        rec("Name", 1, "t", 0),
        rec("Tube", 2, "c", 1, "tube.lst"),
        rec("Layout", 3, "c", 2, "layout.lst", "SetLine|lines.txt"),
        rec("Report", 4, "c", 3, "report.lst", "SetOutFile|first.opt|second.opt"),
        rec("Advanced", 5, "p", 4, "pick.txt"),
        rec("Flow+Unit", 6, "s", 5, "un.lst"),
        off,
        shown,
        rec("Pitch", 9, "f", 8),
        rec("Choice", 10, "m", 9, "choice.txt"),
        rec("Compressor", 11, "v", 10),
    });
    std::string line = ",screen.txt,opt.txt,engine,D1.dat,mirt.txt,RES,-1,d,,,2,One|Two,-1";
    return {
        {"screen.txt", definition},
        {"tube.lst", "Smooth,Grooved,---,Rifled standard,Rifled high|1,2,11,12|"},
        {"layout.lst", "One row,Two rows|"},
        {"lines.txt", "L0\nL1"},
        {"report.lst", "Summary,Detailed|"},
        {"un.lst", "in,mm|1,2|"},
        {"functions.ptr", "%s\n"},
        {"indexAll.mrt", "RT - British" + line},
    };
}

class RoundTripTest : public ::testing::Test {
protected:
    RoundTripTest() : archive_(RoundTripMembers()) {
        folders_.program = archive_.Dir().Path();
        folders_.working = archive_.Dir().Path();
    }
    std::string File(const std::string& name) const { return archive_.Dir().File(name); }

    testutil::ArchiveFixture archive_;
    cs::ProgramFolders folders_;
};

TEST_F(RoundTripTest, EverythingEnteredComesBackAfterSaveAndReopen) {
    Worksheet doc(folders_);
    ASSERT_EQ(doc.NewFromPickerResult("RT - British"), DocumentResult::Ok);
    ScreenSet& set = *doc.Calculation().GetScreenSet();
    auto at = [&set](int number) { return set.FieldAt(number - 1); };
    at(1)->SetText("a`b,c\\`d\\");
    at(7)->SetText("42"); // typed while the field is still on
    at(2)->SetText("Rifled standard");
    at(3)->SetText("Two rows");
    at(3)->OnComboChosen();
    at(4)->SetText("Detailed");
    at(4)->OnComboChosen();
    archive_.platform.Answers().Push("v7|Seven");
    archive_.platform.Answers().Push("R1");
    at(5)->OnLookup();
    at(6)->SetText("3.5-mm");
    at(8)->SetText("8");
    at(9)->SetText("10");
    at(10)->SetText("x y");
    at(11)->SetText("1234");
    set.RefreshAll();
    ASSERT_EQ(set.DefinitionHeader(), "L1");
    ASSERT_EQ(set.OptionsFileName(), "second.opt");
    ASSERT_EQ(doc.SaveAs(File("all.tav")), DocumentResult::Ok);

    Worksheet reopened(folders_);
    ASSERT_EQ(reopened.Open(File("all.tav")), DocumentResult::Ok);
    ScreenSet& back = *reopened.Calculation().GetScreenSet();
    auto text = [&back](int number) { return back.FieldAt(number - 1)->GetText(); };
    auto shown = [&back](int number) {
        Field* field = back.FieldAt(number - 1);
        return field->Combo() ? field->Combo()->SelectedText() : field->Edit()->Text();
    };
    struct Case {
        int number;
        std::string text;  // what the field reports
        std::string shown; // what its control shows
    } cases[] = {
        {1, "a`b,c\\`d\\", "a`b,c\\`d\\"},
        {2, "11", "Rifled standard"},
        {3, "Two rows", "Two rows"},
        {4, "Detailed", "Detailed"},
        {5, "R1", "R1"},
        {7, "0", "42"}, // switched off: reads 0, keeps the user's own value
        {8, "8", "8"},
        {9, "10", "10"},
        {10, "x y", "x y"},
        {11, "1234", "1234"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.number), c.text) << "field " << c.number;
        EXPECT_EQ(shown(c.number), c.shown) << "field " << c.number;
    }
    EXPECT_EQ(back.FieldAt(5)->TextPart()->GetText(), "3.5");
    EXPECT_EQ(back.FieldAt(5)->ComboPart()->Combo()->SelectedText(), "mm");
    EXPECT_FALSE(back.FieldAt(6)->Edit()->Enabled());
    EXPECT_TRUE(back.FieldAt(7)->Edit()->Enabled());
    // The combos' script choices are those of the worksheet, and the derived label belongs to the
    // worksheet's values (field 7 is off, so it counts as 0).
    EXPECT_EQ(back.DefinitionHeader(), "L1");
    EXPECT_EQ(back.OptionsFileName(), "second.opt");
    EXPECT_EQ(back.FieldAt(7)->UnitWindow()->Text(), "0");

    ASSERT_EQ(reopened.SaveAs(File("again.tav")), DocumentResult::Ok);
    EXPECT_EQ(Slurp(File("again.tav")), Slurp(File("all.tav")));
}

TEST_F(RoundTripTest, OlderFilesAndOtherLanguagesStillOpen) {
    struct Case {
        const char* line2;
        std::string name; // field 1
        std::string tube; // field 2, shown
    } cases[] = {
        {"a`b,Rifled high,", "a,b", "Rifled high"}, // item text, "`" a comma as always
        {"x,rif,", "x", "Rifled standard"},         // prefix of a sub-list item
        {"x,12,", "x", "Rifled high"},              // the item's value (a worksheet from another language)
        {"x,2,", "x", "Grooved"},
        {"x,Glatt,", "x", "Smooth"}, // neither: the definition's first item stays
        {"\\\\\\`,Smooth,", "\\`", "Smooth"},
    };
    for (const auto& c : cases) {
        std::ofstream(File("old.tav"), std::ios::binary) << "RT - British\r\n" << c.line2;
        Worksheet doc(folders_);
        ASSERT_EQ(doc.Open(File("old.tav")), DocumentResult::Ok) << c.line2;
        ScreenSet& set = *doc.Calculation().GetScreenSet();
        EXPECT_EQ(set.FieldAt(0)->GetText(), c.name) << c.line2;
        EXPECT_EQ(set.FieldAt(1)->Combo()->SelectedText(), c.tube) << c.line2;
    }
}

} // namespace
