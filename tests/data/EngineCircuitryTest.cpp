// The engine and the program lay equal circuits tube by tube alike: a circuitry the program writes from its
// presets is the one the engine rates as the same coil without a circuitry.
#include "calculation/Circuitry.h"
#include "model/Circuitry.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineCircuitry, EqualCircuitsAreTheProgramsPresets) {
    struct Size {
        int rows, tubesPerRow, circuits;
    };
    const Size sizes[] = {{1, 4, 1},  {2, 4, 2},   {3, 32, 8}, {4, 24, 8},
                          {4, 24, 6}, {5, 12, 12}, {6, 30, 5}, {3, 10, 4}};
    for (const Size& s : sizes)
        for (const bool parallel : {false, true}) {
            SCOPED_TRACE(std::to_string(s.rows) + " x " + std::to_string(s.tubesPerRow) + " / " +
                         std::to_string(s.circuits) + (parallel ? " parallel" : " counter"));
            const auto program = cs::Circuitry::EqualCircuits(
                s.rows, s.tubesPerRow, s.circuits,
                parallel ? cs::CircuitArrangement::ParallelCross : cs::CircuitArrangement::CounterCross);
            const auto engine =
                coilengine::equalCircuitry(s.rows, s.tubesPerRow, s.circuits,
                                           parallel ? coilengine::CircuitArrangement::ParallelCross
                                                    : coilengine::CircuitArrangement::CounterCross);
            ASSERT_EQ(program.has_value(), !engine.empty());
            if (program) {
                EXPECT_EQ(program->ToText(), coilengine::circuitryText(engine));
                EXPECT_EQ(coilengine::circuitryProblem(engine, s.rows, s.tubesPerRow, s.circuits), "");
            }
        }
}

} // namespace
