// The results table's places, the model designation and the caption.

#include "definitions/ScreenTestUtil.h"

#include "calculation/ResultsTable.h"
#include "definitions/Catalogue.h"

#include <gtest/gtest.h>

using testutil::Rec;
using testutil::ScreenFixture;

namespace {

TEST(ResultsTable, CaptionIsCentredAndPairsFillTwoColumns) {
    testutil::TenPixelPlatform platform;
    ScopedPlatform scoped(platform);
    ResultsTable table;
    table.Place({15, 300, 900, 800}, 1000);
    table.AddLine("Coil Model: 4R"); // 14 characters, 140 pixels
    table.AddLine("");
    table.AddLine("Undefined row\tUndefined\tkW");
    table.AddLine("Capacity:|||12.35\tkW");
    table.AddLine("Flow:|||3.1\tkg/h");
    table.AddLine("Drop:|||7\tPa");

    ASSERT_EQ(table.Labels().size(), 4u);
    ASSERT_EQ(table.PairCount(), 3);
    EXPECT_EQ(table.Labels()[0].rect, (cs::Rect{430, 300, 1000, 320}));
    EXPECT_TRUE(table.Labels()[0].bold);
    EXPECT_EQ(table.Labels()[0].font, (cs::FontSpec{"Arial", 20}));

    struct Place {
        int pair;
        cs::Rect label, value;
    } places[] = {
        {1, {50, 320, 420, 340}, {300, 320, 670, 340}},   // left column of row 1
        {2, {480, 320, 850, 340}, {730, 320, 1100, 340}}, // right column of row 1
        {3, {50, 340, 420, 360}, {300, 340, 670, 360}},   // left column of row 2
    };
    for (const auto& p : places) {
        EXPECT_EQ(table.Labels()[static_cast<size_t>(p.pair)].rect, p.label) << p.pair;
        EXPECT_EQ(table.Values()[static_cast<size_t>(p.pair - 1)].rect, p.value) << p.pair;
    }
    EXPECT_EQ(table.Labels()[1].text, "Capacity:");
    EXPECT_EQ(table.Values()[0].text, "12.35\tkW");
    EXPECT_EQ(table.CaptionText(), "Coil Model: 4R");
    std::vector<std::string> walked;
    for (const ResultPair& pair : table.Pairs())
        walked.push_back(std::to_string(pair.number) + " " + pair.label.text + " " + pair.value.text);
    EXPECT_EQ(walked,
              (std::vector<std::string>{"1 Capacity: 12.35\tkW", "2 Flow: 3.1\tkg/h", "3 Drop: 7\tPa"}));

    table.Clear();
    EXPECT_FALSE(table.HasCaption());
    EXPECT_EQ(table.CaptionText(), "");
    table.AddLine("");
    EXPECT_TRUE(table.HasCaption()); // an empty caption still takes its place
    EXPECT_EQ(std::ranges::distance(table.Pairs()), 0);
}

TEST(ModelDesignation, PatternsNumbersAndLetters) {
    Rec name;
    name.number = 33; // slot 32 feeds "s"
    name.init = "ABC";
    ScreenFixture screens({name});
    struct Case {
        const char* pattern;
        const char* letters;
        std::vector<double> numbers;
        const char* expected;
    } cases[] = {
        {"d d", "", {2.5, 7.49}, "3 7"},
        {"g", "", {2.99}, "2"},
        {"d-g", "R", {4, 12.7}, "4R12"},
        {"d", "", {}, "11"},                       // preset numbers
        {"ddddddddd", "", {}, "1112123113131231"}, // a ninth number is not there: nothing added
        {"xyz", "AB", {}, "AB"},                   // letters that run out add nothing
        {"s-d", "/", {}, "ABC/11"},
    };
    for (const auto& c : cases) {
        ModelNumbers numbers = PresetModelNumbers();
        for (size_t i = 0; i < c.numbers.size(); ++i)
            numbers[i] = c.numbers[i];
        EXPECT_EQ(FormatModel(c.pattern, c.letters, numbers, *screens.set), c.expected) << c.pattern;
    }
}

TEST(ModelDesignation, EvaluateListSkipsEmptyPiecesAndStopsAtEight) {
    Rec rows;
    rows.init = "4";
    ScreenFixture screens({rows});
    ModelNumbers numbers = PresetModelNumbers();
    EXPECT_EQ(EvaluateList("a0||a0*6|", numbers, *screens.set), 2);
    EXPECT_EQ(numbers[0], 4);
    EXPECT_EQ(numbers[1], 24);
    EXPECT_EQ(numbers[2], 12); // untouched preset
    numbers = PresetModelNumbers();
    EXPECT_EQ(EvaluateList("1|2|3|4|5|6|7|8|9|10", numbers, *screens.set), 8);
    EXPECT_EQ(numbers[7], 8);
}

TEST(ModelCaption, LimitSuffixAndSpecialPatterns) {
    Rec length;
    length.number = 1;
    length.init = "20";
    ScreenFixture screens({length});
    auto line = [](const std::string& pattern, const std::string& expressions, const std::string& limit) {
        return CatalogueLine("T - British,s,o,e,i,o,M,-1," + pattern + "," + expressions + ",R,2,A|B," +
                             limit);
    };
    struct Case {
        std::string pattern, expressions, limit;
        const char* expected;
    } cases[] = {
        {"dRd", "4|31", "0", "Coil Model: 4R31 > 20"}, // 20 below the last number 31
        {"dRd", "4|40", "0", "Coil Model: 4R40 > 20"},
        {"dRd", "4|12", "0", "Coil Model: 4R12"},  // 20 is not below 12
        {"d", "", "0", "Coil Model: 11"},          // no expressions: no suffix
        {"dRd", "4|31", "-1", "Coil Model: 4R31"}, // no limit field
        {"", "", "-1", ""},                        // empty designation: empty caption
        {"%s", "", "-1", "R"},                     // "%s": the designation alone ('%' takes a letter)
        {"d", "31", "5", "Coil Model: 31"},        // a limit slot without a field adds nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModelCaption(line(c.pattern, c.expressions, c.limit), *screens.set), c.expected)
            << c.pattern << " " << c.expressions << " " << c.limit;
}

} // namespace
