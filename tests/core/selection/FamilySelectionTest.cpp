// The rules the family search relies on, apart from the engine: the order that lets a miss rule out
// the smaller coils after it, which coils a miss rules out, the series the user types, and the mass of
// a coil from its geometry.

#include "selection/FamilySelection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using cs::FamilyMember;

TEST(FamilySelection, OrdersEachGroupFromItsLargestCoilDown) {
    cs::SelectionRequest request;
    request.rows = {2, 1, 2};
    request.finDensities = {8, 10};
    request.circuits = {4, 6};
    request.finTypes = {2};
    const std::vector<FamilyMember> family = cs::OrderedFamily(request, 24);
    const std::vector<std::tuple<int, double, int>> expected = {{2, 10, 4}, {2, 8, 4}, {1, 10, 4}, {1, 8, 4},
                                                                {2, 10, 6}, {2, 8, 6}, {1, 10, 6}, {1, 8, 6}};
    ASSERT_EQ(family.size(), expected.size());
    for (size_t i = 0; i < family.size(); ++i) {
        EXPECT_EQ(family[i].rows, std::get<0>(expected[i])) << i;
        EXPECT_EQ(family[i].finDensity, std::get<1>(expected[i])) << i;
        EXPECT_EQ(family[i].circuits, std::get<2>(expected[i])) << i;
        // every coil after a larger one of its group may be ruled out by it, never one before
        for (size_t j = i + 1; j < family.size(); ++j)
            EXPECT_FALSE(cs::IsDominatedBy(family[i], family[j]) && !cs::IsDominatedBy(family[j], family[i]));
    }
}

TEST(FamilySelection, EveryCircuitCountGivesEachCircuitTheSameTubes) {
    cs::SelectionRequest request;
    request.rows = {3};
    request.finDensities = {12};
    request.finTypes = {1};
    std::vector<int> counts;
    for (const FamilyMember& m : cs::OrderedFamily(request, 10))
        counts.push_back(m.circuits);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 5, 6, 10})); // 30 tubes
}

TEST(FamilySelection, AMissRulesOutOnlySmallerCoilsOfItsGroup) {
    const FamilyMember miss{4, 12, 8, 2};
    struct Case {
        FamilyMember other;
        bool ruledOut;
    };
    const Case cases[] = {
        {{4, 12, 8, 2}, true},  {{3, 12, 8, 2}, true},  {{4, 10, 8, 2}, true},  {{1, 8, 8, 2}, true},
        {{5, 12, 8, 2}, false}, {{3, 14, 8, 2}, false}, {{3, 10, 6, 2}, false}, {{3, 10, 8, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cs::IsDominatedBy(c.other, miss), c.ruledOut)
            << c.other.rows << " rows " << c.other.finDensity << " FPI " << c.other.circuits << " circuits";
}

TEST(FamilySelection, ReadsSeriesAndRefusesWhatIsNoSeries) {
    struct Case {
        const char* text;
        bool whole;
        std::vector<double> values; // empty: refused
    };
    const Case cases[] = {
        {"1-4", true, {1, 2, 3, 4}},
        {"8,10,12.5", false, {8, 10, 12.5}},
        {"6", true, {6}},
        {"4-1", true, {}},
        {"1-30", true, {}},
        {"2.5", true, {}},
        {"8,,10", false, {}},
        {"8;10", false, {}},
        {"", false, {}},
        {"1e1", false, {10}},
        {"nan", false, {}},
        {"0-3", true, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> values;
        const bool read = cs::ParseSelectionSeries(c.text, 1, 20, c.whole, values);
        EXPECT_EQ(read, !c.values.empty()) << c.text;
        if (read) {
            EXPECT_EQ(values, c.values) << c.text;
        }
    }
}

TEST(FamilySelection, CoilMassFromItsGeometry) {
    // 3/8 in copper tubes, 0.014 in wall, 1 in by 0.866 in; 0.0045 in aluminium fins, 24 tubes high
    cs::CoilGeometryInches g;
    g.outsideDiameter = 0.375;
    g.wall = 0.014;
    g.tubePitch = 1.0;
    g.rowPitch = 0.866;
    g.finThickness = 0.0045;
    g.tubesInFace = 24;
    const auto [tube, fin] = cs::CoilMasses(g, 4, 12, 48);
    const double m = 0.0254;
    const double tubeVolume =
        96 * 48 * m * std::numbers::pi / 4 * (std::pow(0.375 * m, 2) - std::pow(0.347 * m, 2));
    EXPECT_NEAR(tube, tubeVolume * 8933, 1e-9);
    const double plate = 24 * m * 4 * 0.866 * m - 96 * std::numbers::pi / 4 * std::pow(0.375 * m, 2);
    EXPECT_NEAR(fin, 12 * 48 * plate * 0.0045 * m * 2702, 1e-9);
    EXPECT_NEAR(tube, 10.7, 0.05); // about 10.7 kg of copper and 8.3 kg of aluminium
    EXPECT_NEAR(fin, 8.3, 0.05);
    // copper fins weigh what their density says; steel tubes likewise
    g.finMaterial = 2;
    g.tubeMaterial = 3;
    const auto [steel, copper] = cs::CoilMasses(g, 4, 12, 48);
    EXPECT_NEAR(copper / fin, 8933.0 / 2702.0, 1e-12);
    EXPECT_NEAR(steel / tube, 7854.0 / 8933.0, 1e-12);
}

} // namespace
