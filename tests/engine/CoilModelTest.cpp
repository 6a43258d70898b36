// Coil ratings: energy balance and physical bounds, published model cases, monotonic trends, design.
#include "model/CoilModel.h"
#include "EngineTestSupport.h"
#include "correlations/TubeSide.h"
#include "io/EngineApp.h"
#include "io/InputDeck.h"
#include "model/Design.h"
#include "properties/Psychrometrics.h"
#include "properties/Refrigerant.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
        EXPECT_NEAR(r.sensible, r.capacity, 1e-9 * r.capacity); // a dry coil; sums in another order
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

// Every refrigerant of the mixture model and R1234ze(E), in both refrigerant coils.
std::vector<Variant> newRefrigerantVariants() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int code = 12; code <= 18; ++code) {
            std::string name = Refrigerant::nameOfCode(code);
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c)))
                    c = '_';
            n.push_back("Dx" + name);
            n.push_back("Condenser" + name);
        }
        return n;
    }();
    std::vector<Variant> v;
    for (int code = 12; code <= 18; ++code) {
        const std::string c = std::to_string(code);
        v.push_back({names[2 * (code - 12)].c_str(), with(dxDeck(), 5, 1, c.c_str())});
        // condensing at 125 F: R454C's bubble point lies 13 F below its dew point, and its liquid
        // must still be subcooled 10 F above the 95 F air
        v.push_back(
            {names[2 * (code - 12) + 1].c_str(), with(with(condenserDeck(), 5, 1, c.c_str()), 5, 2, "125")});
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(NewRefrigerants, RatingBoundsTest, ::testing::ValuesIn(newRefrigerantVariants()),
                         [](const auto& info) { return std::string(info.param.name); });

// Along the evaporator the refrigerant warms with the glide: without pressure drop a pure fluid
// keeps its temperature from the inlet to the dew point, a zeotropic blend rises by the part of its
// glide left at the inlet quality.
TEST(Rating, EvaporatingBlendWarmsAlongTheGlide) {
    struct Case {
        const char* code;
        double minRise, maxRise; // K, inlet to outlet saturation
    };
    // R448A and R449A glide by 4 to 7 K at 4 C; about a quarter of it is gone in the valve's flash
    for (const Case& c : {Case{"2", -0.01, 0.01}, Case{"7", -0.01, 0.01}, Case{"16", 2.5, 6.0},
                          Case{"17", 2.5, 6.0}, Case{"13", 2.5, 7.0}, Case{"4", 2.5, 7.0}}) {
        SCOPED_TRACE(Refrigerant::nameOfCode(std::atoi(c.code)));
        ModelAssumptions noPressureDrop;
        noPressureDrop.refrigerantPressureDrop = false;
        const RatingResult r = rate(with(dxDeck(), 5, 1, c.code), noPressureDrop);
        ASSERT_TRUE(r.ok) << r.failure;
        const double rise = r.outletSaturationTemp - r.inletSaturationTemp;
        EXPECT_GE(rise, c.minRise);
        EXPECT_LE(rise, c.maxRise);
        EXPECT_NEAR(r.outletSaturationTemp, (40.0 - 32.0) / 1.8, 0.01) << "the dew point at the outlet";
    }
}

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

// The published models are lumped: each tube's fin ends halfway to its neighbours, so no heat passes
// from tube to tube through the fins. The cases below are rated without that conduction too (it is held
// against measured coils in MeasuredCoilsTest); with it, the thick (0.33 mm) fins tie the tubes closely:
// the chilled water coil rates 4.30 kW (2 % less: the fins carry heat between the rows against the
// counterflow), the DX coil at its set superheat 3.59 kW (its superheated tubes sit beside boiling ones).
// The DX case is rated twice.
// - The engine's own physics otherwise: it stays outside the 10 % / 1 K that the other cases meet, and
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
constexpr ModelAssumptions kLumpedFins{true, true, false, false};
const PublishedCase kPublished[] = {
    {"ChilledWater", chilledWaterCase(), 4.789, 14.85, 12.96, 0.10, 1.0, kLumpedFins},
    {"Condenser", condenserCase(), 5.655, 43.9, 31.85, 0.10, 1.0, kLumpedFins},
    {"DxEvaporator", dxCase(), 6.839, 13.1, 22.0, 0.35, 3.0, kLumpedFins},
    {"DxEvaporatorPublishedAssumptions",
     dxCase(),
     6.839,
     13.1,
     22.0,
     0.10,
     1.0,
     {false, false, false, false}},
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

const Deck kDxR454B = with(dxDeck(), 5, 1, "12");
const Deck kCondenserR454B = with(condenserDeck(), 5, 1, "12");

const Trend kTrends[] = {
    {"DxRows", dxDeck(), 2, 5, {"1", "2", "3", "4", "5", "6"}},
    {"DxRowsR454B", kDxR454B, 2, 5, {"1", "2", "3", "4", "5", "6"}},
    {"DxAirFlowR454B", kDxR454B, 4, 1, {"1500", "2250", "3000", "3750", "4500"}},
    {"DxColderEvaporatingR454B", kDxR454B, 5, 2, {"50", "45", "40", "35", "30", "25"}},
    {"CondenserRowsR454B", kCondenserR454B, 2, 5, {"1", "2", "3", "4"}},
    {"CondenserAirFlowR454B", with(kCondenserR454B, 5, 5, "900"), 4, 1, {"3000", "4000", "5000", "6000"}},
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

// ---- smooth trends: fine sweeps that must move one way without steps ----

struct Sweep {
    const char* name;
    Deck deck;
    int line, pos;
    double from, to, step;
    int direction;    // +1: the capacity rises along the sweep, -1: it falls
    double maxChange; // largest share the capacity may change over the whole sweep (0: any)
    // The swept value is the circuit count: with it the circuit's tube count changes, and with that
    // which of its tubes are neighbours in the face (two of a circuit's tubes beside each other in a
    // row, or one alone), which the fins' conduction between tubes follows in steps of its own. The
    // sweep is checked for steps without that conduction.
    bool circuitCount = false;
};

// gtest prints the case by its name, not as raw bytes
void PrintTo(const Sweep& c, std::ostream* os) {
    *os << c.name;
}

const Deck kDefaultCondenser{{"2,0", "0.375,0.014,1,0.866,3,30,72,10", "2,12,0.0045,1,1,1", "6000,95,75,0",
                              "5,120,170,10,0", "0,0,0"}};
const Deck kDefaultChilledWater{
    {"3,0", "0.5,0.016,1.25,1.083,4,24,60,12", "2,10,0.006,1,1,1", "4000,80,67,0", "40,0,45,24", "0,0,0"}};

const Sweep kSweeps[] = {
    // more circuits: lower mass flux, weaker condensation and subcooling; the capacity falls modestly
    {"CondenserCircuits", kDefaultCondenser, 2, 8, 6, 30, 2, -1, 0.30, true},
    {"CondenserGivenFlowCircuits", with(kDefaultCondenser, 5, 5, "1200"), 2, 8, 6, 30, 4, -1, 0.30, true},
    {"CondenserCircuitsR454B", with(kDefaultCondenser, 5, 1, "12"), 2, 8, 6, 30, 2, -1, 0.30, true},
    // through the laminar, transition and turbulent water flows
    {"ChilledWaterFlow", kDefaultChilledWater, 5, 4, 2, 40, 1, +1, 0},
    {"HotWaterFlow", hotWaterDeck(), 5, 4, 0.5, 12, 0.5, +1, 0},
    {"GlycolShare", with(with(kDefaultChilledWater, 5, 1, "41"), 5, 4, "6"), 5, 2, 10, 60, 2, -1, 0},
    {"PropyleneGlycolShare", with(with(hotWaterDeck(), 5, 1, "42"), 5, 4, "4"), 5, 2, 10, 60, 2, -1, 0},
    // a one-row evaporator whose surface crosses the dew point along a segment as the flow rises
    {"EvaporatorFlowAcrossTheWetEdge", with(with(with(dxDeck(), 2, 5, "1"), 2, 7, "31.3"), 5, 5, "1"), 5, 5,
     412, 422, 0.5, +1, 0},
};

class SweepTest : public ::testing::TestWithParam<Sweep> {};

TEST_P(SweepTest, CapacityMovesOneWayWithoutSteps) {
    const Sweep& sw = GetParam();
    std::vector<double> q, even; // even: the ratings checked for steps
    for (double v = sw.from; v <= sw.to + 1e-9; v += sw.step) {
        Deck d = sw.deck;
        d.set(sw.line, sw.pos, num(v));
        const RatingResult r = rate(d);
        ASSERT_TRUE(r.ok) << sw.name << " at " << v << ": " << r.failure;
        q.push_back(r.capacity);
        if (sw.circuitCount) {
            const RatingResult lumped = rate(d, kLumpedFins);
            ASSERT_TRUE(lumped.ok) << sw.name << " at " << v << ": " << lumped.failure;
            even.push_back(lumped.capacity);
        }
    }
    if (!sw.circuitCount)
        even = q;
    double largest = 0;
    for (size_t i = 1; i < q.size(); ++i) {
        EXPECT_GT(sw.direction * (q[i] - q[i - 1]), -1e-4 * q[i]) << sw.name << " step " << i;
        largest = std::max(largest, std::fabs(q[i] - q[i - 1]));
    }
    // no step: the sweeps are even, and the physics bends gently; a step sticks out of its neighbours
    for (size_t i = 2; i < even.size(); ++i) {
        const double d1 = std::fabs(even[i - 1] - even[i - 2]), d2 = std::fabs(even[i] - even[i - 1]);
        EXPECT_LT(d2, 2.5 * d1 + 1e-3 * even[i]) << sw.name << " jumps at step " << i;
    }
    if (sw.maxChange > 0) {
        EXPECT_LT(std::fabs(q.back() - q.front()) / q.front(), sw.maxChange) << sw.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, SweepTest, ::testing::ValuesIn(kSweeps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rating, WaterLeavesColderAsItsFlowRises) {
    double previous = -1e9;
    for (const char* gpm : {"3", "4", "5", "6", "8", "12", "24"}) {
        const RatingResult r = rate(with(kDefaultChilledWater, 5, 4, gpm));
        ASSERT_TRUE(r.ok) << r.failure;
        if (previous > -1e8) {
            EXPECT_LT(r.fluidOutTemp, previous) << gpm;
        }
        previous = r.fluidOutTemp;
    }
}

TEST(NewInputs, DecksWithoutThemRateAsTheirDefaults) {
    // circuit arrangement 0, louvres 0 (typical) and an evaporator flow of 0 are what a deck without
    // those values means
    const Deck louvred = with(dxDeck(), 3, 1, "3");
    const Deck condenser = condenserDeck();
    struct Case {
        const char* name;
        Deck without, with;
    };
    const Case cases[] = {
        {"arrangement", dxDeck(), with(dxDeck(), 2, 9, "0")},
        {"louvres", louvred, with(with(louvred, 3, 7, "0"), 3, 8, "0")},
        {"evaporatorFlow", dxDeck(), with(dxDeck(), 5, 5, "0")},
        {"condenserArrangement", condenser, with(condenser, 2, 9, "0")},
    };
    for (const Case& c : cases) {
        const RatingResult a = rate(c.without), b = rate(c.with);
        ASSERT_TRUE(a.ok && b.ok) << c.name;
        EXPECT_EQ(a.capacity, b.capacity) << c.name;
        EXPECT_EQ(a.refrigerantFlow, b.refrigerantFlow) << c.name;
    }
}

TEST(NewInputs, EvaporatorAtAGivenFlowReachesTheSuperheatThatGaveIt) {
    // rated at the flow the superheat search found, the coil reaches that superheat again; a little
    // more flow leaves less superheat
    const RatingResult bySuperheat = rate(dxDeck());
    ASSERT_TRUE(bySuperheat.ok) << bySuperheat.failure;
    const double lbPerHour = bySuperheat.refrigerantFlow / 0.45359237 * 3600.0;
    const RatingResult byFlow = rate(with(dxDeck(), 5, 5, num(lbPerHour).c_str()));
    ASSERT_TRUE(byFlow.ok) << byFlow.failure;
    EXPECT_NEAR(byFlow.superheatReached, bySuperheat.superheatReached, 0.1);
    EXPECT_NEAR(byFlow.capacity, bySuperheat.capacity, 0.002 * bySuperheat.capacity);
    const RatingResult more = rate(with(dxDeck(), 5, 5, num(lbPerHour * 1.05).c_str()));
    ASSERT_TRUE(more.ok) << more.failure;
    EXPECT_LT(more.superheatReached, byFlow.superheatReached - 0.5);
    EXPECT_EQ(more.outletQuality, 1.0);
}

TEST(NewInputs, ParallelCrossCircuitsExchangeLessThanCounterCross) {
    // the same coil and flows: counter-cross has the larger mean temperature difference
    const Deck decks[] = {with(condenserDeck(), 5, 5, "700"), with(dxDeck(), 5, 5, "1400"),
                          chilledWaterDeck(), hotWaterDeck()};
    for (const Deck& d : decks) {
        const RatingResult counter = rate(d), parallel = rate(with(d, 2, 9, "1"));
        ASSERT_TRUE(counter.ok && parallel.ok) << d.lines[0] << parallel.failure;
        EXPECT_LT(parallel.capacity, counter.capacity) << d.lines[0];
        EXPECT_NEAR(parallel.capacity, parallel.airTubeSideCapacity, 0.005 * parallel.capacity);
    }
}

TEST(NewInputs, LouvreGeometryMovesTheAirSide) {
    // the typical louvres are the ones given explicitly; taller louvres transfer more heat and lose
    // more pressure
    const Deck louvred = with(condenserDeck(), 3, 1, "3"); // 14 fins per inch: 0.0714 in fin pitch
    CoilGeometry g = inputOf(louvred).geometry;
    g.update();
    const std::string pitch = num(g.louvrePitchOrDefault() / 0.0254),
                      height = num(g.louvreHeightOrDefault() / 0.0254);
    const RatingResult typical = rate(louvred);
    const RatingResult explicitGiven = rate(with(with(louvred, 3, 7, pitch.c_str()), 3, 8, height.c_str()));
    ASSERT_TRUE(typical.ok && explicitGiven.ok);
    EXPECT_NEAR(explicitGiven.capacity, typical.capacity, 1e-4 * typical.capacity);
    const RatingResult taller = rate(with(with(louvred, 3, 7, pitch.c_str()), 3, 8, "0.06"));
    ASSERT_TRUE(taller.ok) << taller.failure;
    EXPECT_GT(taller.airSideH, typical.airSideH);
    EXPECT_GT(taller.airPressureDrop, typical.airPressureDrop);
}

TEST(Rating, EnhancedFinsNeverRateBelowPlainFins) {
    for (const Deck& base : {dxDeck(), kDefaultChilledWater, hotWaterDeck(), condenserDeck()}) {
        const double plain = rate(with(base, 3, 1, "1")).capacity;
        EXPECT_GE(rate(with(base, 3, 1, "2")).capacity, plain * (1 - 1e-6)) << base.lines[1];
        EXPECT_GE(rate(with(base, 3, 1, "3")).capacity, plain * (1 - 1e-6)) << base.lines[1];
    }
}

TEST(Rating, FinnedLengthScanHasNoIsolatedFailure) {
    // 0.1 in steps over a coil a design would search: every length rates, and more length never
    // gives less capacity; R410A and R454B
    for (const char* refrigerant : {"5", "12"}) {
        const Deck dx{{"1,0", "0.375,0.014,1,0.866,4,24,30,8", "2,12,0.0045,1,1,1", "3000,80,67,0",
                       std::string(refrigerant) + ",40,100,10", "0,0,0"}};
        double previous = 0;
        for (int tenth = 240; tenth <= 330; ++tenth) {
            const RatingResult r = rate(with(dx, 2, 7, num(tenth / 10.0).c_str()));
            ASSERT_TRUE(r.ok) << refrigerant << ", " << tenth / 10.0 << " in: " << r.failure;
            EXPECT_GT(r.capacity, previous) << refrigerant << ", " << tenth / 10.0 << " in";
            previous = r.capacity;
        }
    }
}

/// Value pos (1-based) of line (1-based) of a deck, as a number.
double valueOf(const Deck& d, int line, int pos) {
    std::string l = d.lines[line - 1];
    for (int i = 1; i < pos; ++i)
        l = l.substr(l.find(',') + 1);
    return std::atof(l.c_str());
}

TEST(Rating, FineScansRateEveryStep) {
    // Finned length (0.1 in), air flow (0.5 %) and refrigerant or fluid flow (0.5 %) each stepped
    // around coils of 1, 2, 4 and 8 rows for every application: every step rates. Circuits grow with
    // the rows (three a row), so that a circuit stays 5 to 8 tubes long, as a designer would circuit
    // them.
    struct Application {
        const char* name;
        Deck deck;
        int flowPos; // line 5 value that holds the flow (0: none, the coil finds it)
    };
    const Application apps[] = {
        {"DxSuperheat", dxDeck(), 0},
        {"DxGivenFlow", with(dxDeck(), 5, 5, "1200"), 5},
        {"CondenserGivenFlow", with(condenserDeck(), 5, 5, "700"), 5},
        {"CondenserSubcooling", condenserDeck(), 0},
        {"ChilledWater", chilledWaterDeck(), 4},
        {"HotWater", hotWaterDeck(), 4},
    };
    struct Scan {
        int line, pos;
        double share; // of the deck's value per step; 0: 0.1 in
    };
    for (const Application& app : apps)
        for (const int rows : {1, 2, 4, 8}) {
            const Deck base = with(with(app.deck, 2, 5, std::to_string(rows).c_str()), 2, 8,
                                   std::to_string(std::max(2, rows * 3)).c_str());
            std::vector<Scan> scans = {{2, 7, 0}, {4, 1, 0.005}};
            if (app.flowPos)
                scans.push_back({5, app.flowPos, 0.005});
            for (const Scan& sc : scans) {
                const double start = valueOf(base, sc.line, sc.pos);
                for (int i = 0; i < 6; ++i) {
                    const double v = start + i * (sc.share > 0 ? sc.share * start : 0.1);
                    const RatingResult r = rate(with(base, sc.line, sc.pos, num(v).c_str()));
                    EXPECT_TRUE(r.ok) << app.name << ", " << rows << " rows, line " << sc.line << " value "
                                      << sc.pos << " = " << v << ": " << r.failure;
                }
            }
        }
}

TEST(TubeSide, SinglePhaseNusseltIsContinuousAndRisesWithReynolds) {
    for (const double pr : {0.8, 3.0, 7.0, 60.0})
        for (const double dOverL : {0.0, 0.01, 0.05}) {
            double previous = 0;
            for (double re = 100; re < 3e4; re *= 1.01) {
                const double nu = tubeside::nusseltSinglePhase(re, pr, dOverL);
                EXPECT_GE(nu, previous) << "Re " << re << " Pr " << pr;
                previous = nu;
            }
            // the laminar, transition and turbulent forms join where they meet
            for (const double edge : {2300.0, 1e4})
                EXPECT_NEAR(tubeside::nusseltSinglePhase(edge * (1 - 1e-9), pr, dOverL) /
                                tubeside::nusseltSinglePhase(edge * (1 + 1e-9), pr, dOverL),
                            1.0, 1e-6)
                    << edge << " Pr " << pr;
        }
    // the developing laminar flow approaches 3.66 in a long tube, and is higher in a short one
    EXPECT_NEAR(tubeside::nusseltSinglePhase(500, 7, 0.0), 3.66, 0.05);
    EXPECT_GT(tubeside::nusseltSinglePhase(1500, 7, 0.01), 2.0 * 3.66);
}

TEST(TubeSide, CondensationJoinsItsRegimesWithoutStep) {
    // R410A-like condensing at about 45 C in a 9 mm tube: the gravity-driven regime at low mass
    // flux meets the annular regime where J_G reaches its transition value
    tubeside::TwoPhaseInput in;
    in.d = 0.009;
    in.rhoL = 950, in.rhoV = 120, in.muL = 1.0e-4, in.muV = 1.6e-5, in.kL = 0.085, in.cpL = 1900;
    in.hfg = 160e3, in.x = 0.5;
    double previous = 0;
    bool sawBoth[2] = {false, false};
    for (double g = 20; g < 800; g *= 1.02) {
        in.g = g;
        const auto reg = tubeside::condensationRegime(in);
        sawBoth[reg.jG >= reg.jGTransition] = true;
        const double h = tubeside::condensationCoefficient(in, 3.0);
        EXPECT_GT(h, previous) << "G " << g;
        EXPECT_LT(h, previous * 1.06 + (previous == 0 ? 1e9 : 0)) << "G " << g;
        previous = h;
    }
    EXPECT_TRUE(sawBoth[0] && sawBoth[1]);
    // in the gravity-driven regime a larger wall subcooling thins the film's coefficient
    in.g = 50;
    EXPECT_GT(tubeside::condensationCoefficient(in, 1.0), tubeside::condensationCoefficient(in, 8.0));
}

// ---- failures and warnings through the output ----

struct Reported {
    const char* name;
    Deck deck;
    bool result;      // a results marker is written
    const char* text; // the output holds it
};

// gtest prints the case by its name, not as raw bytes
void PrintTo(const Reported& c, std::ostream* os) {
    *os << c.name;
}

const Reported kReported[] = {
    {"FlowBeyondWhatTheCircuitsCarry", with(kDefaultCondenser, 5, 5, "50000"), false, "pressure drop"},
    {"AbsurdFlow", with(kDefaultCondenser, 5, 5, "1e6"), false, "pressure drop"},
    {"FrostOnAColdCoil", with(with(with(dxDeck(), 5, 2, "20"), 5, 1, "2"), 4, 2, "50").set(4, 3, "45"), true,
     "Warning: frost: the fin surface falls to"},
    {"SlowWater", with(kDefaultChilledWater, 5, 4, "5"), true,
     "fluid velocity 0.78 ft/s in the tubes is below"},
    {"FastWater", with(kDefaultChilledWater, 5, 4, "80"), true, "is above 8 ft/s"},
    {"ThinRefrigerantFlow", with(kDefaultCondenser, 2, 8, "60"), true, "refrigerant mass flux"},
    {"WavyFinsOutsideTheirData", kDefaultChilledWater, true, "plain-fin figures of the same geometry"},
};

class ReportedTest : public ::testing::TestWithParam<Reported> {};

TEST_P(ReportedTest, SaysWhatHappened) {
    const Reported& c = GetParam();
    const std::string out = calculate(c.deck.text());
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    const ParsedOutput p = parseOutput(out, "RESULTS");
    EXPECT_EQ(p.hasMarker, c.result) << out;
    if (!c.result) { // the reason reaches the user
        EXPECT_TRUE(p.hasFin) << out;
    }
    EXPECT_EQ(out.find("POSSIBLE ERROR"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Output, ReportedTest, ::testing::ValuesIn(kReported),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rating, DefaultChilledWaterCarriesNoPossibleError) {
    const std::string out = calculate(kDefaultChilledWater.text());
    EXPECT_EQ(out.find("POSSIBLE ERROR"), std::string::npos) << out;
    EXPECT_TRUE(parseOutput(out, "RESULTS CHILLEDWATER").hasMarker);
}

// ---- design ----

Deck designDeck(Deck d, const char* mode, const char* required, const char* limit = "0") {
    d.set(1, 2, mode);
    d.lines.push_back(std::string(required) + ",0," + limit);
    return d;
}

TEST(Design, FindsTheShortestLengthThatMeetsTheDuty) {
    // the condensers with blends: the liquid is subcooled below the bubble point, so the coil that
    // reaches the subcooling rejects the duty even with a glide
    struct Case {
        const char* name;
        Deck deck;
        double tolerance; // share of the duty a condenser may miss (it is sized on its subcooling)
    };
    const Case cases[] = {
        {"DxR410A", designDeck(dxDeck(), "1", "90000"), 0},
        {"DxR448A", designDeck(with(dxDeck(), 5, 1, "16"), "1", "90000"), 0},
        {"CondenserR448A", designDeck(with(with(condenserDeck(), 5, 1, "16"), 5, 2, "125"), "1", "40000"),
         0.01},
        {"CondenserR454B", designDeck(with(condenserDeck(), 5, 1, "12"), "1", "40000"), 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CoilInput in = inputOf(c.deck);
        const DesignOutcome d = designCoil(in);
        ASSERT_TRUE(d.ok) << d.failure;
        EXPECT_GE(d.rating.capacity, designDuty(in) * (1 - c.tolerance));
        // a tenth of an inch shorter falls short of the duty
        CoilGeometry shorter = d.geometry;
        shorter.length -= 0.00254;
        CoilInput rating = in;
        rating.mode = Mode::Rating;
        if (in.application == Application::AirCooledCondenser) // the flow the design carries
            rating.refrigerantFlow = d.rating.refrigerantFlow;
        const RatingResult r = CoilModel(rating).rate(shorter);
        if (in.application == Application::AirCooledCondenser)
            EXPECT_LT(r.subcoolingReached, in.subcooling - 0.05);
        else
            EXPECT_LT(r.capacity, designDuty(in));
    }
}

// A caller that has sized a similar coil passes its answers as start values (line 7, values 5 to 9):
// near, far below and far above the answer, they change the number of ratings, never the coil found
// (a tenth of an inch apart only where the capacity there sits within the searches' tolerance, about
// 1e-4 of the capacity, of the duty) nor its rating beyond that tolerance. The one-row coil at a wet
// face velocity has a segment on the edge between wet and dry near its answer.
TEST(Design, StartValuesChangeOnlyHowManyRatingsItTakes) {
    struct Case {
        const char* name;
        Deck deck;
    };
    const Case cases[] = {
        {"DxByLength", designDeck(dxDeck(), "1", "90000")},
        {"DxOneRowByLength", designDeck(with(dxDeck(), 2, 5, "1"), "1", "30000")},
        {"CondenserByLength", designDeck(condenserDeck(), "1", "40000")},
        {"ChilledWaterByLength", designDeck(chilledWaterDeck(), "1", "60000")},
        {"DxByRows", designDeck(dxDeck(), "2", "90000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CoilInput in = inputOf(c.deck);
        const DesignOutcome cold = designCoil(in);
        ASSERT_TRUE(cold.ok) << cold.failure;
        for (const double factor : {1.0, 1.03, 0.97, 0.5, 2.0}) {
            SCOPED_TRACE(factor);
            CoilInput started = in;
            started.startLength = cold.geometry.length * factor;
            if (in.application == Application::DxEvaporator) {
                started.startFlow = cold.rating.refrigerantFlow * factor;
                started.startDrop = cold.rating.tubePressureDrop * factor;
                started.startAirOut = true; // the rows' air, off by up to 10 K
                started.startAirOutT = cold.rating.airOutDryBulb + (factor - 1) * 10;
                started.startAirOutW = cold.rating.airOutW;
            }
            const DesignOutcome d = designCoil(started);
            ASSERT_TRUE(d.ok) << d.failure;
            EXPECT_EQ(d.geometry.rows, cold.geometry.rows);
            const double apart = std::fabs(d.geometry.length - cold.geometry.length);
            if (apart > 1e-9) {
                EXPECT_NEAR(apart, 0.00254, 1e-9);
                EXPECT_NEAR(std::min(d.rating.capacity, cold.rating.capacity), designDuty(in),
                            2e-4 * designDuty(in));
            } else {
                EXPECT_NEAR(d.rating.capacity, cold.rating.capacity, 2e-4 * cold.rating.capacity);
            }
            if (factor == 1.0 && in.application == Application::DxEvaporator) {
                EXPECT_LE(d.ratings, cold.ratings);
            }
        }
    }
    // a rating's flow search, from a start flow and pressure drop
    const CoilInput in = inputOf(dxDeck());
    const RatingResult cold = CoilModel(in).rate(in.geometry);
    ASSERT_TRUE(cold.ok) << cold.failure;
    for (const double factor : {1.0, 1.03, 0.5, 2.0}) {
        SCOPED_TRACE(factor);
        CoilInput started = in;
        started.startDrop = cold.tubePressureDrop * factor;
        started.startAirOut = true;
        started.startAirOutT = cold.airOutDryBulb + (factor - 1) * 10;
        started.startAirOutW = cold.airOutW;
        const RatingResult r =
            CoilModel(started).rate(in.geometry, cold.refrigerantFlow * factor, kStartFlowStep);
        ASSERT_TRUE(r.ok) << r.failure;
        EXPECT_NEAR(r.capacity, cold.capacity, 2e-4 * cold.capacity);
        EXPECT_NEAR(r.superheatReached, cold.superheatReached, 0.05);
    }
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

TEST(Design, ByLengthKeepsTheFaceVelocityAtOrBelowItsMaximum) {
    // a small duty the shortest coil meets; 3000 CFM over 24 one-inch tubes at 400 ft/min needs 45 in
    CoilInput in = inputOf(designDeck(dxDeck(), "1", "20000"));
    in.maxFaceVelocity = 400 * 0.00508;
    const DesignOutcome d = designCoil(in);
    ASSERT_TRUE(d.ok) << d.failure;
    EXPECT_LE(d.rating.faceVelocity, in.maxFaceVelocity * (1 + 1e-9));
    EXPECT_NEAR(d.geometry.length / 0.0254, 45.0, 0.15);
    EXPECT_NE(d.note.find("maximum face velocity of 400 ft/min sets the finned length"), std::string::npos)
        << d.note;
    // the limit below that length: no coil, with the reason
    in.limit = 40 * 0.0254;
    const DesignOutcome none = designCoil(in);
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.failure.find("maximum face velocity"), std::string::npos) << none.failure;
}

TEST(Design, TheMostABlendEvaporatorCanTakeCountsFromItsColdestPoint) {
    // R448A enters below its dew point by most of its glide: an endless coil takes more from the air
    // than one at the dew point would, and no rating exceeds that bound
    const CoilInput pure = inputOf(with(dxDeck(), 5, 1, "2"));
    const CoilInput blend = inputOf(with(dxDeck(), 5, 1, "16"));
    EXPECT_GT(CoilModel(blend).maximumCapacity(), CoilModel(pure).maximumCapacity() * 1.05);
    const RatingResult r = rate(with(with(dxDeck(), 5, 1, "16"), 2, 5, "8"));
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_LT(r.capacity, CoilModel(blend).maximumCapacity());
}

TEST(Design, RefusesADutyItsCircuitsCannotCarryAtOnce) {
    // one circuit of R448A cannot evaporate the flow 60000 BTU/h needs, at any length: its pressure
    // drop would warm the refrigerant upstream above the air. Before, the search rated coil after coil
    // of ever longer circuits for tens of seconds.
    const Deck oneCircuit = with(with(with(dxDeck(), 5, 1, "16"), 2, 8, "1"), 2, 7, "48");
    struct Case {
        const char* name;
        Deck deck;
        const char* within;
    };
    const Case cases[] = {
        {"Rows", designDeck(oneCircuit, "2", "60000", "12"), "No coil up to 12 rows meets 60000 BTU/h"},
        {"RowsR448AShortTubes", designDeck(with(oneCircuit, 2, 7, "30"), "2", "60000", "12"),
         "No coil up to 12 rows meets 60000 BTU/h"},
        {"LengthAtMostFaceVelocity", designDeck(oneCircuit, "1", "60000", "120").set(7, 4, "550"),
         "No coil up to 120.0 in finned length meets 60000 BTU/h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DesignOutcome d = designCoil(inputOf(c.deck));
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.limit, DesignLimit::Circuits);
        EXPECT_EQ(d.ratings, 0);
        EXPECT_NE(d.failure.find(c.within), std::string::npos) << d.failure;
        EXPECT_NE(d.failure.find("with 1 circuit none reaches"), std::string::npos) << d.failure;
        const std::string out = calculate(c.deck.text());
        EXPECT_NE(out.find("DESIGN LIMIT circuits\r\n\r\nNo coil found: "), std::string::npos) << out;
    }
}

TEST(Design, TheCircuitBoundLetsTheSearchMeetWhatItCan) {
    // long circuits just within reach: R448A with 2 circuits rates 43900, 51400, 52100, 51400 and
    // 50500 BTU/h with 1 to 5 rows (the pressure drop lowers the capacity of more rows); R410A with
    // one circuit 30500 BTU/h with 1 row
    struct Case {
        const char* name;
        Deck deck;
        int rows;
    };
    const Deck bundled{{"1,0", "0.375,0.014,1,0.866,4,24,48,6", "2,12,0.0045,1,1,1", "3000,80,67,0",
                        "5,40,100,10", "0,0,0"}}; // the program's DX evaporator, wavy fins
    const Case cases[] = {
        {"R448A2Circuits", designDeck(with(with(bundled, 5, 1, "16"), 2, 8, "2"), "2", "50000", "12"), 2},
        {"R410A1Circuit", designDeck(with(bundled, 2, 8, "1"), "2", "30000", "12"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DesignOutcome d = designCoil(inputOf(c.deck));
        EXPECT_TRUE(d.ok) << d.failure;
        EXPECT_EQ(d.geometry.rows, c.rows);
    }
}

TEST(Design, TheCircuitBoundCarriesEveryFlowARatingFinds) {
    // Long circuits, where the pressure drop lowers the capacity of more rows: every flow the rating
    // finds to the superheat must pass the bound the design refuses by, or it would refuse coils the
    // search meets.
    struct Case {
        const char* name;
        Deck deck;
    };
    const Deck r448a = with(dxDeck(), 5, 1, "16");
    const Case cases[] = {
        {"R448A1Circuit1Row", with(with(r448a, 2, 8, "1"), 2, 5, "1")},
        {"R448A2Circuits2Rows", with(with(r448a, 2, 8, "2"), 2, 5, "2")},
        {"R448A2Circuits6Rows", with(with(r448a, 2, 8, "2"), 2, 5, "6")},
        {"R410A1Circuit3Rows", with(with(dxDeck(), 2, 8, "1"), 2, 5, "3")},
        {"R134a2Circuits4RowsShort", with(with(with(dxDeck(), 5, 1, "2"), 2, 8, "2"), 2, 7, "20")},
        {"R410A6Circuits", dxDeck()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CoilInput in = inputOf(c.deck);
        const CoilModel model(in);
        const RatingResult r = model.rate(in.geometry);
        if (!r.ok)
            continue; // no flow found: nothing to hold
        const Refrigerant& ref = *model.refrigerant();
        const double pOut = ref.dewPressure(in.evaporatingTemp);
        const double hTarget = ref.vapour(in.evaporatingTemp + in.superheat, pOut).h;
        EXPECT_TRUE(model.circuitMayCarry(in.geometry, in.geometry, r.refrigerantFlow / in.geometry.circuits,
                                          hTarget - 0.5))
            << r.refrigerantFlow << " kg/s, " << r.tubePressureDrop << " kPa";
        // and a flow well beyond what the coil evaporates is refused for the one-circuit coils
        if (in.geometry.circuits == 1 && in.refrigerantCode == 16) {
            EXPECT_FALSE(
                model.circuitMayCarry(in.geometry, in.geometry, 10 * r.refrigerantFlow, hTarget - 0.5));
        }
    }
}

TEST(Design, ReportsAnImpossibleDuty) {
    const DesignOutcome d = designCoil(inputOf(designDeck(hotWaterDeck(), "2", "5000000", "4")));
    EXPECT_FALSE(d.ok);
    EXPECT_FALSE(d.failure.empty());
}

} // namespace
