// Refrigerant, moist-air and query-mode checks against published property values.
#include "io/QueryModes.h"
#include "properties/Psychrometrics.h"
#include "properties/Refrigerant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

using namespace coilengine;

namespace {

struct SaturationCase {
    const char* fluid;
    double tC;
    double pKPa;    // bubble pressure for blends
    double vLiquid; // m3/kg, 0 when not published
    double hfg;     // kJ/kg, 0 when not published
    const char* source;
};

// Published saturation values; the source of each row is named in it.
const SaturationCase kSaturation[] = {
    {"water", 0.0, 0.61129, 0, 0, "CRC Handbook"},
    {"water", 20.0, 2.3388, 0, 0, "CRC Handbook"},
    {"R744", -20.0, 1969.6, 0.000969, 282.44, "NIST Webbook"},
    {"R717", -20.0, 190.11, 1.5036e-3, 1327.11, "IIR ammonia table"},
    {"R22", 0.0, 498.11, 0.7803e-3, 204.81, "Moran and Shapiro A-7"},
    {"R410A", -20.0, 400.7, 0, 0, "DuPont Suva 410A"},
    {"R404A", -40.0, 133.0, 0.7911e-3, 198.99, "R404A table"},
};

class SaturationTest : public ::testing::TestWithParam<SaturationCase> {};

TEST_P(SaturationTest, MatchesPublishedValues) {
    const SaturationCase& c = GetParam();
    auto fluid = Refrigerant::create(c.fluid);
    ASSERT_TRUE(fluid) << c.fluid;
    SaturationReport s;
    ASSERT_TRUE(fluid->saturationAt(c.tC, s));
    EXPECT_NEAR(s.pBubble / c.pKPa, 1.0, 0.03) << c.source;
    if (c.vLiquid > 0) {
        EXPECT_NEAR(s.rhoLiquid * c.vLiquid, 1.0, 0.04) << c.source;
    }
    if (c.hfg > 0) {
        EXPECT_NEAR((s.hVapour - s.hLiquid) / c.hfg, 1.0, 0.04) << c.source;
    }
}

// "R134a_at_5C", "R404A_at_minus40C": the name, and what gtest prints for the case
std::string caseName(const SaturationCase& c) {
    const long t = std::lround(c.tC);
    return std::string(c.fluid) + "_at_" + (t < 0 ? "minus" : "") + std::to_string(std::labs(t)) + "C";
}

void PrintTo(const SaturationCase& c, std::ostream* os) {
    *os << caseName(c);
}

INSTANTIATE_TEST_SUITE_P(Published, SaturationTest, ::testing::ValuesIn(kSaturation),
                         [](const auto& info) { return caseName(info.param); });

// Heat capacity of the vapour and the liquid's transport properties, R134a saturated at 5 C. Published
// values: vapour cp 0.921 kJ/(kg K), interpolated between 3 and 4 bar in the Mechanical Engineers'
// Handbook (Kutz), vol. 4, table 14 "Thermodynamic properties of saturated refrigerant 134a"; liquid
// viscosity 250 uPa s and conductivity 0.0898 W/(m K) from the ASHRAE Handbook - Fundamentals (2009),
// ch. 30, R-134a saturated table (rounded to three figures).
TEST(Refrigerant, R134aVapourHeatCapacityAndLiquidTransportAt5C) {
    auto f = Refrigerant::create("R134a");
    ASSERT_TRUE(f);
    const PhaseProperties v = f->saturatedVapour(f->dewPressure(5.0));
    const PhaseProperties l = f->saturatedLiquid(f->bubblePressure(5.0));
    struct Check {
        const char* what;
        double value, published, tolerance;
    };
    for (const Check& c :
         {Check{"vapour cp", v.cp, 0.921, 0.005}, Check{"liquid viscosity", l.mu, 250e-6, 0.005},
          Check{"liquid conductivity", l.k, 0.0898, 0.005}})
        EXPECT_NEAR(c.value / c.published, 1.0, c.tolerance) << c.what << " " << c.value;
}

TEST(Refrigerant, EveryFluidOfTheInputCodesExists) {
    for (int code = 1; code <= 11; ++code) {
        auto f = Refrigerant::fromCode(code);
        ASSERT_TRUE(f) << code;
        EXPECT_EQ(f->name(), Refrigerant::nameOfCode(code));
        SaturationReport s;
        EXPECT_TRUE(f->saturationAt(0.0, s)) << f->name();
        EXPECT_GT(s.hVapour, s.hLiquid) << f->name();
        EXPECT_GT(s.rhoLiquid, 5 * s.rhoVapour) << f->name();
    }
    EXPECT_FALSE(Refrigerant::fromCode(0));
    EXPECT_FALSE(Refrigerant::create("R12"));
}

TEST(Refrigerant, BlendsHaveTheirGlide) {
    struct Glide {
        const char* name;
        double minK, maxK;
    };
    for (const Glide& g : {Glide{"R407C", 3.0, 9.0}, Glide{"R410A", 0.0, 0.5}, Glide{"R404A", 0.2, 1.5},
                           Glide{"R134a", 0.0, 1e-6}}) {
        auto f = Refrigerant::create(g.name);
        const double p = f->bubblePressure(0.0);
        const double glide = f->dewTemperature(p) - f->bubbleTemperature(p);
        EXPECT_GE(glide, g.minK - 1e-9) << g.name;
        EXPECT_LE(glide, g.maxK) << g.name;
    }
}

TEST(Refrigerant, TablesInvertConsistently) {
    for (const char* name : {"R134a", "R407C", "R744", "R717"}) {
        auto f = Refrigerant::create(name);
        for (double t : {-30.0, 0.0, 20.0}) {
            EXPECT_NEAR(f->bubbleTemperature(f->bubblePressure(t)), t, 0.02) << name;
            EXPECT_NEAR(f->dewTemperature(f->dewPressure(t)), t, 0.02) << name;
            const double p = f->dewPressure(t);
            EXPECT_NEAR(f->vapourTemperature(f->vapour(t + 10.0, p).h, p), t + 10.0, 0.01) << name;
            EXPECT_NEAR(f->liquidTemperature(f->liquid(t).h), t, 0.02) << name;
        }
    }
}

TEST(Refrigerant, TransportPropertiesArePlausible) {
    auto f = Refrigerant::create("R134a");
    const PhaseProperties l = f->saturatedLiquid(f->bubblePressure(0.0));
    const PhaseProperties v = f->saturatedVapour(f->dewPressure(0.0));
    // R134a at 0 C: liquid 0.27 mPa s, 0.092 W/(m K); vapour 11 uPa s, 0.012 W/(m K)
    EXPECT_NEAR(l.mu, 2.7e-4, 0.8e-4);
    EXPECT_NEAR(l.k, 0.092, 0.02);
    EXPECT_NEAR(v.mu, 1.1e-5, 0.25e-5);
    EXPECT_NEAR(v.k, 0.0116, 0.004);
    EXPECT_NEAR(l.cp, 1.34, 0.2);
}

TEST(MoistAir, SaturationPressureMatchesAshrae) {
    for (auto [t, p] : std::map<double, double>{{-20.0, 103.24}, {5.0, 872.6}, {25.0, 3169.7}})
        EXPECT_NEAR(psychro::saturationPressure(t) * 1000.0 / p, 1.0, 0.001) << t;
}

TEST(MoistAir, SaturationHumidityRatioMatchesAshrae) {
    for (auto [t, w] : std::map<double, double>{{5.0, 0.005425}, {25.0, 0.020173}})
        EXPECT_NEAR(psychro::saturationHumidityRatio(t, 101.325) / w, 1.0, 0.005) << t;
}

TEST(MoistAir, StateRoundTrips) {
    const double p = 101.325;
    const double w = psychro::humidityRatioFromWetBulb(27.0, 19.0, p);
    EXPECT_NEAR(psychro::wetBulb(27.0, w, p), 19.0, 0.01);
    EXPECT_NEAR(psychro::dryBulbFromEnthalpy(psychro::enthalpy(27.0, w), w), 27.0, 1e-9);
    const double dew = psychro::dewPoint(w, p);
    EXPECT_NEAR(psychro::saturationHumidityRatio(dew, p), w, 1e-6);
    EXPECT_NEAR(psychro::saturatedTemperatureFromEnthalpy(psychro::saturatedEnthalpy(12.0, p), p), 12.0,
                0.01);
    EXPECT_NEAR(psychro::pressureAtAltitude(1500.0), 84.556, 0.05); // ASHRAE standard atmosphere
}

std::map<std::string, double> keyValues(const std::string& text) {
    std::map<std::string, double> kv;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            kv[line.substr(0, eq)] = std::atof(line.c_str() + eq + 1);
    }
    return kv;
}

