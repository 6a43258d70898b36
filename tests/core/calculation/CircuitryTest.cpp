#include "calculation/Circuitry.h"

#include <gtest/gtest.h>

using cs::CircuitArrangement;
using cs::Circuitry;
using cs::TubePlace;

TEST(Circuitry, EqualCircuitsWindThroughTheRowsFromTheChosenSide) {
    struct Case {
        int rows, tubes, circuits;
        CircuitArrangement arrangement;
        bool interlaced;
        const char* text;
        int crossovers;
    };
    const Case cases[] = {
        {2, 4, 2, CircuitArrangement::CounterCross, false, "2001,2002,1002,1001,0,2003,2004,1004,1003", 0},
        {2, 4, 2, CircuitArrangement::ParallelCross, false, "1001,1002,2002,2001,0,1003,1004,2004,2003", 0},
        {3, 2, 1, CircuitArrangement::CounterCross, false, "3001,3002,2002,2001,1001,1002", 0},
        // Interlaced: every second tube of a row, so each step inside a row jumps a tube.
        {2, 4, 2, CircuitArrangement::CounterCross, true, "2001,2003,1003,1001,0,2002,2004,1004,1002", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto circuitry =
            Circuitry::EqualCircuits(c.rows, c.tubes, c.circuits, c.arrangement, c.interlaced);
        ASSERT_TRUE(circuitry);
        EXPECT_EQ(circuitry->ToText(), c.text);
        EXPECT_EQ(circuitry->CrossoverCount(), c.crossovers);
        std::string error;
        const auto reread = Circuitry::Parse(c.text, c.rows, c.tubes, c.circuits, &error);
        ASSERT_TRUE(reread) << error;
        EXPECT_EQ(*reread, *circuitry);
    }
    EXPECT_FALSE(Circuitry::EqualCircuits(3, 32, 5, CircuitArrangement::CounterCross));
}

TEST(Circuitry, MeasuredCoilLayoutHasFourTubesPerRowPerCircuit) {
    const auto coil = Circuitry::EqualCircuits(3, 32, 8, CircuitArrangement::ParallelCross);
    ASSERT_TRUE(coil);
    ASSERT_EQ(coil->Circuits().size(), 8u);
    for (const auto& circuit : coil->Circuits()) {
        ASSERT_EQ(circuit.size(), 12u);
        EXPECT_EQ(circuit.front().row, 1);
        EXPECT_EQ(circuit.back().row, 3);
    }
    EXPECT_EQ(coil->CrossoverCount(), 0);
}

TEST(Circuitry, RefusalsNameTheTube) {
    struct Case {
        const char* text;
        int circuits;
        const char* message;
    };
    // 2 rows of 2 tubes.
    const Case cases[] = {
        {"2001,2002,1002", 0, "Tube 1001 belongs to no circuit of the circuitry"},
        {"2001,2002,1002,1001,2001", 0, "Tube 2001 is used twice in the circuitry (circuits 1 and 1)"},
        {"2001,2002,0,1002,1001,1002", 0, "Tube 1002 is used twice in the circuitry (circuits 2 and 2)"},
        {"2001,2002,1002,1001,3001", 0, "Tube 3001 of the circuitry is outside the coil (2 rows of 2 tubes)"},
        {"2001,2003,1002,1001", 0, "Tube 2003 of the circuitry is outside the coil (2 rows of 2 tubes)"},
        {"2001,abc,1002,1001", 0, "\"abc\" in the circuitry is not a tube number"},
        {"2001,20.02,1002,1001", 0, "\"20.02\" in the circuitry is not a tube number"},
        {"2001,-2002,1002,1001", 0, "\"-2002\" in the circuitry is not a tube number"},
        {"2001,0,0,2002,1002,1001", 0, "Circuit 2 of the circuitry has no tubes"},
        {"2001,2002,1002,1001,0", 0, "The circuitry ends with a circuit that has no tubes"},
        {"  ", 0, "The circuitry names no tubes"},
        {"2001,2002,1002,1001", 2, "The circuitry has 1 circuits where the coil has 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(Circuitry::Parse(c.text, 2, 2, c.circuits, &error));
        EXPECT_EQ(error, c.message);
    }
    std::string error;
    EXPECT_TRUE(Circuitry::Parse(" 2001 , 2002,1002,1001,", 2, 2, 1, &error)) << error;
}

TEST(Circuitry, EditorStepsKeepEveryTubeInOneCircuit) {
    Circuitry c(2, 2);
    EXPECT_FALSE(c.AppendToLastCircuit({1, 1})); // no circuit started
    ASSERT_TRUE(c.StartCircuit({2, 1}));
    ASSERT_TRUE(c.AppendToLastCircuit({1, 1}));
    EXPECT_FALSE(c.AppendToLastCircuit({1, 1})); // in a circuit already
    EXPECT_FALSE(c.AppendToLastCircuit({3, 1})); // outside the coil
    ASSERT_TRUE(c.StartCircuit({2, 2}));
    EXPECT_EQ(c.FreeTubes(), (std::vector<TubePlace>{{1, 2}}));
    c.RemoveLastTube(); // the second circuit had one tube: it goes
    EXPECT_EQ(c.Circuits().size(), 1u);
    ASSERT_TRUE(c.AppendToLastCircuit({1, 2}));
    ASSERT_TRUE(c.AppendToLastCircuit({2, 2}));
    EXPECT_EQ(c.ToText(), "2001,1001,1002,2002");
    std::string error;
    EXPECT_TRUE(Circuitry::Parse(c.ToText(), 2, 2, 1, &error)) << error;
}

TEST(Circuitry, DrawingShowsEveryTubeAndEveryCircuit) {
    const auto coil = Circuitry::EqualCircuits(2, 4, 2, CircuitArrangement::CounterCross);
    ASSERT_TRUE(coil);
    const std::string svg = coil->ToSvg();
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<circle"), 8u);
    EXPECT_EQ(count("<polyline"), 2u);
    EXPECT_EQ(count("<rect"), 2u);
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
}
