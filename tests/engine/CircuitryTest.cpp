// Coils circuited tube by tube (input lines 8 and 9): equal circuits rate as the line-2 shortcut,
// unequal circuits share the flow at equal pressure drop, uneven air, refusals and the per-circuit output.
#include "model/Circuitry.h"
#include "EngineTestSupport.h"
#include "MeasuredCases.h"
#include "io/EngineApp.h"
#include "io/InputDeck.h"
#include "model/CoilModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace coilengine;
using namespace enginetest;

namespace {

CoilInput inputOf(const std::string& text) {
    InputProblem problem;
    CoilInput in = readInputDeck(text, problem);
    EXPECT_EQ(problem.kind, InputProblem::Kind::None) << problem.message;
    return in;
}

RatingResult rate(const std::string& text) {
    const CoilInput in = inputOf(text);
    return CoilModel(in).rate(in.geometry);
}

/// The deck with lines 6 and 7 present and the given line 8 (and line 9 when not empty).
Deck withCircuitry(Deck d, const std::string& line8, const std::string& line9 = "") {
    while (d.lines.size() < 7)
        d.lines.emplace_back("0,0,0");
    d.lines.push_back(line8);
    if (!line9.empty())
        d.lines.push_back(line9);
    return d;
}

std::string equalText(const Deck& d, CircuitArrangement arrangement) {
    const CoilGeometry g = inputOf(d.text()).geometry;
    return circuitryText(equalCircuitry(g.rows, g.tubesPerRow, g.circuits, arrangement));
}

/// The outlet state of a rating in K or C: superheat, subcooling, leaving fluid temperature.
double outletState(const CoilInput& in, const RatingResult& r) {
    switch (in.application) {
    case Application::DxEvaporator:
        return r.superheatReached;
    case Application::AirCooledCondenser:
        return r.subcoolingReached;
    default:
        return r.fluidOutTemp;
    }
}

std::string repeated(const std::string& value, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + value;
    return s;
}

/// Two circuits of a 4-row, 6-tube coil: the top two tubes of each row (8 tubes) and the other four
/// (16 tubes), each down one row and up the next from the row the air leaves.
std::string shortAndLongCircuits() {
    std::vector<std::vector<TubePlace>> circuits(2);
    for (int step = 0; step < 4; ++step) {
        const int row = 4 - step;
        for (int i = 0; i < 2; ++i)
            circuits[0].push_back({row, step % 2 == 0 ? 1 + i : 2 - i});
        for (int i = 0; i < 4; ++i)
            circuits[1].push_back({row, step % 2 == 0 ? 3 + i : 6 - i});
    }
    return circuitryText(circuits);
}

const Deck kShortAndLong = {
    {"1,0", "0.375,0.012,1,0.866,4,6,39.37,2", "1,12,0.006,1,1,1", "800,80,67,0", "5,40,100,10", "0,0,0"}};

struct EqualCase {
    const char* name;
    Deck deck;
    CircuitArrangement arrangement;
};

TEST(Circuitry, EqualCircuitsWrittenTubeByTubeRateAsTheShortcut) {
    const EqualCase cases[] = {
        {"dxCounter", Deck(dxDeck()).set(2, 8, "8"), CircuitArrangement::CounterCross},
        {"dxParallel", Deck(dxDeck()).set(2, 8, "8").set(2, 9, "1"), CircuitArrangement::ParallelCross},
        {"dxGivenFlow", Deck(dxDeck()).set(5, 5, "1400"), CircuitArrangement::CounterCross},
        {"condenserCounter", condenserDeck(), CircuitArrangement::CounterCross},
        {"condenserParallelFlow", Deck(condenserDeck()).set(2, 9, "1").set(5, 5, "700"),
         CircuitArrangement::ParallelCross},
        {"chilledWaterCounter", chilledWaterDeck(), CircuitArrangement::CounterCross},
        {"chilledWaterParallel", Deck(chilledWaterDeck()).set(2, 9, "1"), CircuitArrangement::ParallelCross},
        {"hotWaterCounter", hotWaterDeck(), CircuitArrangement::CounterCross},
        {"hotWaterParallel", Deck(hotWaterDeck()).set(2, 9, "1"), CircuitArrangement::ParallelCross},
    };
    for (const EqualCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CoilInput in = inputOf(c.deck.text());
        const RatingResult shortcut = rate(c.deck.text());
        const RatingResult tubes = rate(withCircuitry(c.deck, equalText(c.deck, c.arrangement)).text());
        ASSERT_TRUE(shortcut.ok && tubes.ok) << shortcut.failure << tubes.failure;
        EXPECT_NEAR(tubes.capacity, shortcut.capacity, 0.005 * shortcut.capacity);
        EXPECT_NEAR(outletState(in, tubes), outletState(in, shortcut), 0.2);
        ASSERT_EQ(tubes.circuits.size(), static_cast<size_t>(in.geometry.circuits));
        EXPECT_TRUE(shortcut.circuits.empty());
        for (const CircuitResult& cr : tubes.circuits)
            EXPECT_NEAR(cr.flowShare, 1.0 / in.geometry.circuits, 1e-9);
    }
}

TEST(Circuitry, UnequalCircuitsShareTheFlowAtEqualPressureDrop) {
    const RatingResult r = rate(withCircuitry(kShortAndLong, shortAndLongCircuits()).text());
    ASSERT_TRUE(r.ok) << r.failure;
    ASSERT_EQ(r.circuits.size(), 2u);
    const CircuitResult &shortOne = r.circuits[0], &longOne = r.circuits[1];
    EXPECT_EQ(shortOne.tubes, 8);
    EXPECT_EQ(longOne.tubes, 16);
    EXPECT_NEAR(shortOne.flowShare + longOne.flowShare, 1.0, 1e-12);
    // the short circuit, with less friction, takes more of the flow, more than it can evaporate over
    // its half of the surface: it leaves wetter than the long one
    EXPECT_GT(shortOne.flowShare, 0.55);
    EXPECT_LT(shortOne.outlet, longOne.outlet - 5.0);
    EXPECT_NEAR(shortOne.pressureDrop, longOne.pressureDrop, 0.01 * longOne.pressureDrop);
    EXPECT_NEAR(shortOne.capacity + longOne.capacity, r.capacity, 0.005 * r.capacity);
    // the coil's outlet, both circuits mixed in the header, has the required superheat
    EXPECT_NEAR(r.superheatReached, 10.0 / 1.8, 0.05);
}

TEST(Circuitry, CrossoverLengthCountsInThePressureDrop) {
    // one circuit through a row of four tubes: in order, or jumping over a tube twice (two bends over
    // twice the pitch: about 1.6 % more length)
    const Deck oneRow = {
        {"3,0", "0.5,0.016,1.25,1.083,1,4,48,1", "1,10,0.0075,1,1,1", "3000,80,67,0", "40,0,45,8", "0,0,0"}};
    const RatingResult inOrder = rate(withCircuitry(oneRow, "1001,1002,1003,1004").text());
    const RatingResult crossing = rate(withCircuitry(oneRow, "1001,1003,1002,1004").text());
    ASSERT_TRUE(inOrder.ok && crossing.ok) << inOrder.failure << crossing.failure;
    EXPECT_GT(crossing.tubePressureDrop, inOrder.tubePressureDrop * 1.01);
}

TEST(Circuitry, FaceVelocityProfile) {
    const Deck dx = Deck(dxDeck()).set(2, 8, "8");
    const std::string line8 = equalText(dx, CircuitArrangement::CounterCross);
    const RatingResult none = rate(withCircuitry(dx, line8).text());
    const RatingResult uniform = rate(withCircuitry(dx, line8, repeated("1", 24)).text());
    ASSERT_TRUE(none.ok && uniform.ok) << none.failure << uniform.failure;
    EXPECT_NEAR(uniform.capacity, none.capacity, 1e-9 * none.capacity);
    EXPECT_NEAR(uniform.superheatReached, none.superheatReached, 1e-9);

    // 30 % less air over the top half (and 30 % more below): less heat, and the circuits at the top
    // (1 to 4) leave wetter than those at the bottom
    const RatingResult uneven =
        rate(withCircuitry(dx, line8, repeated("0.7", 12) + "," + repeated("1.3", 12)).text());
    ASSERT_TRUE(uneven.ok) << uneven.failure;
    EXPECT_LT(uneven.capacity, none.capacity * 0.99);
    ASSERT_EQ(uneven.circuits.size(), 8u);
    for (int top = 0; top < 4; ++top)
        EXPECT_LT(uneven.circuits[top].outlet, uneven.circuits[top + 4].outlet - 1.0) << top;
}

TEST(Circuitry, MeasuredCoilTubeByTubeRatesAsItsArrangement) {
    // 8 circuits of 4 tubes in each row, as the laboratory's report draws them (the condenser point C1
    // enters in the row the air meets first)
    using namespace coilvalidation;
    MeasuredCoil coil;
    std::string error;
    ASSERT_TRUE(readMeasuredCoil(std::string(COILSIZER_VALIDATION_DIR) + "/annex54-cetiat", coil, error))
        << error;
    ASSERT_NE(engineDeck(coil, coil.points.front(), error, true).find("\r\n1001,1002,1003,1004,2004,"),
              std::string::npos);
    const std::vector<Comparison> shortcut = compare(coil), tubes = compare(coil, true);
    ASSERT_EQ(shortcut.size(), tubes.size());
    for (size_t i = 0; i < tubes.size(); ++i) {
        SCOPED_TRACE(tubes[i].measured.name);
        ASSERT_TRUE(shortcut[i].ok && tubes[i].ok) << shortcut[i].failure << tubes[i].failure;
        EXPECT_NEAR(tubes[i].capacity, shortcut[i].capacity, 0.005 * shortcut[i].capacity);
    }
}

struct Refusal {
    const char* name;
    std::string line8, line9;
    const char* says;
};

TEST(Circuitry, RefusesACircuitryThatDoesNotFitTheCoil) {
    // 2 rows of 4 tubes in 2 circuits
    const Deck coil = {
        {"3,0", "0.5,0.016,1.25,1.083,2,4,48,2", "1,10,0.0075,1,1,1", "3000,80,67,0", "40,0,45,8"}};
    const std::string good = "2001,2002,1002,1001,0,2003,2004,1004,1003";
    const Refusal cases[] = {
        {"missing", "2001,2002,1002,1001,0,2003,2004,1004", "", "Tube 1003 belongs to no circuit"},
        {"twice", "2001,2002,1002,1001,0,2003,2002,1004,1003", "", "Tube 2002 is used twice"},
        {"outside", "2001,2002,1002,1001,0,2003,2004,1004,1005", "",
         "Tube 1005 of the circuitry (line 8) is outside"},
        {"outsideRow", "2001,2002,1002,1001,0,2003,2004,1004,3003", "", "Tube 3003"},
        {"count", "2001,2002,1002,1001,2003,2004,1004,1003", "",
         "Line 2 gives 2 circuits; the circuitry (line 8) has 1."},
        {"emptyCircuit", "2001,2002,1002,1001,0,0,2003,2004,1004,1003", "", "Circuit 2 of the circuitry"},
        {"notATube", "2001,2002,1002,1001,0,2003,2004,1004,x", "", "\"x\" in the circuitry"},
        {"profileLength", good, "1,1,1", "has 3 factors where the coil has 4"},
        {"profileZero", good, "1,0,1.5,1.5", "Factor 2"},
        {"profileMean", good, "1,1,1,1.1", "must average 100 %"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        InputProblem problem;
        (void)readInputDeck(withCircuitry(coil, c.line8, c.line9).text(), problem);
        EXPECT_EQ(problem.kind, InputProblem::Kind::DataError);
        EXPECT_NE(problem.message.find(c.says), std::string::npos) << problem.message;
        const std::string out = calculate(withCircuitry(coil, c.line8, c.line9).text());
        EXPECT_NE(out.find("FIN"), std::string::npos);
        EXPECT_EQ(out.find("RESULTS"), std::string::npos);
    }
    InputProblem problem;
    (void)readInputDeck(withCircuitry(coil, good, "1.005,0.995,1,1").text(), problem);
    EXPECT_EQ(problem.kind, InputProblem::Kind::None) << problem.message;
}

TEST(Circuitry, PerCircuitLinesFollowTheResults) {
    // the condenser at a flow it cannot condense: the circuits' subcooling is "****"
    const Deck condenser = Deck(condenserDeck()).set(2, 9, "1").set(3, 1, "3").set(5, 5, "1500");
    const std::string outputs[] = {
        calculate(withCircuitry(hotWaterDeck(), equalText(hotWaterDeck(), CircuitArrangement::CounterCross))
                      .text()),
        calculate(withCircuitry(condenser, equalText(condenser, CircuitArrangement::ParallelCross)).text())};
    for (const std::string& out : outputs) {
        const size_t at = out.find("@\r\n");
        ASSERT_NE(at, std::string::npos) << out;
        std::istringstream rest(out.substr(at + 3));
        std::string line;
        ASSERT_TRUE(std::getline(rest, line));
        const int n = line.rfind("CIRCUITS ", 0) == 0 ? std::atoi(line.c_str() + 9) : 0;
        ASSERT_GT(n, 0) << line;
        EXPECT_EQ(line.back(), '\r');
        for (int k = 1; k <= n; ++k) {
            ASSERT_TRUE(std::getline(rest, line));
            EXPECT_EQ(line.rfind(" " + std::to_string(k) + ",", 0), 0u) << line;
            EXPECT_EQ(std::count(line.begin(), line.end(), ','), 5) << line;
            EXPECT_EQ(line.back(), '\r');
        }
        EXPECT_FALSE(std::getline(rest, line));
    }
    EXPECT_NE(outputs[1].find(",****,"), std::string::npos);
    // without line 8 the output ends at the results
    const std::string plain = calculate(hotWaterDeck().text());
    EXPECT_EQ(plain.find("CIRCUITS"), std::string::npos);
}

} // namespace
