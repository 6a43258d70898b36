#include "calculation/EngineOutputParser.h"

#include "TestArchive.h"
#include "scripting/FormulaTable.h"
#include "text/StringUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sys/stat.h>

namespace {

class FieldTable : public IExpressionContext {
public:
    std::map<int, std::string> values; // slot -> display value and text
    int FieldCount() const override { return 8; }
    bool HasField(int slot) const override { return values.count(slot) != 0; }
    std::string FieldDisplayValue(int slot) override { return values.at(slot); }
    std::string FieldKindName(int) const override { return "edit"; }
    const std::vector<std::string>* FieldCoilRow(int) override { return nullptr; }
};

TEST(EngineOutputCutTest, Tokens) {
    const std::string longToken(100, '7');
    const struct {
        std::string part;
        bool commasOnly;
        bool truncated;
        std::vector<double> expected;
    } cases[] = {
        {"12.5\n13.2,", true, false, {12.5}}, // a line feed is no separator
        {"12.5,\n13.2,", true, false, {12.5, 13.2}},
        {"1,,2", true, false, {1, 2}},      // two separators add nothing
        {"1,\n,2", true, false, {1, 0, 2}}, // a lone line feed is a token
        {"12.5x3 ", false, false, {12.5, 3}},
        {"4 P 5", false, false, {4, 5}},
        {"1.2E3,", false, false, {1200}},
        {"1.2e3,", false, false, {1200}},
        {"15M,2.5M", true, false, {15000, 2.5}},
        {"1,2,@", true, false, {1, 2, 0}}, // a last token "@" adds 0
        {"1 2", true, false, {1}},         // commas only: the blank belongs to the token
        {"1,2\xFF"
         "3",
         true,
         false,
         {1, 2}},
        {"\xFF"
         "1,2",
         true,
         false,
         {}},
        {"1," + longToken + ",3", true, false, {1, kUndefinedValue, 3}},
        {"1," + std::string(27, 'M') + "4,", true, false, {1, kUndefinedValue}},
        {"1,2,33", true, true, {1, 2}}, // cut off by the read limit: the last token is dropped
        {"", true, false, {}},
    };
    for (const auto& c : cases) {
        std::vector<double> got = CutEngineNumbers(c.part, c.commasOnly, c.truncated);
        EXPECT_EQ(got, c.expected) << '"' << c.part << '"';
    }
}

TEST(EngineOutputCutTest, Marker) {
    EXPECT_EQ(PrepareResultsMarker("|"), ",");
    EXPECT_EQ(PrepareResultsMarker("||"), "||");
    EXPECT_EQ(PrepareResultsMarker("RESULTS 100%%"), "RESULTS 100%");
    EXPECT_EQ(PrepareResultsMarker(""), "");
}

// A data archive with a formula table and an options file, and an output file in a temp folder.
class EngineOutputParserTest : public ::testing::Test {
protected:
    EngineOutputParserTest()
        : fx_({{"functions.ptr", "%s*2\r\n"},
               {"opts.txt", "Capacity,kW,-1,1,2\r\n"
                            "Temp,F,0,2,0\r\n"
                            "Hidden,x,-1,-1,2\r\n"
                            "Derived,kW,-1,3,1,-1,a0*2,EXP\r\n"},
               {"single.txt", "Only,kW,-1,0,2\r\n"}}) {
        fields_.values[0] = "3";
    }

    int Parse(const std::string& output, const std::string& marker = "RESULTS", bool commasOnly = true,
              const std::string& options = "opts.txt") {
        const std::string path = fx_.Dir().File("mirt.txt");
        std::ofstream(path, std::ios::binary) << output;
        return ParseWith(path, marker, commasOnly, options);
    }
    int ParseWith(const std::string& path, const std::string& marker, bool commasOnly,
                  const std::string& options) {
        ResultFieldAccess access{fields_, [this](int slot) { return fields_.values.at(slot); }};
        return ParseEngineOutput({path, options, marker, commasOnly}, access, lines_, found_);
    }
    // What the parse has to tell the user; the parser itself shows nothing.
    const std::vector<UserMessage>& Messages() {
        EXPECT_TRUE(fx_.platform.messages.messages.empty());
        return found_.told;
    }