TEST(QueryModes, SaturationReportsEveryKey) {
    std::ostringstream out, err;
    ASSERT_EQ(runSaturationQuery({"R407C", "0"}, out, err), 0);
    const auto kv = keyValues(out.str());
    for (const char* key :
         {"p_bubble_kPa", "p_dew_kPa", "rho_liquid", "rho_vapour", "h_liquid", "h_vapour", "h_fg",
          "cp_liquid", "cp_vapour", "mu_liquid", "mu_vapour", "k_liquid", "k_vapour", "sigma"})
        EXPECT_TRUE(kv.count(key)) << key;
    EXPECT_GT(kv.at("p_bubble_kPa"), kv.at("p_dew_kPa"));
    EXPECT_NEAR(kv.at("h_fg"), kv.at("h_vapour") - kv.at("h_liquid"), 1e-3);
    EXPECT_TRUE(err.str().empty());
}

TEST(QueryModes, PsychroReportsEveryKey) {
    std::ostringstream out, err;
    ASSERT_EQ(runPsychroQuery({"25", "25"}, out, err), 0);
    const auto kv = keyValues(out.str());
    EXPECT_NEAR(kv.at("RH"), 1.0, 1e-3);
    EXPECT_NEAR(kv.at("W") / 0.020173, 1.0, 0.005);
    EXPECT_NEAR(kv.at("dew_point_C"), 25.0, 0.02);
    EXPECT_NEAR(kv.at("h"), 76.4, 0.3);
    EXPECT_NEAR(kv.at("v"), 0.872, 0.003);
}

