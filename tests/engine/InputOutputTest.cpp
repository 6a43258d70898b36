// The engine's files: reading the input deck, the output layout, special phrases, the program contract.
#include "EngineTestSupport.h"
#include "io/EngineApp.h"
#include "io/InputDeck.h"
#include "io/Report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

using namespace coilengine;
using namespace enginetest;

namespace {

struct AppCase {
    const char* name;
    Deck deck;
    const char* marker;
    size_t count;
    size_t capacityIndex;
};

// gtest prints the case by its name, not as raw bytes
void PrintTo(const AppCase& c, std::ostream* os) {
    *os << c.name;
}

const AppCase kApps[] = {
    {"DxEvaporator", dxDeck(), "RESULTS DXEVAP", 20, 0},
    {"Condenser", condenserDeck(), "RESULTS CONDENSER", 15, 0},
    {"ChilledWater", chilledWaterDeck(), "RESULTS CHILLEDWATER", 20, 5},
    {"HotWater", hotWaterDeck(), "RESULTS HOTWATER", 16, 5},
};

class OutputLayoutTest : public ::testing::TestWithParam<AppCase> {};

TEST_P(OutputLayoutTest, ResultsFollowTheMarkerAsTheProgramReadsThem) {
    const AppCase& c = GetParam();
    const std::string out = calculate(c.deck.text());
    ASSERT_EQ(resultsMarker(static_cast<Application>(std::atoi(c.deck.lines[0].c_str()))), c.marker);
    // every line ends with CR LF, the output ends with "@" and holds only one
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\n') {
            ASSERT_TRUE(i > 0 && out[i - 1] == '\r') << "bare line feed at " << i;
        }
    }
    EXPECT_EQ(out.find('@'), out.size() - 3);
    EXPECT_EQ(out.substr(out.size() - 3), "@\r\n");
    EXPECT_EQ(out.find("FIN"), std::string::npos);
    EXPECT_EQ(out.find("****"), std::string::npos);

    const ParsedOutput p = parseOutput(out, c.marker);
    ASSERT_TRUE(p.hasMarker);
    ASSERT_EQ(p.numbers.size(), c.count) << out;
    EXPECT_GT(p.numbers[c.capacityIndex], 1000.0); // capacity in BTU/h, first digit kept
    // the same numbers with LF line ends
    const std::string outLf = calculate(c.deck.text("\n"));
    EXPECT_EQ(parseOutput(outLf, c.marker).numbers, p.numbers);
}

INSTANTIATE_TEST_SUITE_P(Applications, OutputLayoutTest, ::testing::ValuesIn(kApps),
                         [](const auto& info) { return std::string(info.param.name); });

// The program derives a check of the leaving fluid temperature from result 3 (fluid flow, GPM) and
// result 5 (capacity, BTU/h) with the water figure of 500 BTU/h per GPM and F; for water it must agree
// with the engine's own leaving fluid temperature (result 4 of the chilled water coil, result 2 of the
// hot water coil) within 1 % of the temperature change (hot water, whose density times heat capacity is
// 2.6 % below that at 60 F, within 3 %).
struct LeavingFluidCase {
    const char* name;
    Deck deck;
    const char* marker;
    double enteringF, gpm; // as line 5 of the deck gives them
    size_t leavingIndex;
    double sign;      // the fluid warms (chilled water) or cools (hot water)
    double tolerance; // share of the temperature change
};

// gtest prints the case by its name, not as raw bytes
void PrintTo(const LeavingFluidCase& c, std::ostream* os) {
    *os << c.name;
}

const LeavingFluidCase kLeaving[] = {
    {"ChilledWater", chilledWaterDeck(), "RESULTS CHILLEDWATER", 45, 20, 4, 1.0, 0.01},
    {"ChilledWaterLowFlow", Deck(chilledWaterDeck()).set(5, 4, "6"), "RESULTS CHILLEDWATER", 45, 6, 4, 1.0,
     0.01},
    {"HotWater", hotWaterDeck(), "RESULTS HOTWATER", 180, 10, 2, -1.0, 0.03},
};

class LeavingFluidTest : public ::testing::TestWithParam<LeavingFluidCase> {};

