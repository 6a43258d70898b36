// Worksheet files and the document: new, open, save, new window.

#include "definitions/ScreenTestUtil.h"

#include "controls/ComboControl.h"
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

    ScreenSet& set = *first.View().GetScreenSet();
    EXPECT_EQ(set.FieldAt(0)->GetText(), "Def");
    EXPECT_EQ(set.FieldAt(1)->Combo()->SelectedText(), "Glycol");
    EXPECT_EQ(FormatWorksheet(set), "Coil A - Metric\nDef,Glycol,7-in,0,");
}

TEST_F(WorksheetTest, SavedFileHasCrLfOneValuePerFieldAndReadsBack) {
    Worksheet doc(folders_);
    ASSERT_EQ(doc.NewFromPickerResult("Coil A - British"), DocumentResult::Ok);
    ScreenSet& set = *doc.View().GetScreenSet();
    set.FieldAt(0)->SetText("a,b\nc"); // a comma and a line break must not break the file
    set.FieldAt(1)->SetText("wat");    // prefix, any case
    set.FieldAt(2)->SetText("12-mm");
    ASSERT_EQ(doc.SaveAs(File("sheet")), DocumentResult::Ok);
    EXPECT_EQ(doc.PathName(), File("sheet.tav"));
    EXPECT_EQ(Slurp(File("sheet.tav")), "Coil A - British\r\na`b c,Water,12-mm,0,");

    Worksheet reopened(folders_);
    ASSERT_EQ(reopened.Open(File("sheet.tav")), DocumentResult::Ok);
    ScreenSet& back = *reopened.View().GetScreenSet();
    EXPECT_EQ(back.FieldAt(0)->GetText(), "a,b c");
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
        EXPECT_EQ(FormatWorksheet(*doc.View().GetScreenSet()), "Coil A - British\nDef,Glycol,7-in,0,")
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
    doc.View().GetScreenSet()->FieldAt(0)->SetText("changed");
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
        EXPECT_FALSE(doc.View().IsBuilt());
        ASSERT_EQ(Messages().messages.size(), 1u);
        EXPECT_NE(Messages().messages[0].text.find(c.name), std::string::npos);
    }
    Worksheet doc(folders_);
    EXPECT_EQ(doc.NewFromPickerResult("Nothing"), DocumentResult::ApplicationNotFound);
    EXPECT_EQ(doc.Open(File("no-such-file.tav")), DocumentResult::CannotRead);
}

TEST_F(WorksheetTest, NewWindowCopiesValuesAndLeavesNoTemporaryFile) {
    Worksheet doc(folders_);
    ASSERT_EQ(doc.NewFromPickerResult("Coil A - British"), DocumentResult::Ok);
    doc.View().GetScreenSet()->FieldAt(0)->SetText("copied");
    auto copy = doc.NewWindow();
    ASSERT_TRUE(copy->View().IsBuilt());
    EXPECT_EQ(copy->Title(), "Copy Of: " + doc.Title());
    EXPECT_EQ(copy->PathName(), "");
    EXPECT_EQ(copy->View().GetScreenSet()->FieldAt(0)->GetText(), "copied");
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

} // namespace
