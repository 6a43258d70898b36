#include "lookups/CoilSelection.h"

#include "TestArchive.h"

#include <gtest/gtest.h>

namespace {

// Line numbers count every line, the empty one too; the last line has no LF.
const std::string kCoilFile = "REF1|REF1|  1/2 |10|3|x|fin1|w1|note1\n" // 1: name equals reference
                              "T1|Coil A|  1/2 |12|4|x|finA|wA|noteA\n" // 2
                              "\n"                                      // 3
                              "T2|Coil B|  3/8 |20|6|x|finB\n"          // 4: no wave height, no notes
                              "T3|Coil C|0.5In|15|5|x\n"                // 5: six fields
                              "T6|short|  1/2 |1|1\n"                   // 6: too short, never listed
                              "T4|Coil D|  1/2 |abc|5|x|f|w|n\n"        // 7: height reads as 0
                              "T5|Coil E|  1/2 |30|8|x|f|w|n|extra";    // 8

std::vector<int> LineNumbers(const CoilSelection& table) {
    std::vector<int> lines;
    for (const auto& row : table.Rows())
        lines.push_back(row.lineNumber);
    return lines;
}

struct CoilTableTest : ::testing::Test {
    testutil::ArchiveFixture fx{{"coil.txt", kCoilFile}};
    std::string Setting() { return fx.platform.settings.GetProfileString("IsTavrin", "unset", 8); }
};

TEST_F(CoilTableTest, FiltersLikeTheDialog) {
    const struct {
        const char* name;
        std::string diameter, heightMin, heightMax, depthMin, depthMax;
        bool makerOnly;
        std::vector<int> lines;
    } cases[] = {
        {"no filter", "All", "", "", "", "", false, {1, 2, 4, 5, 7, 8}},
        {"maker only drops name == reference", "All", "", "", "", "", true, {2, 4, 5, 7, 8}},
        {"diameter with its blanks", "  1/2 ", "", "", "", "", false, {1, 2, 7, 8}},
        {"diameter without the trailing blank", "  1/2", "", "", "", "", false, {}},
        {"diameter letter case ignored", "0.5in", "", "", "", "", false, {5}},
        {"only height min: no height filter", "All", "13", "", "", "", false, {1, 2, 4, 5, 7, 8}},
        {"height range inclusive", "All", "12", "20", "", "", false, {2, 4, 5}},
        {"equal bounds", "All", "10", "10", "", "", false, {1}},
        {"typed -1 is not given", "All", "-1", "20", "", "", false, {1, 2, 4, 5, 7, 8}},
        {"non-numeric bound counts as 0", "All", "abc", "12", "", "", false, {1, 2, 7}},
        {"depth range", "All", "", "", "4", "6", false, {2, 4, 5, 7}},
        {"depth and height together", "All", "11", "40", "5", "9", false, {4, 5, 8}},
        {"nothing in range", "All", "100", "200", "", "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoilSelection table;
        table.diameterText = c.diameter;
        table.heightMinText = c.heightMin;
        table.heightMaxText = c.heightMax;
        table.depthMinText = c.depthMin;
        table.depthMaxText = c.depthMax;
        table.makerOnlyChecked = c.makerOnly;
        fx.platform.messages.messages.clear();
        ShowMessages(fx.platform.messages, table.Search());
        EXPECT_EQ(LineNumbers(table), c.lines);
        EXPECT_TRUE(table.ListVisible());
        EXPECT_EQ(Setting(), c.makerOnly ? "True" : "False");
        if (c.lines.empty()) {
            ASSERT_EQ(fx.platform.messages.messages.size(), 1u);
            EXPECT_EQ(fx.platform.messages.messages[0].text, CoilSelection::kNoRowsMessage);
            EXPECT_EQ(fx.platform.messages.messages[0].caption, "");
        } else {
            EXPECT_TRUE(fx.platform.messages.messages.empty());
        }
    }
}

TEST_F(CoilTableTest, RowsShowFieldsOneToEightWithoutFive) {
    CoilSelection table;
    ShowMessages(fx.platform.messages, table.Search());
    ASSERT_EQ(table.Rows().size(), 6u);
    using Cells = std::vector<std::string>;
    EXPECT_EQ(table.Rows()[1].cells, (Cells{"Coil A", "  1/2 ", "12", "4", "finA", "wA", "noteA"}));
    EXPECT_EQ(table.Rows()[2].cells, (Cells{"Coil B", "  3/8 ", "20", "6", "finB", "", ""}));
    EXPECT_EQ(table.Rows()[3].cells, (Cells{"Coil C", "0.5In", "15", "5", "", "", ""}));
    EXPECT_EQ(table.Rows()[5].cells, (Cells{"Coil E", "  1/2 ", "30", "8", "f", "w", "n"}));
    EXPECT_EQ(table.Rows()[5].lineNumber, 8) << "a last line without LF keeps its number";
}

TEST_F(CoilTableTest, MakerOnlySettingAndAltF3) {
    // Default: checked (though hidden), so line 1 is left out.
    CoilSelection table;
    ShowMessages(fx.platform.messages, table.Initialise());
    EXPECT_FALSE(table.MakerOnlyVisible());
    EXPECT_TRUE(table.makerOnlyChecked);
    EXPECT_EQ(LineNumbers(table), (std::vector<int>{2, 4, 5, 7, 8}));
    EXPECT_EQ(Setting(), "True");

    ShowMessages(fx.platform.messages, table.OnToggleMakerOnly());
    EXPECT_FALSE(table.makerOnlyChecked);
    EXPECT_EQ(LineNumbers(table), (std::vector<int>{1, 2, 4, 5, 7, 8}));
    EXPECT_EQ(Setting(), "False");

    // The stored state survives into the next dialog; anything not beginning with "T" is off.
    CoilSelection next;
    ShowMessages(fx.platform.messages, next.Initialise());
    EXPECT_FALSE(next.makerOnlyChecked);
    ASSERT_TRUE(fx.platform.settings.WriteProfileString("IsTavrin", "Tx"));
    CoilSelection third;
    third.makerMode = true;
    ShowMessages(fx.platform.messages, third.Initialise());
    EXPECT_TRUE(third.MakerOnlyVisible());
    EXPECT_TRUE(third.makerOnlyChecked);
    third.makerOnlyChecked = false; // the user clicks the visible box
    ShowMessages(fx.platform.messages, third.OnMakerOnlyClicked());
    EXPECT_EQ(Setting(), "False");
    EXPECT_EQ(third.Rows().size(), 6u);
}

TEST_F(CoilTableTest, ActivationAndClose) {
    const struct {
        const char* name;
        bool makerMode;
        int hotRow;
        bool header;
        PickerEnd end;
        int result;
        std::string setting; // after the user unchecked the filter
    } cases[] = {
        {"activate a row", false, 1, false, PickerEnd::Ok, 2, "False"},
        {"header click with a hot row", false, 5, true, PickerEnd::Ok, 8, "False"},
        {"no hot row: nothing happens", true, -1, false, PickerEnd::Open, 0, "False"},
        {"header click without hot row", false, -1, true, PickerEnd::Open, 0, "False"},
        {"hot row beyond the list", false, 6, false, PickerEnd::Open, 0, "False"},
        {"maker mode restores the filter", true, 0, false, PickerEnd::Ok, 1, "True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fx.platform.settings.WriteProfileString("IsTavrin", "False"));
        CoilSelection table;
        table.makerMode = c.makerMode;
        ShowMessages(fx.platform.messages, table.Initialise());
        ASSERT_EQ(table.Rows().size(), 6u);
        EXPECT_EQ(c.header ? table.OnHeaderClick(c.hotRow) : table.OnActivate(c.hotRow), c.end);
        EXPECT_EQ(table.Result(), c.result);
        EXPECT_EQ(Setting(), c.setting);
    }
    for (bool makerMode : {false, true}) {
        ASSERT_TRUE(fx.platform.settings.WriteProfileString("IsTavrin", "False"));
        CoilSelection table;
        table.makerMode = makerMode;
        ShowMessages(fx.platform.messages, table.Initialise());
        EXPECT_EQ(table.OnClose(), PickerEnd::Cancel);
        EXPECT_EQ(table.Result(), 0);
        EXPECT_EQ(Setting(), makerMode ? "True" : "False");
    }
}

TEST(CoilTableMissing, EmptyListAndMessage) {
    testutil::ArchiveFixture fx({{"other.txt", "x"}});
    CoilSelection table;
    ShowMessages(fx.platform.messages, table.Initialise());
    EXPECT_TRUE(table.Rows().empty());
    EXPECT_TRUE(table.ListVisible());
    ASSERT_EQ(fx.platform.messages.messages.size(), 1u);
    EXPECT_EQ(fx.platform.messages.messages[0].text, "Check your Spelling\nAnd Compressor Data");
}

TEST(CoilTableData, StopsAtByteFF) {
    testutil::ArchiveFixture fx({{"coil.txt", "A|B|1|1|1|x\nC|D|1|1|1|x\xFF\nE|F|1|1|1|x\n"}});
    CoilSelection table;
    ShowMessages(fx.platform.messages, table.Search());
    ASSERT_EQ(table.Rows().size(), 2u);
    EXPECT_EQ(table.Rows()[1].cells[0], "D") << "the byte 0xFF ends the data, not just the line";
}

} // namespace