TEST_P(LeavingFluidTest, FlowAndCapacitySitWhereTheLeavingFluidRuleReadsThem) {
    const LeavingFluidCase& c = GetParam();
    const ParsedOutput p = parseOutput(calculate(c.deck.text()), c.marker);
    ASSERT_TRUE(p.hasMarker);
    ASSERT_GT(p.numbers.size(), 5u);
    EXPECT_DOUBLE_EQ(p.numbers[3], c.gpm);
    const double change = p.numbers[c.leavingIndex] - c.enteringF;
    EXPECT_GT(change * c.sign, 0.0);
    EXPECT_NEAR(c.sign * p.numbers[5] / (p.numbers[3] * 500.0), change, c.tolerance * std::fabs(change));
}

INSTANTIATE_TEST_SUITE_P(WaterCoils, LeavingFluidTest, ::testing::ValuesIn(kLeaving),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputDeck, ReadsCodesGivenAsNames) {
    InputProblem problem;
    Deck d = dxDeck();
    d.set(5, 1, "R410A");
    const CoilInput byName = readInputDeck(d.text(), problem);
    ASSERT_EQ(problem.kind, InputProblem::Kind::None);
    EXPECT_EQ(byName.refrigerantCode, 5);
    Deck w = chilledWaterDeck();
    w.set(5, 1, "propylene glycol").set(5, 2, "30");
    EXPECT_EQ(readInputDeck(w.text(), problem).fluidCode, 42);
}

TEST(InputDeck, ConvertsBritishUnits) {
    InputProblem problem;
    const CoilInput in = readInputDeck(dxDeck().text(), problem);
    ASSERT_EQ(problem.kind, InputProblem::Kind::None);
    EXPECT_NEAR(in.geometry.dOut, 0.009525, 1e-9);
    EXPECT_NEAR(in.geometry.length, 1.0, 1e-4);
    EXPECT_NEAR(in.geometry.finPitch, 0.0254 / 12, 1e-9);
    EXPECT_NEAR(in.airVolumeFlow, 1.41584, 1e-4);
    EXPECT_NEAR(in.airDryBulb, 26.6667, 1e-3);
    EXPECT_NEAR(in.evaporatingTemp, 4.4444, 1e-3);
    EXPECT_NEAR(in.superheat, 5.5556, 1e-3);
    EXPECT_EQ(in.geometry.rows, 4);
    EXPECT_EQ(in.geometry.circuits, 6);
}

struct BadInput {
    const char* what;
    int line, pos;
    const char* value;
    const char* explanation;
    Deck (*deck)() = dxDeck; // the deck the value goes into
};

// gtest prints the case by its name, not as raw bytes
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.what;
}