TEST(QueryModes, BadArgumentsGiveStatusTwoAndAMessage) {
    struct Bad {
        bool sat;
        std::vector<std::string> args;
    };
    // R744 at -60 C: below its triple point (-56.6 C), where it has no liquid
    const Bad cases[] = {{true, {"R999", "0"}},  {true, {"R134a"}},       {true, {"R134a", "warm"}},
                         {true, {"R744", "40"}}, {true, {"R744", "-60"}}, {false, {"20"}},
                         {false, {"20", "25"}},  {false, {"a", "b"}},     {false, {"20", "15", "x"}}};
    for (const Bad& b : cases) {
        std::ostringstream out, err;
        const int status = b.sat ? runSaturationQuery(b.args, out, err) : runPsychroQuery(b.args, out, err);
        EXPECT_EQ(status, 2);
        EXPECT_FALSE(err.str().empty());
        EXPECT_TRUE(out.str().empty());
    }
}

TEST(QueryModes, FluidsListsEveryFluidOneALine) {
    std::ostringstream out, err;
    ASSERT_EQ(runFluidsQuery({}, out, err), 0);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, Refrigerant::names());
    for (const std::string& name : lines)
        EXPECT_TRUE(Refrigerant::create(name)) << name;
    std::ostringstream out2, err2;
    EXPECT_EQ(runFluidsQuery({"extra"}, out2, err2), 2);
    EXPECT_FALSE(err2.str().empty());
}

} // namespace
