#include "lookups/CompressorSelection.h"
#include "lookups/LookupDialogs.h"

#include "definitions/LookupFields.h"
#include "definitions/ScreenTestUtil.h"

#include "controls/LookupButton.h"

#include <gtest/gtest.h>

namespace {

const std::string kCompFile = "1,Copeland,12000,1100,Hermetic,ZR12,R-22,High\n"
                              "2,COPELAND,18000,1500,Hermetic,ZR18,r-22,Low\n"
                              "3,Bristol,24000,2000,Semi,ZR18K,R-410A,\n" // empty application
                              "4,Bristol,30000,2500,Semi,H30,R-410A,Med,extra\n"
                              "5,Tecumseh,9000,800,Herm,AE9,R-134a\n" // seven fields: never listed
                              "\n"
                              "x7,Siam,12000,1000,Rot,S12,R-22,High"; // identifier reads as 0

const std::string kBtu = CompressorSelection::kBtuRangeMessage;
const std::string kWatts = CompressorSelection::kPowerRangeMessage;
const std::string kNone = CompressorSelection::kNoRowsMessage;

std::vector<int> Identifiers(const CompressorSelection& dialog) {
    std::vector<int> ids;
    for (const auto& row : dialog.Rows())
        ids.push_back(row.identifier);
    return ids;
}

struct CompressorSelectionTest : ::testing::Test {
    testutil::ArchiveFixture fx{{"comp.csv", kCompFile}};
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& m : fx.platform.messages.messages)
            texts.push_back(m.text);
        return texts;
    }
};