    testutil::ArchiveFixture fx_;
    FieldTable fields_;
    ResultLines lines_;
    EngineOutputFindings found_;
};

TEST_F(EngineOutputParserTest, ResultLinesFromNumbers) {
    EXPECT_EQ(Parse("report text\r\nRESULTS\r\n 12.3456,20,5,7,@ trailing ignored"), kOutputOk);
    const ResultLines expected = {"", "Capacity:|||12.35\tkW", "Temp:|||40\tF", "Derived:|||6.0\tkW", ""};
    EXPECT_EQ(lines_, expected);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(EngineOutputParserTest, CodesAndMessages) {
    const struct {
        std::string output;
        int code;
        std::string message; // "-" for none
        std::string caption;
    } cases[] = {
        {"", kOutputNoResults, "-", ""},
        {"THE RIFLED TUBING SPECIFIED\nRESULTS\n 1,2,@", kOutputDesignImpossible,
         "These rifled tubes are \napplicable only for 3/8'' tubes", "Error !!!"},
        {"x Impossible subcooling\nRESULTS\n 1,2,@", kOutputDesignImpossible,
         "Reduce Refrigerant Pressure Drop\nImpossible subcooling", "Error !!!"},
        {"x impossible Subcooling\nRESULTS\n 1,2,@", kOutputOk, "-", ""},
        {"ERR\r\nFIN\r\nXline two\r\n@", kOutputInputError, "Xline two", "Error In Data"},
        {"ERR FI", kOutputNoResults, "-", ""},
        {"ERR\nFIN", kOutputInputError, "", "Error In Data"},
        {"RESULTS\n ", kOutputNoResults, "-", ""},
        {"RESULTS", kOutputNoResults, "-", ""},
        {std::string("\0RESULTS\n 1,2,3,4,", 18), kOutputNoResults, "-", ""},
        {"RESULTS\n 1,2,3", kOutputFileMissing, "-", ""}, // not finished: no "@"
        {"RESULTS\n 1,2,3\xFF", kOutputOk, "-", ""},      // the other end mark
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.output), c.code) << c.output;
        if (c.message == "-") {
            EXPECT_TRUE(Messages().empty()) << c.output;
        } else {
            ASSERT_EQ(Messages().size(), 1u) << c.output;
            EXPECT_EQ(Messages()[0].text, c.message);
            EXPECT_EQ(Messages()[0].caption, c.caption);
        }
    }
}

TEST_F(EngineOutputParserTest, MissingFiles) {
    EXPECT_EQ(ParseWith(fx_.Dir().File("absent.txt"), "RESULTS", true, "absent-options"), kOutputFileMissing);
    EXPECT_EQ(Parse("RESULTS\n 1,2,@", "RESULTS", true, "absent-options"), kOptionsFileMissing);
    // A folder is no output file (an empty output file name leaves the working folder itself).
    EXPECT_EQ(ParseWith(fx_.Dir().Path(), "RESULTS", true, "opts.txt"), kOutputFileMissing);
    // Nor is a pipe, which must not be waited on.
    const std::string fifo = fx_.Dir().File("pipe.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ParseWith(fifo, "RESULTS", true, "opts.txt"), kOutputFileMissing);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(EngineOutputParserTest, StarsBecomeUndefined) {
    EXPECT_EQ(Parse("RESULTS\n 1,****,5,@"), kOutputOk);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Reduce Refrigerant Pressure Drop\nImpossible SubCooling");
    EXPECT_EQ(lines_[2], "Temp\tUndefined\tF"); // never converted
}

TEST_F(EngineOutputParserTest, NumberStart) {
    const struct {
        std::string output;
        std::string marker;
        bool commasOnly;
        std::string capacityLine;
    } cases[] = {
        {"RESULTS\n12.5,7,@", "RESULTS", true, "Capacity:|||2.50\tkW"}, // first character lost
        {"RESULTS\n\nPOSSIBLE ERROR NEXT LINE\n 12.5,7,@", "RESULTS", true, "Capacity:|||12.50\tkW"},
        {"a,b,12.5,7,@", "|", true, "Capacity:|||12.50\tkW"}, // "|" searches a comma
        {"R 50%\n 1.25x7 @", "R 50%%", false, "Capacity:|||1.25\tkW"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.output, c.marker, c.commasOnly), kOutputOk) << c.output;
        ASSERT_GT(lines_.size(), 1u);
        EXPECT_EQ(lines_[1], c.capacityLine) << c.output;
    }
}

TEST_F(EngineOutputParserTest, NoUsableResultShowsNumbers) {
    EXPECT_EQ(Parse("RESULTS\n 4.5,", "RESULTS", true, "single.txt"), kOutputNoResults);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "4.5,");
    EXPECT_EQ(Messages()[0].caption, "");
}

TEST_F(EngineOutputParserTest, OversizedAndBinaryOutput) {
    // Beyond the read limit: the number cut by the limit is dropped, the ones before it are kept.
    std::string output = "RESULTS\n ";
    while (output.size() < kMaxEngineOutputBytes + 100)
        output += "1.5,";
    output.replace(kMaxEngineOutputBytes - 2, 3, "222");
    EXPECT_EQ(Parse(output), kOutputOk);
    EXPECT_EQ(lines_.size(), (kMaxEngineOutputBytes - 9) / 4);

    std::string binary;
    for (size_t i = 0; i < 2'000'000; ++i)
        binary += static_cast<char>((i * 7919 + i / 3) % 255 + 1);
    (void)Parse(binary, "RESULTS");
    (void)Parse(binary, "\x10");
    (void)Parse("RESULTS\n " + binary, "RESULTS", false);
}

