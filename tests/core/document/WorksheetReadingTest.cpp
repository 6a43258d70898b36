// Opening a worksheet: every value goes to its field as saved (field numbers with gaps included), and
// what does not read whole (cut short, no values, too many, a value its field does not take) or what a
// script would change is said, never filled in or changed without a word.

#include "definitions/ScreenTestUtil.h"

#include "controls/ComboControl.h"
#include "controls/LabelControl.h"
#include "document/Worksheet.h"
#include "document/WorksheetFile.h"

#include <gtest/gtest.h>

#include <fstream>

using testutil::Rec;

namespace {

// Field numbers 1, 2, 4, 5, 6 (3 is unused): two temperatures (the wet bulb's script keeps it at or
// below the dry bulb and stops the check when it corrects), a list, a line look-up, a number whose
// script shows twice the dry bulb beside it.
std::map<std::string, std::string> Members() {
    Rec dry{"Dry", 1, "F", "80"};
    Rec wet{"Wet", 2, "F", "67"};
    wet.script = "CheckEval|a0|a1|-1";
    wet.pos = 1;
    Rec tube{"Tube", 4, "", "Smooth", "tube.lst"};
    tube.kind = "c";
    tube.pos = 2;
    Rec advanced{"Advanced", 5, "", "", "pick.txt"};
    advanced.kind = "p";
    advanced.pos = 3;
    Rec rows{"Rows", 6, "", "4"};
    rows.script = "CalcDef|a0*2|5|%d";
    rows.pos = 4;
    const std::string line = ",screen.txt,opt.txt,engine,D1.dat,mirt.txt,RES,-1,d,,,1,One,-1";
    return {
        {"screen.txt", testutil::DefinitionFile({dry, wet, tube, advanced, rows})},
        {"screen.def", "Gap - British\n80,67,,Smooth,,4,"}, // value i to slot i
        {"tube.lst", "Smooth,Grooved|1,2|"},
        {"functions.ptr", "%s\n"},
        {"indexAll.mrt", "Gap - British" + line},
    };
}

class WorksheetReadingTest : public ::testing::Test {
protected:
    WorksheetReadingTest() : archive_(Members()) {
        folders_.program = archive_.Dir().Path();
        folders_.working = archive_.Dir().Path();
    }
    std::string File(const std::string& name) const { return archive_.Dir().File(name); }