TEST_F(CompressorSelectionTest, FiltersLikeTheDialog) {
    const struct {
        const char* name;
        std::string refrigerant, make, temp, model, btuMin, btuMax, powerMin, powerMax;
        std::vector<int> ids;
        std::vector<std::string> messages;
    } cases[] = {
        {"no filter", "All", "All", "All", "", "", "", "", "", {1, 2, 3, 4, 0}, {}},
        {"make, letter case ignored", "All", "copeland", "All", "", "", "", "", "", {1, 2}, {}},
        {"refrigerant", "R-22", "All", "All", "", "", "", "", "", {1, 2, 0}, {}},
        {"model whole text only", "All", "All", "All", "zr18", "", "", "", "", {2}, {}},
        {"model prefix matches nothing", "All", "All", "All", "ZR", "", "", "", "", {}, {kNone}},
        {"None means an empty application", "All", "All", "None", "", "", "", "", "", {3}, {}},
        {"application", "All", "All", "high", "", "", "", "", "", {1, 0}, {}},
        {"capacity bounds exclusive", "All", "All", "All", "", "12000", "24000", "", "", {2}, {}},
        {"capacity just outside", "All", "All", "All", "", "11999", "24001", "", "", {1, 2, 3, 0}, {}},
        {"BTU min 0 alone warns, filters nothing",
         "All",
         "All",
         "All",
         "",
         "0",
         "",
         "",
         "",
         {1, 2, 3, 4, 0},
         {kBtu}},
        {"decimal power bounds cut to integers",
         "All",
         "All",
         "All",
         "",
         "",
         "",
         "1000.9",
         "1500.5",
         {1},
         {}},
        {"inverted power range warns and excludes all",
         "All",
         "All",
         "All",
         "",
         "",
         "",
         "2000",
         "1000",
         {},
         {kWatts, kNone}},
        {"both warnings, Btu first", "All", "All", "All", "", "5", "1", "5", "1", {}, {kBtu, kWatts, kNone}},
        {"combined", "R-410A", "BRISTOL", "All", "", "20000", "35000", "", "", {3, 4}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CompressorSelection dialog;
        dialog.Initialise();
        dialog.refrigerantText = c.refrigerant;
        dialog.makeText = c.make;
        dialog.operatingTempText = c.temp;
        dialog.modelText = c.model;
        dialog.btuMinText = c.btuMin;
        dialog.btuMaxText = c.btuMax;
        dialog.powerMinText = c.powerMin;
        dialog.powerMaxText = c.powerMax;
        fx.platform.messages.messages.clear();
        ShowMessages(fx.platform.messages, dialog.Search());
        EXPECT_EQ(Identifiers(dialog), c.ids);
        EXPECT_EQ(Messages(), c.messages);
        for (const auto& m : fx.platform.messages.messages)
            EXPECT_EQ(m.caption, m.text == kNone ? "" : "Error !");
    }
}

TEST_F(CompressorSelectionTest, RowsAndEndings) {
    CompressorSelection dialog;
    dialog.Initialise();
    EXPECT_FALSE(dialog.ListVisible());
    EXPECT_TRUE(dialog.Rows().empty()) << "no search before the first click";
    EXPECT_TRUE(fx.platform.messages.messages.empty());
    EXPECT_EQ(dialog.Result(), -1);

    ShowMessages(fx.platform.messages, dialog.Search());
    ASSERT_EQ(dialog.Rows().size(), 5u);
    EXPECT_EQ(dialog.Rows()[3].cells,
              (std::vector<std::string>{"H30", "Bristol", "30000", "2500", "Semi", "R-410A", "Med"}));

    EXPECT_EQ(dialog.OnActivate(-1), PickerEnd::Open);
    EXPECT_EQ(dialog.Result(), -1);
    EXPECT_EQ(dialog.OnActivate(3), PickerEnd::Ok);
    EXPECT_EQ(dialog.Result(), 4);

    CompressorSelection closed;
    closed.Initialise();
    EXPECT_EQ(closed.OnClose(), PickerEnd::Ok);
    EXPECT_EQ(closed.Result(), -1);
    EXPECT_EQ(closed.OnEscape(), PickerEnd::Cancel);
}

// A header click sorts (numbers by value, texts without regard to case; a second click reverses) and
// neither ends the dialog nor touches the result, so the field keeps its value.
TEST(CompressorSelectionSort, HeaderClicksSortAndKeepTheResult) {
    testutil::ArchiveFixture fx({{"comp.csv", "1,copeland,9000,800,H,ZR9,R-22,High\n"
                                              "2,Bristol,12000,1500,S,h30,R-22,Low\n"
                                              "3,Copeland,12000,1100,H,ZR12,R-22,Med\n"
                                              "4,aspera,100000,10000,H,B1,R-22,High"}});
    CompressorSelection dialog;
    dialog.Initialise();
    ShowMessages(fx.platform.messages, dialog.Search());
    ASSERT_EQ(Identifiers(dialog), (std::vector<int>{1, 2, 3, 4}));
    const struct {
        int column;
        std::vector<int> identifiers;
    } clicks[] = {
        {2, {1, 2, 3, 4}}, // "Arst BTUH" by number (as text 100000 would come first); ties keep their order
        {2, {4, 2, 3, 1}}, // the same header again: the other way round, ties still in table order
        {3, {1, 3, 2, 4}}, // "Watts"
        {1, {4, 2, 1, 3}}, // "Company", letter case aside
        {0, {4, 2, 3, 1}}, // "Comp Model"
        {7, {4, 2, 3, 1}}, // no such column: nothing changes
    };
    for (const auto& click : clicks) {
        EXPECT_EQ(dialog.OnHeaderClick(click.column), PickerEnd::Open) << click.column;
        EXPECT_EQ(Identifiers(dialog), click.identifiers) << click.column;
        EXPECT_EQ(dialog.Result(), -1);
    }
    EXPECT_EQ(dialog.SortColumn(), 0);
    ShowMessages(fx.platform.messages, dialog.Search());
    EXPECT_EQ(Identifiers(dialog), (std::vector<int>{4, 2, 3, 1})) << "a new search keeps the order";
    EXPECT_EQ(dialog.OnActivate(0), PickerEnd::Ok);
    EXPECT_EQ(dialog.Result(), 4) << "activation takes the row as shown";
    EXPECT_TRUE(fx.platform.messages.messages.empty());
}

TEST(CompressorSelectMissing, EmptyListAndMessage) {
    testutil::ArchiveFixture fx({{"other.txt", "x"}});
    CompressorSelection dialog;
    dialog.Initialise();
    ShowMessages(fx.platform.messages, dialog.Search());
    EXPECT_TRUE(dialog.Rows().empty());
    ASSERT_EQ(fx.platform.messages.messages.size(), 1u);
    EXPECT_EQ(fx.platform.messages.messages[0].text, "Check your Spelling\nAnd Compressor Data");
}

TEST(CompressorLookupField, CloseLeavesTheFieldAlone) {
    testutil::Rec v;
    v.kind = "v";
    v.init = "7";
    testutil::ScreenFixture f({v}, {{"comp.csv", kCompFile}});
    ScriptedLookupDialogs dialogs;
    IDialogs* previous = SetDialogs(&dialogs);
    auto* field = dynamic_cast<LookupField*>(f.FieldNumber(1));
    ASSERT_NE(field, nullptr);
    f.platform.Answers().Push("Close");
    field->Button()->OnClick();
    EXPECT_EQ(field->GetText(), "7");
    f.platform.Answers().Push("4");
    field->Button()->OnClick();
    EXPECT_EQ(field->GetText(), "4");
    f.platform.Answers().Push("Cancel");
    field->Button()->OnClick();
    EXPECT_EQ(field->GetText(), "4");
    SetDialogs(previous);
}

} // namespace
