#include "definitions/Catalogue.h"
#include "lookups/ApplicationPicker.h"
#include "lookups/LinePicker.h"

#include "TestArchive.h"

#include <gtest/gtest.h>

namespace {

const std::string kEvapBritish =
    "Evap- British,evap.def,evapopt.txt,engine,D1.dat,mirt.txt,RESULTS,-1,pat,a1|a2,XY,0,Input|Coil,-1\r";
const std::string kEvapMetric =
    "Evap- Metric,evapm.def,evapoptm.txt,engine,D1.dat,mirt.txt,|,0,pat,a1,XY,3,A|B|C,5\r";
const std::string kShort = "Short- British,x\r";
const std::string kCondBritish = "Cond- British,c.def,copt.txt,eng2,in.dat,out.txt,RES,x,p,e,l,x,T,-1\r";

std::string Catalogue() {
    return kEvapBritish + "\n" + kEvapMetric + "\n" + kShort + "\n" + kCondBritish + "\n";
}

TEST(CatalogueTest, FieldsOfALine) {
    CatalogueLine evap(kEvapBritish);
    ASSERT_TRUE(evap.IsComplete());
    EXPECT_EQ(evap.ModelTitle(), "Evap- British");
    EXPECT_EQ(evap.ScreenDefinitionFile(), "evap.def");
    EXPECT_EQ(evap.ProgramOptionsFile(), "evapopt.txt");
    EXPECT_EQ(evap.EngineProgram(), "engine");
    EXPECT_EQ(evap.EngineInputFile(), "D1.dat");
    EXPECT_EQ(evap.EngineOutputFile(), "mirt.txt");
    EXPECT_EQ(evap.ResultsMarker(), "RESULTS");
    EXPECT_TRUE(evap.CommasOnly());
    EXPECT_EQ(evap.ModelPattern(), "pat");
    EXPECT_EQ(evap.ModelExpressions(), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(evap.ModelLetters(), "XY");
    EXPECT_EQ(evap.ScreenCount(), 2); // 0 means 2
    EXPECT_EQ(evap.ScreenTitles(), (std::vector<std::string>{"Input", "Coil"}));
    EXPECT_EQ(evap.LimitField(), -1); // the CR at the end of the last field does not matter

    CatalogueLine metric(kEvapMetric);
    EXPECT_FALSE(metric.CommasOnly());
    EXPECT_EQ(metric.ScreenCount(), 3);
    EXPECT_EQ(metric.LimitField(), 5);
    EXPECT_EQ(CatalogueLine(kCondBritish).ScreenCount(), 2); // not a number

    CatalogueLine shortLine(kShort);
    EXPECT_FALSE(shortLine.IsComplete());
    EXPECT_EQ(shortLine.ResultsMarker(), ""); // missing fields read as empty
    EXPECT_EQ(shortLine.ScreenCount(), 2);
}

TEST(CatalogueTest, LookUps) {
    testutil::ArchiveFixture fx({{"indexAll.mrt", Catalogue()}});
    const struct {
        bool byTitle;
        std::string query;
        CatalogueLookup expected;
        std::string title;
    } cases[] = {
        {false, "Evap- Metric", CatalogueLookup::Found, "Evap- Metric"},
        {false, "- British", CatalogueLookup::Found, "Evap- British"}, // first line of the unit system
        {false, "- Metric", CatalogueLookup::Found, "Evap- Metric"},
        {false, "c.def", CatalogueLookup::Found, "Cond- British"}, // substring of any field
        {false, "Cond- British", CatalogueLookup::Found, "Cond- British"},
        {false, "Short- British", CatalogueLookup::Incomplete, ""},
        {false, "Nothing- British", CatalogueLookup::NotFound, ""},
        {false, "", CatalogueLookup::NotFound, ""},
        {true, "Evap- Metric", CatalogueLookup::Found, "Evap- Metric"},
        {true, "evap- metric", CatalogueLookup::NotFound, ""}, // letter case counts
        {true, "Evap", CatalogueLookup::NotFound, ""},         // whole field 0 only
        {true, "Short- British", CatalogueLookup::Incomplete, ""},
        {true, "", CatalogueLookup::Incomplete, ""}, // only the last, empty line
    };
    for (const auto& c : cases) {
        CatalogueLine line;
        const CatalogueLookup got =
            c.byTitle ? FindCatalogueLineByTitle(c.query, line) : FindCatalogueLineForNew(c.query, line);
        EXPECT_EQ(got, c.expected) << c.query;
        if (got == CatalogueLookup::Found) {
            EXPECT_EQ(line.ModelTitle(), c.title) << c.query;
        }
    }
    EXPECT_EQ(CatalogueTitles(),
              (std::vector<std::string>{"Evap- British", "Evap- Metric", "Cond- British"}));
}

TEST(CatalogueTest, FallbackAndMissingCatalogue) {
    {
        testutil::ArchiveFixture fx({{"index.mrt", kCondBritish + "\n"}});
        CatalogueLine line;
        EXPECT_EQ(FindCatalogueLineByTitle("Cond- British", line), CatalogueLookup::Found);
    }
    {
        testutil::ArchiveFixture fx({{"other", "x"}});
        CatalogueLine line;
        EXPECT_EQ(FindCatalogueLineByTitle("Cond- British", line), CatalogueLookup::CatalogueMissing);
        EXPECT_EQ(FindCatalogueLineForNew("Cond", line), CatalogueLookup::CatalogueMissing);
        EXPECT_TRUE(CatalogueTitles().empty());
        EXPECT_TRUE(fx.platform.messages.messages.empty());
    }
    {
        // Reading stops at a byte 0xFF.
        testutil::ArchiveFixture fx({{"indexAll.mrt", kEvapBritish + "\n\xFF" + kCondBritish}});
        EXPECT_EQ(CatalogueTitles(), (std::vector<std::string>{"Evap- British"}));
    }
}

std::vector<std::pair<std::string, std::vector<int>>> Layout(const std::vector<PickerButton>& buttons) {
    std::vector<std::pair<std::string, std::vector<int>>> out;
    for (const auto& b : buttons)
        out.push_back({b.caption, {b.commandId, b.left, b.top, b.right, b.bottom}});
    return out;
}

TEST(ModelPickerTest, ButtonsAndPlacement) {
    testutil::ArchiveFixture fx({{"index.mrt", "Evap- British,x\nDry-Cooler- British\n0,Condensers,cond.mrt\n"
                                               "Plain\nLast- British"},
                                 {"ends.mrt", "Evap- British\nCond- British\n"}});
    ApplicationPicker picker;
    picker.Initialise();
    const std::vector<std::pair<std::string, std::vector<int>>> expected = {
        {"Evap", {1002, 30, 50, 250, 90}},        {"Dry", {1002, 30, 120, 250, 160}}, // cut at the first "-"
        {"Condensers", {1003, 290, 50, 510, 90}},                                     // h = 5 / 2 = 2
        {"Plain", {1002, 290, 120, 510, 160}},    {"Last", {1002, 290, 190, 510, 230}},
    };
    EXPECT_EQ(Layout(picker.Buttons()), expected);
    EXPECT_EQ(picker.Groups(),
              (std::vector<std::pair<std::string, std::string>>{{"Condensers", "cond.mrt"}}));
    EXPECT_TRUE(picker.BritishChecked());

    picker.SelectMetric();
    EXPECT_EQ(picker.Click(1), PickerEnd::Ok);
    EXPECT_EQ(picker.Result(), "Dry- Metric");
    EXPECT_EQ(picker.Click(3), PickerEnd::Ok);
    EXPECT_EQ(picker.Result(), "Plain- Metric");

    // A final line feed gives one more, captionless button at the end of the right column.
    ApplicationPicker ends;
    ends.menuFileName = "ends.mrt";
    ends.Initialise();
    ASSERT_EQ(ends.Buttons().size(), 3u);
    EXPECT_EQ(ends.Buttons()[2].caption, "");
    EXPECT_EQ(ends.Buttons()[2].left, 290);
    EXPECT_EQ(ends.Click(2), PickerEnd::Ok);
    EXPECT_EQ(ends.Result(), "- British");

    // An unreadable menu file shows one captionless application button.
    ApplicationPicker missing;
    missing.menuFileName = "absent.mrt";
    missing.Initialise();
    EXPECT_EQ(Layout(missing.Buttons()),
              (std::vector<std::pair<std::string, std::vector<int>>>{{"", {1002, 290, 50, 510, 90}}}));
    EXPECT_TRUE(fx.platform.messages.messages.empty());
}

TEST(ModelPickerTest, ScriptedRunsWithNesting) {
    testutil::ArchiveFixture fx({{"index.mrt", "Evap- British\n0,Condensers,cond.mrt\n0,Broken\n0,Empty,"},
                                 {"cond.mrt", "Air- British\n0,Deeper,deep.mrt"},
                                 {"deep.mrt", "Water- British"}});
    const struct {
        std::vector<std::string> answers;
        PickerEnd end;
        std::string result;
        std::string suffix;
    } cases[] = {
        {{"Evap"}, PickerEnd::Ok, "Evap- British", "- British"},
        {{"Metric", "Evap"}, PickerEnd::Ok, "Evap- Metric", "- Metric"},
        {{"Metric", "Condensers", "Air"}, PickerEnd::Ok, "Air- Metric", "- Metric"},
        // A unit change inside the nested picker shows in the result, not in the caller's suffix.
        {{"Condensers", "Metric", "Deeper", "Water"}, PickerEnd::Ok, "Water- Metric", "- British"},
        {{"Condensers", "Cancel", "Evap"}, PickerEnd::Ok, "Evap- British", "- British"},
        {{"Broken", "Empty", "OK"}, PickerEnd::Ok, "", "- British"}, // groups without a file open nothing
        {{"Cancel"}, PickerEnd::Cancel, "", "- British"},
        {{"No such button"}, PickerEnd::Cancel, "", "- British"},
    };
    for (const auto& c : cases) {
        ScriptedAnswers answers;
        for (const auto& a : c.answers)
            answers.Push(a);
        ApplicationPicker picker;
        EXPECT_EQ(RunPickerScripted(picker, answers), c.end) << c.answers.back();
        EXPECT_EQ(picker.Result(), c.result) << c.answers.back();
        EXPECT_EQ(picker.unitSuffix, c.suffix) << c.answers.back();
    }
}

TEST(LinePickerTest, PlacementAndChoice) {
    testutil::ArchiveFixture fx(
        {{"six.txt", "A,1\nB,2\nC,3\nD,4\nE,5\nF,6"}, {"gap.txt", "A,1\n\nB,2\nC\nA,9\n"}});
    LinePicker six;
    six.listFileName = "six.txt";
    six.Initialise();
    const std::vector<std::pair<std::string, std::vector<int>>> sixLayout = {
        {"A", {1002, 30, 50, 250, 90}},   {"B", {1002, 30, 120, 250, 160}}, {"C", {1002, 30, 190, 250, 230}},
        {"D", {1002, 30, 260, 250, 300}}, {"E", {1002, 290, 50, 510, 90}},  {"F", {1002, 290, 120, 510, 160}},
    };
    EXPECT_EQ(Layout(six.Buttons()), sixLayout);

    LinePicker gap;
    gap.listFileName = "gap.txt";
    gap.Initialise();
    const std::vector<std::pair<std::string, std::vector<int>>> gapLayout = {
        {"A", {1002, 30, 50, 250, 90}},
        {"B", {1002, 290, 120, 510, 160}}, // after the empty line every button goes right
        {"C", {1002, 290, 190, 510, 230}},
        {"A", {1002, 290, 260, 510, 300}}, // w = 6 / 2 + 1 = 4: row 3 still fits
    };
    EXPECT_EQ(Layout(gap.Buttons()), gapLayout);
    EXPECT_EQ(gap.Entries().size(), 4u);

    EXPECT_EQ(gap.Click(3), PickerEnd::Ok); // the first line with that label wins
    EXPECT_EQ(gap.ChosenValue(), "1");
    EXPECT_EQ(gap.ChosenLabel(), "A");
    EXPECT_EQ(gap.Click(2), PickerEnd::Ok); // a line without a value
    EXPECT_EQ(gap.ChosenValue(), "");
    EXPECT_EQ(gap.ChosenLabel(), "C");
    EXPECT_EQ(gap.ClickedCaption(), "C");

    LinePicker missing;
    missing.listFileName = "absent.txt";
    missing.Initialise();
    EXPECT_TRUE(missing.Buttons().empty());

    const struct {
        std::vector<std::string> answers;
        PickerEnd end;
        std::string value;
    } runs[] = {
        {{"X", "E"}, PickerEnd::Ok, "5"}, {{"OK"}, PickerEnd::Ok, ""}, {{"Cancel"}, PickerEnd::Cancel, ""}};
    for (const auto& r : runs) {
        ScriptedAnswers answers;
        for (const auto& a : r.answers)
            answers.Push(a);
        LinePicker picker;
        picker.listFileName = "six.txt";
        EXPECT_EQ(RunLinePickerScripted(picker, answers), r.end);
        EXPECT_EQ(picker.ChosenValue(), r.value);
    }
}

} // namespace