TEST(ResultLinesTest, LeavingFluidRule) {
    testutil::ArchiveFixture fx({});
    FieldTable fields;
    ResultFieldAccess access{fields, [&](int slot) { return fields.values.at(slot); }};
    const std::vector<double> numbers = {0, 0, 0, 2, 0, 1000};
    const struct {
        std::string circuit;
        std::string optionsName;
        std::string entering; // slot 0
        double expected;
        int beeps;
    } cases[] = {
        {"", "opts", "100", 10 + 1000.0 / (2 * 500), 0},
        {"41", "opts", "100", 11, 0},
        {"43", "opts", "100", 0, 0},
        {"41", "optsmetric", "100000", 10 + 1000 * 859.8 / (2 * 60), 0},
        {"41", "OPTSM", "100", 11, 0},
        {"41", "opts", "10.5", 10.5, 1}, // entering below the computed value: beep, entering value
    };
    for (const auto& c : cases) {
        fields.values = {{0, c.entering}, {2, "10 C"}, {3, c.circuit}};
        fx.platform.messages.beeps = 0;
        double value = -1;
        ASSERT_TRUE(LeavingFluidTemperature(numbers, access, c.optionsName, value));
        EXPECT_DOUBLE_EQ(value, c.expected) << c.circuit << ' ' << c.optionsName;
        EXPECT_EQ(fx.platform.messages.beeps, c.beeps);
    }
    fields.values.erase(2);
    double value = 0;
    EXPECT_FALSE(LeavingFluidTemperature(numbers, access, "opts", value));
    fields.values[2] = "1";
    EXPECT_FALSE(LeavingFluidTemperature({1, 2, 3}, access, "opts", value));
}

TEST(ResultLinesTest, RowsToLines) {
    testutil::ArchiveFixture fx({});
    FieldTable fields;
    fields.values = {{0, "50"}, {2, "10"}, {3, "41"}};
    ResultFieldAccess access{fields, [&](int slot) { return fields.values.at(slot); }};
    FormulaTable table;
    table.SetLines({"%s*10\r"});
    auto rows = [](std::vector<std::string> lines) {
        std::vector<ProgramOptionRow> out;
        for (auto& l : lines)
            out.push_back({SplitString(l, ',')});
        return out;
    };
    const struct {
        std::vector<double> numbers;
        std::vector<std::string> rows;
        int code;
        ResultLines expected;
    } cases[] = {
        {{1, 2}, {"A,u,-1,-1,2", "B,u,-1,-1,2"}, 0, {"", ""}},
        {{1}, {"A,u,-1,1,2"}, 0, {"", "A:|||1.00\tu", "", "", "", "", "", "", "", "", ""}},
        {{1, 2}, {"A,u,0,1,0", "B,u,5,0,-1"}, 0, {"B:|||2.000000\tu", "A:|||10\tu"}},
        {{1, 2}, {"A,u,-1,1,2", "B,u,-1,1,1"}, 0, {"", "B:|||2.0\tu"}}, // a later row replaces
        {{1, 2}, {"A,u", "B,u,-1,1,1"}, 0, {"", "B:|||2.0\tu"}},        // a short row shows nothing
        {{1, 2}, {"A,u,-1,99999999,2", "B,u,-1,1,1"}, 0, {"", "B:|||2.0\tu"}},
        {{1, 2},
         {"A,u,-1,-1,2", "D,v,-1,4,1,-1,a0*2,x"},
         0,
         {"", "", "", "", "D:|||100.0\tv", "", "", "", "", "", "", "", "", ""}},
        {{1, 2}, {"A,u,-1,-1,2", "D,v,-1,0,1,-1,a0*2,x"}, 0, {"D:|||2.0\tv", ""}}, // only the engine number
        {{1, 2, 3, 2, 5, 1000},
         {"A,u,-1,-1,2", "D,v,-1,1,1,-1,,LTF"},
         0,
         {"", "D:|||11.0\tv", "", "", "", ""}},
        {{1, 2}, {"A,u,-1,-1,2", "D,v,-1,1,1,-1,a0*2,LTF\r"}, 0, {"", "D:|||100.0\tv"}},
        {{1, 2}, {"A,u,-1,-1,2", "D,v,-1,1,1,-1,,LTF"}, 0, {"", "D\tUndefined\tv"}}, // too few numbers
    };
    for (const auto& c : cases) {
        std::vector<double> numbers = c.numbers;
        ResultLines lines;
        EXPECT_EQ(BuildResultLines(numbers, rows(c.rows), table, access, "opts", lines), c.code);
        EXPECT_EQ(lines, c.expected) << c.rows.back();
    }
}

} // namespace