const BadInput kBadInputs[] = {
    {"application", 1, 1, "7", "application"},
    {"mode", 1, 2, "5", "mode"},
    {"tube", 2, 1, "3", "Tube outside diameter"},
    {"circuits", 2, 8, "200", "Circuits"},
    {"fins", 3, 2, "60", "Fin density"},
    {"tubeType", 3, 6, "7", "Tube inner surface"},
    {"wetBulb", 4, 3, "90", "wet bulb"},
    {"refrigerant", 5, 1, "44", "Unknown refrigerant"},
    {"evaporating", 5, 2, "120", "Evaporating temperature"},
    {"superheatTooWarm", 5, 4, "50", "warmer than the evaporating temperature"},
    {"fouling", 6, 1, "0.5", "Fouling"},
    // not numbers, and numbers no coil can have: each refused with the value named
    {"nanCircuits", 2, 8, "nan", "value 8 (circuits) is not a finite number"},
    {"infAirFlow", 4, 1, "inf", "value 1 (air flow) is not a finite number"},
    {"nanFinType", 3, 1, "NaN", "(fin type) is not a finite number"},
    {"negativeInfSuperheat", 5, 4, "-INF", "(superheat) is not a finite number"},
    {"hugeRows", 2, 5, "1e300", "Rows"},
    {"hugeNegativeTubes", 2, 6, "-1e300", "Tubes in face"},
    {"hugeCircuits", 2, 8, "1e19", "Circuits"},
    {"hugeFinMaterial", 3, 4, "1e19", "Fin material"},
    {"negativeAirFlow", 4, 1, "-3000", "Air flow"},
    {"negativeLength", 2, 7, "-10", "Finned length"},
    {"negativeWall", 2, 2, "-0.01", "wall thickness"},
    {"belowTriplePoint", 5, 2, "-75", "triple point of R744",
     [] { return Deck(dxDeck()).set(5, 1, "10").set(5, 3, "60"); }},
    {"aboveCriticalPoint", 5, 2, "100", "critical point of R744",
     [] { return Deck(condenserDeck()).set(5, 1, "10").set(4, 2, "60").set(4, 3, "50"); }},
    {"negativeRefrigerantFlow", 5, 5, "-100", "Refrigerant flow", condenserDeck},
    {"negativeFluidFlow", 5, 4, "-5", "Fluid flow", chilledWaterDeck},
    {"nanGlycolShare", 5, 2, "nan", "(glycol concentration) is not a finite number", chilledWaterDeck},
    {"glycolWithoutGlycol", 5, 2, "0", "needs its glycol concentration",
     [] { return Deck(chilledWaterDeck()).set(5, 1, "41"); }},
    {"circuitArrangement", 2, 9, "2", "Circuit arrangement"},
    {"nanCircuitArrangement", 2, 9, "nan", "(circuit arrangement) is not a finite number"},
    {"negativeLouvrePitch", 3, 7, "-0.1", "Louvre pitch"},
    {"louvreAboveTheFinPitch", 3, 8, "0.1", "Louvre height"},
    {"louvreAboveItsPitch", 3, 8, "0.07", "below the louvre pitch",
     [] { return Deck(dxDeck()).set(3, 7, "0.06"); }},
    {"negativeEvaporatorFlow", 5, 5, "-100", "Refrigerant flow"},
    {"givenFlowAirColderThanTheRefrigerant", 4, 2, "39", "warmer than the evaporating temperature",
     [] { return Deck(dxDeck()).set(4, 3, "35").set(5, 5, "1000"); }},
    {"startAirWetterThanItsDryBulb", 7, 9, "70", "search start air",
     [] {
         Deck d = dxDeck();
         d.lines.push_back("0,0,0,0,0,0,0,60");
         return d;
     }},
    {"negativeStartFlow", 7, 6, "-100", "search start values",
     [] {
         Deck d = dxDeck();
         d.lines.push_back("0,0,0");
         return d;
     }},
};

class InputErrorTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(InputErrorTest, WritesFinAndTheExplanation) {
    const BadInput& b = GetParam();
    Deck d = b.deck();
    d.set(b.line, b.pos, b.value);
    const std::string out = calculate(d.text());
    EXPECT_NE(out.find("\r\nFIN\r\n"), std::string::npos) << out;
    const ParsedOutput p = parseOutput(out, "RESULTS");
    EXPECT_FALSE(p.hasMarker);
    ASSERT_TRUE(p.hasFin);
    EXPECT_NE(p.errorMessage.find(b.explanation), std::string::npos) << p.errorMessage;
    // the blank after the FIN line is what the program skips: the explanation keeps its first letter
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(p.errorMessage[0]))) << p.errorMessage;
}

