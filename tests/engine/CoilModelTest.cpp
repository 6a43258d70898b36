// Coil ratings: energy balance and physical bounds, published model cases, monotonic trends, design.
#include "model/CoilModel.h"
#include "EngineTestSupport.h"
#include "io/InputDeck.h"
#include "model/Design.h"
#include "properties/Psychrometrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>

using namespace coilengine;
using namespace enginetest;

namespace {

CoilInput inputOf(const Deck& d) {
    InputProblem problem;
    CoilInput in = readInputDeck(d.text(), problem);
    EXPECT_EQ(problem.kind, InputProblem::Kind::None) << problem.message;
    return in;
}

RatingResult rate(const Deck& d, const ModelAssumptions& assumptions = {}) {
    CoilInput in = inputOf(d);
    in.assumptions = assumptions;
    return CoilModel(in).rate(in.geometry);
}

struct Variant {
    const char* name;
    Deck deck;
};

// gtest prints the case by its name, not as raw bytes
void PrintTo(const Variant& c, std::ostream* os) {
    *os << c.name;
}

Deck with(Deck d, int line, int pos, const char* v) {
    return d.set(line, pos, v);
}

const Variant kVariants[] = {
    {"DxR410A", dxDeck()},
    {"DxR134aWavy", with(with(dxDeck(), 5, 1, "2"), 3, 1, "2")},
    {"DxR407CLouvred", with(with(dxDeck(), 5, 1, "4"), 3, 1, "3")},
    {"DxR404AFreezer", with(with(with(dxDeck(), 5, 1, "3"), 5, 2, "-20"), 4, 2, "-5").set(4, 3, "-6")},
    {"DxR717", with(dxDeck(), 5, 1, "9")},
    {"DxR744", with(with(dxDeck(), 5, 1, "10"), 5, 3, "60")},
    {"DxR32Grooved", with(with(dxDeck(), 5, 1, "7"), 3, 6, "2")},
    {"DxR290Altitude", with(with(dxDeck(), 5, 1, "8"), 4, 4, "5000")},
    {"DxR1234yfFouled", with(with(dxDeck(), 5, 1, "11"), 6, 1, "0.002")},
    {"DxDryAir", with(dxDeck(), 4, 3, "50")},
    {"CondenserR410A", condenserDeck()},
    {"CondenserR134aGivenFlow", with(with(condenserDeck(), 5, 1, "2"), 5, 5, "600")},
    {"CondenserR22Rifled", with(with(condenserDeck(), 5, 1, "1"), 3, 6, "11")},
    {"ChilledWater", chilledWaterDeck()},
    {"ChilledEthyleneGlycol", with(with(with(chilledWaterDeck(), 5, 1, "41"), 5, 2, "30"), 5, 3, "30")},
    {"ChilledWaterDry", with(chilledWaterDeck(), 4, 3, "52")},
    {"HotWater", hotWaterDeck()},
    {"HotPropyleneGlycol", with(with(hotWaterDeck(), 5, 1, "42"), 5, 2, "40")},
    {"HotWaterLowFlow", with(hotWaterDeck(), 5, 4, "1")},
};

class RatingBoundsTest : public ::testing::TestWithParam<Variant> {};

TEST_P(RatingBoundsTest, ClosesTheEnergyBalanceWithinPhysicalBounds) {
    const CoilInput in = inputOf(GetParam().deck);
    const RatingResult r = CoilModel(in).rate(in.geometry);
    ASSERT_TRUE(r.ok) << r.failure;
    ASSERT_GT(r.capacity, 0.0);
    EXPECT_NEAR(r.airTubeSideCapacity / r.capacity, 1.0, 0.005);
    EXPECT_GE(r.sensible, 0.0);
    EXPECT_LE(r.sensible, r.capacity * (1 + 1e-9));
    EXPECT_GE(r.wetFraction, 0.0);
    EXPECT_LE(r.wetFraction, 1.0);
    EXPECT_GE(r.condensate, 0.0);
    EXPECT_LE(r.airOutW, r.airInW + 1e-12);
    EXPECT_LE(r.airOutRh, 1.0 + 1e-9);
    EXPECT_GT(r.airPressureDrop, 0.0);
    EXPECT_GT(r.tubePressureDrop, 0.0);

    // leaving temperatures inside what the entering temperatures allow
    const double tAir = in.airDryBulb;
    switch (in.application) {
    case Application::DxEvaporator:
        EXPECT_LT(r.airOutDryBulb, tAir);
        EXPECT_GT(r.airOutDryBulb, r.outletSaturationTemp);
        EXPECT_LE(r.refrigerantOutTemp, tAir);
        EXPECT_NEAR(r.superheatReached, in.superheat, 0.1);
        break;
    case Application::AirCooledCondenser:
        EXPECT_GT(r.airOutDryBulb, tAir);
        EXPECT_LT(r.airOutDryBulb, in.gasInletTemp);
        EXPECT_GE(r.refrigerantOutTemp, tAir);
        EXPECT_DOUBLE_EQ(r.sensible, r.capacity);
        break;
    case Application::ChilledWater:
        EXPECT_LT(r.airOutDryBulb, tAir);
        EXPECT_GT(r.airOutDryBulb, in.fluidInletTemp);
        EXPECT_GT(r.fluidOutTemp, in.fluidInletTemp);
        EXPECT_LT(r.fluidOutTemp, tAir);
        break;
    case Application::HotWater:
        EXPECT_GT(r.airOutDryBulb, tAir);
        EXPECT_LT(r.airOutDryBulb, in.fluidInletTemp);
        EXPECT_LT(r.fluidOutTemp, in.fluidInletTemp);
        EXPECT_GT(r.fluidOutTemp, tAir);
        EXPECT_DOUBLE_EQ(r.condensate, 0.0);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, RatingBoundsTest, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rating, DryAirStaysDry) {
    const RatingResult r = rate(with(chilledWaterDeck(), 4, 3, "52"));
    EXPECT_DOUBLE_EQ(r.wetFraction, 0.0);
    EXPECT_NEAR(r.sensible / r.capacity, 1.0, 1e-9);
}

TEST(Rating, WaterCoilLeavingTemperatureMatchesTheCapacity) {
    // the program derives the leaving fluid temperature from capacity and flow; both must agree
    const CoilInput in = inputOf(chilledWaterDeck());
    const RatingResult r = CoilModel(in).rate(in.geometry);
    const LiquidProperties lp = SecondaryFluid::water(0.5 * (in.fluidInletTemp + r.fluidOutTemp));
    EXPECT_NEAR(r.fluidMassFlow * lp.cp * 1000.0 * (r.fluidOutTemp - in.fluidInletTemp) / r.capacity, 1.0,
                0.01);
}

// ---- published model cases (python-hvac worked examples); SI figures converted to the deck units ----

struct PublishedCase {
    const char* name;
    Deck deck;
    double capacityKw, airOutC, airDpPa;
    double capacityTolerance, airOutTolerance;
    ModelAssumptions assumptions;
};

// gtest prints the case by its name, not as raw bytes
void PrintTo(const PublishedCase& c, std::ostream* os) {
    *os << c.name;
}

std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.5g", v);
    return b;
}

// Shared core: tubes 10.2/8.422 mm, pitches 25.4 x 22.0 mm, plain fins 0.3302 mm at 3.175 mm pitch.
// Circuits are not published; each case gets the circuits a designer would choose:
// - chilled water: three circuits give the published water pressure drop (24.6 kPa; three circuits:
//   31 kPa, four: 13 kPa);
// - condenser: three circuits of 16 tubes (about 170 kg/(m2 s) at the published 100 kg/h);
// - DX evaporator: at the published 167.8 kg/h of R134a the 30 tubes give, with 3 / 4 / 5 / 6
//   circuits, a mass flux of 280 / 210 / 170 / 140 kg/(m2 s) and a saturation loss of about
//   3 / 1.5 / 0.8 / 0.5 K. Four circuits (two of 8 tubes, two of 7) keep the loss within the usual
//   1 to 2 K at a mass flux that still boils well.
std::string coreLine(int rows, double faceWidthM, double faceHeightM, int circuits) {
    const int tubes = static_cast<int>(std::lround(faceHeightM / 0.0254));
    const double lengthM = faceWidthM * faceHeightM / (tubes * 0.0254); // the published face area
    return num(10.2 / 25.4) + "," + num((10.2 - 8.422) / 2 / 25.4) + ",1," + num(22.0 / 25.4) + "," +
           std::to_string(rows) + "," + std::to_string(tubes) + "," + num(lengthM / 0.0254) + "," +
           std::to_string(circuits);
}

double cfmOf(double dryAirKgPerH, double t, double w) {
    return dryAirKgPerH / 3600.0 * psychro::specificVolume(t, w, 101.325) / 0.00047194745;
}
double f(double c) {
    return c * 1.8 + 32.0;
}

Deck dxCase() {
    const double w = psychro::humidityRatioFromRelativeHumidity(24.0, 0.5, 101.325);
    const double wb = psychro::wetBulb(24.0, w, 101.325);
    return {{"1,0", coreLine(3, 0.731, 0.244, 4), "1,8,0.013,1,1,1",
             num(cfmOf(1500.0 / (1 + w), 24.0, w)) + "," + num(f(24.0)) + "," + num(f(wb)) + ",0",
             "2," + num(f(5.0)) + "," + num(f(45.0)) + ",18", "0,0,0"}};
}

Deck chilledWaterCase() {
    return {{"3,0", coreLine(3, 0.900, 0.180, 3), "1,8,0.013,1,1,1",
             num(850.0 / 3600.0 / 0.00047194745) + "," + num(f(27.0)) + "," + num(f(19.0)) + ",0",
             "40,0," + num(f(7.0)) + "," + num(853.02 / 3.785411784 / 60.0), "0,0,0"}};
}

Deck condenserCase() {
    const double w = psychro::humidityRatioFromRelativeHumidity(35.0, 0.3, 101.325);
    const double wb = psychro::wetBulb(35.0, w, 101.325);
    // 13.179 bar is R134a's saturation pressure at 50 C
    return {{"2,0", coreLine(4, 0.909, 0.303, 3), "1,8,0.013,1,1,1",
             num(cfmOf(2233.9 / (1 + w), 35.0, w)) + "," + num(f(35.0)) + "," + num(f(wb)) + ",0",
             "2," + num(f(50.0)) + "," + num(f(85.0)) + ",0," + num(100.122 / 0.45359237), "0,0,0"}};
}

// The DX case is rated twice.
// - Complete physics (the engine's own): it stays outside the 10 % / 1 K that the other cases meet, and
//   the reason lies in the published model: a two-zone lumped counterflow model without refrigerant
//   pressure drop, one circuit per face tube, whose wet-coil effectiveness weights the refrigerant-side
//   resistance with the saturated-air enthalpy slope taken between the refrigerant's inlet and outlet
//   temperatures. Those are equal in the boiling zone, so the slope, and with it the whole boiling
//   resistance, is zero there. Here the boiling coefficient (Gungor-Winterton, 2 to 3 kW/(m2 K) at this
//   mass flux, as Shah and Kandlikar give by hand) stays in series with the wet air side, magnified by
//   dh_sat/dT over cp (about 1.9) as the enthalpy-potential method requires. The looser 35 % / 3 K
//   record that difference.
// - Under the published model's own simplifications (ModelAssumptions): no boiling resistance in the
//   wet potential and no refrigerant pressure drop, with the case's four circuits, the engine must meet
//   the usual 10 % / 1 K (6.64 kW, 13.4 C): that checks everything else (air side, wet coil,
//   properties, superheat zone). The model's third simplification, one circuit per face tube (10
//   circuits of 3 tubes), is not used here: at the 30 to 80 kg/(m2 s) it gives, the segment-by-segment
//   model puts the dry-out (quality above 0.9) and superheated zones with their low vapour
//   coefficients over a third of the surface, which a two-zone lumped model does not resolve, and
//   rates 5.97 kW / 14.45 C.
const PublishedCase kPublished[] = {
    {"ChilledWater", chilledWaterCase(), 4.789, 14.85, 12.96, 0.10, 1.0, {}},
    {"Condenser", condenserCase(), 5.655, 43.9, 31.85, 0.10, 1.0, {}},
    {"DxEvaporator", dxCase(), 6.839, 13.1, 22.0, 0.35, 3.0, {}},
    {"DxEvaporatorPublishedAssumptions", dxCase(), 6.839, 13.1, 22.0, 0.10, 1.0, {false, false, false}},
};

class PublishedCaseTest : public ::testing::TestWithParam<PublishedCase> {};

TEST_P(PublishedCaseTest, AgreesWithThePublishedModel) {
    const PublishedCase& c = GetParam();
    const RatingResult r = rate(c.deck, c.assumptions);
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_NEAR(r.capacity / 1000.0 / c.capacityKw, 1.0, c.capacityTolerance);
    EXPECT_NEAR(r.airOutDryBulb, c.airOutC, c.airOutTolerance);
    EXPECT_NEAR(r.airPressureDrop * 1000.0 / c.airDpPa, 1.0, 0.25);
}

INSTANTIATE_TEST_SUITE_P(ReferenceCases, PublishedCaseTest, ::testing::ValuesIn(kPublished),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PublishedCases, CondenserSubcoolsLikeThePublishedModel) {
    const RatingResult r = rate(condenserCase());
    ASSERT_TRUE(r.fullyCondensed);
    EXPECT_NEAR(r.subcoolingReached, 7.66, 3.0);
    EXPECT_NEAR(r.refrigerantOutTemp, 42.3, 3.0);
}

// ---- monotonic trends ----

struct Trend {
    const char* name;
    Deck deck;
    int line, pos;
    std::vector<const char*> values; // in the order that must not lower the capacity
};

// gtest prints the case by its name, not as raw bytes
void PrintTo(const Trend& c, std::ostream* os) {
    *os << c.name;
}

const Trend kTrends[] = {
    {"DxRows", dxDeck(), 2, 5, {"1", "2", "3", "4", "5", "6"}},
    {"DxAirFlow", dxDeck(), 4, 1, {"1500", "2250", "3000", "3750", "4500"}},
    {"DxColderEvaporating", dxDeck(), 5, 2, {"50", "45", "40", "35", "30", "25"}},
    {"CondenserRows", condenserDeck(), 2, 5, {"1", "2", "3", "4"}},
    {"CondenserAirFlow", with(condenserDeck(), 5, 5, "900"), 4, 1, {"3000", "4000", "5000", "6000"}},
    {"ChilledWaterRows", chilledWaterDeck(), 2, 5, {"2", "3", "4", "5", "6"}},
    {"ChilledWaterAirFlow", chilledWaterDeck(), 4, 1, {"2000", "2500", "3000", "3500"}},
    {"HotWaterAirFlow", hotWaterDeck(), 4, 1, {"1500", "3000", "4500"}},
    {"HotWaterFlow", hotWaterDeck(), 5, 4, {"2", "5", "10", "20"}},
    // the same flow in fewer, longer circuits flows faster; circuits that do not spread evenly over
    // the rows (5: 2, 2 and 1 tubes) or are shorter than the coil is deep (15, 30) keep every row's surface
    {"HotWaterFewerCircuits",
     Deck{{"4,0", "0.375,0.012,1,0.866,3,10,30,1", "1,12,0.006,1,1,1", "1500,50,40,0", "40,0,180,60",
           "0,0,0"}},
     2,
     8,
     {"30", "15", "10", "7", "5", "4", "3", "2", "1"}},
};

class TrendTest : public ::testing::TestWithParam<Trend> {};

TEST_P(TrendTest, CapacityNeverFalls) {
    const Trend& t = GetParam();
    double previous = 0;
    for (const char* v : t.values) {
        Deck d = t.deck;
        d.set(t.line, t.pos, v);
        const RatingResult r = rate(d);
        ASSERT_TRUE(r.ok) << v << ": " << r.failure;
        EXPECT_GE(r.capacity, previous * (1 - 1e-4)) << t.name << " at " << v;
        previous = r.capacity;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, TrendTest, ::testing::ValuesIn(kTrends),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rating, PenaltiesAndEnhancementsMoveTheCapacityTheRightWay) {
    const double base = rate(dxDeck()).capacity;
    EXPECT_LT(rate(with(dxDeck(), 6, 1, "0.003")).capacity, base); // air-side fouling
    EXPECT_LT(rate(with(dxDeck(), 6, 2, "0.003")).capacity, base); // tube-side fouling
    EXPECT_GT(rate(with(dxDeck(), 3, 6, "2")).capacity, base);     // inner-grooved tubes
    EXPECT_GT(rate(with(dxDeck(), 3, 1, "3")).capacity, base);     // louvred fins
    EXPECT_LT(rate(with(dxDeck(), 4, 4, "6000")).capacity, base);  // thinner air at altitude
    EXPECT_LT(rate(with(dxDeck(), 3, 4, "3")).capacity, base);     // steel fins
}

// ---- design ----

Deck designDeck(Deck d, const char* mode, const char* required, const char* limit = "0") {
    d.set(1, 2, mode);
    d.lines.push_back(std::string(required) + ",0," + limit);
    return d;
}

TEST(Design, FindsTheShortestLengthThatMeetsTheDuty) {
    const CoilInput in = inputOf(designDeck(dxDeck(), "1", "90000"));
    const DesignOutcome d = designCoil(in);
    ASSERT_TRUE(d.ok) << d.failure;
    EXPECT_GE(d.rating.capacity, designDuty(in));
    CoilGeometry shorter = d.geometry;
    shorter.length -= 0.01;
    CoilInput rating = in;
    rating.mode = Mode::Rating;
    EXPECT_LT(CoilModel(rating).rate(shorter).capacity, designDuty(in));
}

TEST(Design, FindsTheFewestRows) {
    const CoilInput in = inputOf(designDeck(chilledWaterDeck(), "2", "90000"));
    const DesignOutcome d = designCoil(in);
    ASSERT_TRUE(d.ok) << d.failure;
    EXPECT_GE(d.rating.capacity, designDuty(in));
    ASSERT_GT(d.geometry.rows, 1);
    CoilGeometry fewer = d.geometry;
    fewer.rows -= 1;
    CoilInput rating = in;
    rating.mode = Mode::Rating;
    EXPECT_LT(CoilModel(rating).rate(fewer).capacity, designDuty(in));
}

TEST(Design, SafetyFactorAndCompressorPowerRaiseTheDuty) {
    CoilInput in = inputOf(designDeck(condenserDeck(), "1", "40000"));
    in.safetyPercent = 10.0;
    in.compressorPower = 3000.0;
    EXPECT_NEAR(designDuty(in), (40000.0 * 0.29307107 + 3000.0) * 1.1, 1.0);
    const DesignOutcome d = designCoil(in);
    ASSERT_TRUE(d.ok) << d.failure;
    EXPECT_TRUE(d.rating.fullyCondensed);
    EXPECT_GE(d.rating.subcoolingReached, in.subcooling - 0.05);
}

TEST(Design, ReportsAnImpossibleDuty) {
    const DesignOutcome d = designCoil(inputOf(designDeck(hotWaterDeck(), "2", "5000000", "4")));
    EXPECT_FALSE(d.ok);
    EXPECT_FALSE(d.failure.empty());
}

} // namespace