    testutil::ArchiveFixture archive_;
    cs::ProgramFolders folders_;
};

TEST_F(WorksheetReadingTest, SaysWhatDoesNotReadWholeAndKeepsEveryValueAsSaved) {
    const struct {
        const char* line2;
        bool whole;
        const char* said; // the first error, or the notice (empty: nothing)
        std::vector<int> marked;
        std::string dry;     // field 1 afterwards, as saved
        std::string derived; // field 6's unit: twice field 1, as its script shows it
    } cases[] = {
        {"70,60,Grooved,,3,", true, "", {}, "70", "140"},
        {"", false, "the worksheet holds no values, only its title line", {0, 1, 3, 4, 5}, "80", "160"},
        {"75,60,Gro",
         false,
         "the worksheet is cut short inside the value of field 4 (Tube) (\"Gro\"); 2 later "
         "fields have no value",
         {3, 4, 5},
         "75",
         "150"},
        {"75,6",
         false,
         "the worksheet is cut short inside the value of field 2 (Wet) (\"6\"); 3 later fields "
         "have no value",
         {1, 3, 4, 5},
         "75",
         "150"},
        // Cut right after a comma (no earlier version of this application ended there): the defaults
        // shown are values nobody gave.
        {"75,60,",
         false,
         "the worksheet holds no value for field 4 (Tube), field 5 (Advanced) and field 6 (Rows) "
         "(it is cut short): they show their default values, which nobody gave",
         {3, 4, 5},
         "75",
         "150"},
        {"abc,-5,Smooth,,3,", false, "field 1 (Dry) takes a number in F, not \"abc\"", {0}, "abc", "0"},
        {"75,60,Glatt,,3,",
         false,
         "field 4 (Tube) has no item \"Glatt\"; the items are \"Smooth\" (1), \"Grooved\" (2)",
         {3},
         "75",
         "150"},
        {"75,60,Smooth,,3,9,",
         false,
         "the worksheet holds 6 values for 5 fields: it belongs to another application",
         {},
         "75",
         "150"},
    };
    for (const auto& c : cases) {
        std::ofstream(File("w.tav"), std::ios::binary) << "Gap - British\r\n" << c.line2;
        Worksheet doc(folders_);
        ASSERT_EQ(doc.Open(File("w.tav")), DocumentResult::Ok) << c.line2;
        const WorksheetReading& reading = doc.Reading();
        EXPECT_EQ(reading.ReadsWhole(), c.whole) << c.line2;
        const std::string said = !reading.errors.empty() ? reading.errors.front() : reading.notice;
        EXPECT_EQ(said, c.said) << c.line2;
        EXPECT_EQ(reading.markedSlots, c.marked) << c.line2;
        ScreenSet& set = *doc.Calculation().GetScreenSet();
        EXPECT_EQ(set.FieldAt(0)->OwnText(), c.dry) << c.line2;
        EXPECT_EQ(set.FieldAt(5)->UnitWindow()->Text(), c.derived) << c.line2;
        EXPECT_TRUE(reading.ruleBroken.empty()) << c.line2;
    }
}

// An application whose fields 3 to 5 came later: 3 in version 2, 4 and 5 in version 3. A worksheet
// saved whole by version 1 or 2 opens with the later fields at their defaults and names them; one cut
// anywhere else is still cut short.
TEST(WorksheetOfAnEarlierVersion, OpensWithTheLaterFieldsAtTheirDefaults) {
    Rec dry{"Dry", 1, "F", "80"};
    Rec wet{"Wet", 2, "F", "67"};
    wet.pos = 1;
    Rec arrangement{"Arrangement", 3, "", "Counter", "arrange.lst"};
    arrangement.kind = "c";
    arrangement.pos = 2;
    arrangement.addedIn = "2";
    Rec pitch{"Pitch", 4, "in", "0"};
    pitch.pos = 3;
    pitch.addedIn = "3";
    Rec height{"Height", 5, "in", "0"};
    height.pos = 4;
    height.addedIn = "3\r"; // the last column keeps the line's carriage return
    const std::string line = ",screen.txt,opt.txt,engine,D1.dat,mirt.txt,RES,-1,d,,,1,One,-1";
    testutil::ArchiveFixture archive({
        {"screen.txt", testutil::DefinitionFile({dry, wet, arrangement, pitch, height})},
        {"arrange.lst", "Counter,Parallel|0,1|"},
        {"functions.ptr", "%s\n"},
        {"indexAll.mrt", "Later - British" + line},
    });
    cs::ProgramFolders folders;
    folders.program = folders.working = archive.Dir().Path();
    const struct {
        const char* line2;
        bool whole;
        const char* said; // the first error, or the notice
        std::vector<int> defaulted;
    } cases[] = {
        {"70,60,",
         true,
         "the worksheet was saved before the application had field 3 (Arrangement), field 4 (Pitch) "
         "and field 5 (Height): they show their default values",
         {2, 3, 4}},
        {"70,60,1,",
         true,
         "the worksheet was saved before the application had field 4 (Pitch) and field 5 (Height): "
         "they show their default values",
         {3, 4}},
        {"70,60,1,0.1,0.05,", true, "", {}},
        {"70,",
         false,
         "the worksheet holds no value for field 2 (Wet), field 3 (Arrangement), field 4 (Pitch) and "
         "field 5 (Height) (it is cut short): they show their default values, which nobody gave",
         {1, 2, 3, 4}},
        {"70,60,1,0.1,",
         false,
         "the worksheet holds no value for field 5 (Height) (it is cut short): it shows its default "
         "value, which nobody gave",
         {4}},
        {"70,60,1",
         false,
         "the worksheet is cut short inside the value of field 3 (Arrangement) (\"1\"); 2 later fields "
         "have no value",
         {}},
    };
    for (const auto& c : cases) {
        std::ofstream(archive.Dir().File("w.tav"), std::ios::binary) << "Later - British\r\n" << c.line2;
        Worksheet doc(folders);
        ASSERT_EQ(doc.Open(archive.Dir().File("w.tav")), DocumentResult::Ok) << c.line2;
        const WorksheetReading& reading = doc.Reading();
        EXPECT_EQ(reading.ReadsWhole(), c.whole) << c.line2;
        EXPECT_EQ(!reading.errors.empty() ? reading.errors.front() : reading.notice, c.said) << c.line2;
        EXPECT_EQ(reading.defaultedSlots, c.defaulted) << c.line2;
        if (c.whole) {
            EXPECT_EQ(doc.Calculation().GetScreenSet()->FieldAt(0)->GetText(), "70") << c.line2;
        }
    }
}

TEST_F(WorksheetReadingTest, AValueAScriptWouldChangeIsKeptAndNamed) {
    // The wet bulb above the dry bulb: its script would lower it and stop the check; the value stays,
    // and the scripts after it still run on the saved values.
    std::ofstream(File("w.tav"), std::ios::binary) << "Gap - British\r\n70,75,Grooved,,3,";
    Worksheet doc(folders_);
    ASSERT_EQ(doc.Open(File("w.tav")), DocumentResult::Ok);
    const WorksheetReading& reading = doc.Reading();
    EXPECT_TRUE(reading.ReadsWhole());
    ASSERT_EQ(reading.ruleBroken.size(), 1u);
    EXPECT_EQ(reading.ruleBroken[0].slot, 1);
    EXPECT_EQ(reading.ruleBroken[0].message,
              "field 2 (Wet) holds \"75\", which its script would make \"70\"");
    EXPECT_EQ(reading.markedSlots, std::vector<int>{1});
    ScreenSet& set = *doc.Calculation().GetScreenSet();
    EXPECT_EQ(set.FieldAt(1)->OwnText(), "75");
    EXPECT_EQ(set.FieldAt(3)->Combo()->SelectedText(), "Grooved");
    EXPECT_EQ(set.FieldAt(5)->UnitWindow()->Text(), "140");
}

TEST_F(WorksheetReadingTest, ALineChoiceComesBackLineByLine) {
    Worksheet doc(folders_);
    ASSERT_EQ(doc.NewFromTitle("Gap - British"), DocumentResult::Ok);
    auto* advanced = doc.Calculation().GetScreenSet()->FieldAt(4);
    advanced->SetOwnText("x\r\nav1\r\nav2\\n");
    ASSERT_EQ(doc.SaveAs(File("lines.tav")), DocumentResult::Ok);
    Worksheet reopened(folders_);
    ASSERT_EQ(reopened.Open(File("lines.tav")), DocumentResult::Ok);
    EXPECT_TRUE(reopened.Reading().ReadsWhole()) << reopened.Reading().errors.front();
    EXPECT_EQ(reopened.Calculation().GetScreenSet()->FieldAt(4)->GetText(), "x\r\nav1\r\nav2\\n");
}

} // namespace