INSTANTIATE_TEST_SUITE_P(Deck, InputErrorTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(InputErrors, ShortAndEmptyInputs) {
    for (const std::string text : {"", "1,0\r\n", "garbage"})
        EXPECT_NE(calculate(text).find("FIN"), std::string::npos);
}

TEST(SpecialPhrases, RifledTubesOnlyForThreeEighths) {
    Deck half = chilledWaterDeck();
    half.set(3, 6, "11");
    const std::string out = calculate(half.text());
    EXPECT_NE(out.find("THE RIFLED TUBING SPECIFIED"), std::string::npos);
    EXPECT_EQ(out.find("RESULTS"), std::string::npos);

    Deck threeEighths = dxDeck();
    threeEighths.set(3, 6, "12");
    EXPECT_TRUE(parseOutput(calculate(threeEighths.text()), "RESULTS DXEVAP").hasMarker);
}

TEST(SpecialPhrases, ImpossibleSubcooling) {
    Deck d = condenserDeck();
    d.set(5, 4, "30"); // condensing 115 F, air 95 F: 30 F of subcooling cannot be reached
    const std::string out = calculate(d.text());
    EXPECT_NE(out.find("Impossible subcooling"), std::string::npos) << out;
    EXPECT_EQ(out.find("RESULTS"), std::string::npos);
}

TEST(SpecialPhrases, UncondensedRefrigerantGivesStars) {
    Deck d = condenserDeck();
    d.set(5, 5, "2000"); // far more refrigerant than the coil can condense
    const std::string out = calculate(d.text());
    EXPECT_NE(out.find("****"), std::string::npos) << out;
    EXPECT_TRUE(parseOutput(out, "RESULTS CONDENSER").hasMarker);
}

TEST(SpecialPhrases, TwoPhaseEvaporatorOutletIsAResultWithItsQuality) {
    Deck d = dxDeck();
    d.set(5, 5, "4000"); // far more refrigerant than the air can evaporate
    const std::string out = calculate(d.text());
    const ParsedOutput p = parseOutput(out, "RESULTS DXEVAP");
    ASSERT_TRUE(p.hasMarker) << out;
    EXPECT_EQ(p.numbers.at(9), 0.0);          // superheat
    EXPECT_NEAR(p.numbers.at(4), 4000, 1e-3); // the flow as given
    EXPECT_NE(out.find("leaves the coil two-phase (quality 0."), std::string::npos) << out;
}

TEST(SpecialPhrases, CorrelationOutsideItsDataIsFlagged) {
    Deck d = dxDeck();
    d.set(2, 5, "8");   // eight rows: the air-side data end at six
    d.set(2, 3, "2.5"); // and a transverse pitch far beyond every fin correlation's data
    const std::string out = calculate(d.text());
    ASSERT_NE(out.find("POSSIBLE ERROR NEXT LINE"), std::string::npos);
    const ParsedOutput p = parseOutput(out, "RESULTS DXEVAP");
    ASSERT_EQ(p.numbers.size(), 20u);
    EXPECT_EQ(p.numbers[11], 8.0); // rows, read after the phrase is skipped
}

TEST(SpecialPhrases, ImpossibleDesignWritesNoMarkerAndNoFin) {
    Deck d = dxDeck();
    d.set(1, 2, "1");
    d.lines.push_back("5000000,0,60");
    const std::string out = calculate(d.text());
    EXPECT_EQ(out.find("RESULTS"), std::string::npos);
    EXPECT_EQ(out.find("FIN"), std::string::npos);
}

class WorkingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("coilengine-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    static std::string read(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_, old_;
};

TEST_F(WorkingFolder, RunsWithTheProgramsArgumentWords) {
    std::ofstream("D1.dat", std::ios::binary) << dxDeck().text();
    std::ostringstream out, err;
    EXPECT_EQ(runEngine({"D1.dat", ">", "mirt.txt"}, out, err), 0);
    EXPECT_TRUE(out.str().empty());
    const std::string result = read("mirt.txt");
    EXPECT_EQ(parseOutput(result, "RESULTS DXEVAP").numbers.size(), 20u);
    // nothing but the input and the output is left in the folder
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_))
        ++files;
    EXPECT_EQ(files, 2);
}

TEST_F(WorkingFolder, MissingInputIsAnInputError) {
    std::ostringstream out, err;
    EXPECT_EQ(runEngine({"D1.dat", ">", "mirt.txt"}, out, err), 0);
    const ParsedOutput p = parseOutput(read("mirt.txt"), "RESULTS DXEVAP");
    EXPECT_TRUE(p.hasFin);
    EXPECT_NE(p.errorMessage.find("D1.dat"), std::string::npos);
}

TEST_F(WorkingFolder, ReplacesAnEarlierOutput) {
    std::ofstream("mirt.txt", std::ios::binary) << "RESULTS DXEVAP\r\n 1,2,3@";
    std::ofstream("D1.dat", std::ios::binary) << hotWaterDeck().text();
    std::ostringstream out, err;
    runEngine({"D1.dat", ">", "mirt.txt"}, out, err);
    EXPECT_EQ(read("mirt.txt").find("RESULTS DXEVAP"), std::string::npos);
}

} // namespace
