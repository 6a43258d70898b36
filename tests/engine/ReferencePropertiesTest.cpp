// The property package against reference values: the saturation tables computed from the published
// equations of state (data/fluids.tsv: pressures, densities, latent heat, heat capacities), the check
// values of the IAPWS transport formulations, and the engine's own tables against its equations.
#include "io/EngineApp.h"
#include "io/QueryModes.h"
#include "properties/Helmholtz.h"
#include "properties/Mixture.h"
#include "properties/Refrigerant.h"
#include "properties/SecondaryFluid.h"
#include "properties/Transport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

using namespace coilengine;

namespace {

struct ReferenceRow {
    std::string fluid;
    double tC = 0;
    std::map<std::string, double> values; // by the query's keys
};

// fluids.tsv columns in order, as the query names them
const char* const kColumns[] = {"p_bubble_kPa", "p_dew_kPa", "rho_liquid", "rho_vapour",
                                "h_fg",         "cp_liquid", "cp_vapour"};

std::vector<ReferenceRow> readReference(const std::string& file) {
    std::vector<ReferenceRow> rows;
    std::ifstream in(std::string(COILENGINE_TEST_DATA) + "/" + file);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream f(line);
        ReferenceRow r;
        f >> r.fluid >> r.tC;
        for (const char* key : kColumns)
            f >> r.values[key];
        if (f)
            rows.push_back(r);
    }
    return rows;
}

std::map<std::string, double> satQuery(const std::string& fluid, double tC) {
    std::ostringstream out, err, t;
    t << tC;
    std::map<std::string, double> kv;
    if (runSaturationQuery({fluid, t.str()}, out, err) != 0)
        return kv;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && line.compare(0, eq, "fluid") != 0)
            kv[line.substr(0, eq)] = std::stod(line.substr(eq + 1));
    }
    return kv;
}

// Relative tolerance of each key: pressures 0.1 %, densities and latent heat 0.2 %, heat capacity 1 %.
double tolerance(const std::string& key) {
    if (key.rfind("p_", 0) == 0)
        return 0.001;
    if (key.rfind("cp_", 0) == 0)
        return 0.01;
    return 0.002;
}

class FluidsTable : public ::testing::TestWithParam<ReferenceRow> {};

TEST_P(FluidsTable, SaturationQueryMatchesTheReferenceEquation) {
    const ReferenceRow& r = GetParam();
    const auto kv = satQuery(r.fluid, r.tC);
    ASSERT_FALSE(kv.empty()) << r.fluid << " " << r.tC;
    for (const auto& [key, expected] : r.values)
        EXPECT_NEAR(kv.at(key) / expected, 1.0, tolerance(key))
            << key << ": " << kv.at(key) << " against " << expected;
}

std::string rowName(const ::testing::TestParamInfo<ReferenceRow>& info) {
    std::string n = info.param.fluid + "_" + (info.param.tC < 0 ? "minus" : "") +
                    std::to_string(std::lround(std::fabs(info.param.tC))) + "C";
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

void PrintTo(const ReferenceRow& r, std::ostream* os) {
    *os << r.fluid << " " << r.tC << " C";
}

INSTANTIATE_TEST_SUITE_P(Reference, FluidsTable, ::testing::ValuesIn(readReference("fluids.tsv")), rowName);

// The mixture model's blends (and R1234ze(E), pure) against blends.tsv: pressures within 0.2 %,
// densities and latent heat within 0.5 %, cp within 1 %.
class BlendsTable : public ::testing::TestWithParam<ReferenceRow> {};

TEST_P(BlendsTable, SaturationQueryMatchesTheMixtureModel) {
    const ReferenceRow& r = GetParam();
    const auto kv = satQuery(r.fluid, r.tC);
    ASSERT_FALSE(kv.empty()) << r.fluid << " " << r.tC;
    for (const auto& [key, expected] : r.values) {
        const double tol = key.rfind("p_", 0) == 0 ? 0.002 : key.rfind("cp_", 0) == 0 ? 0.01 : 0.005;
        EXPECT_NEAR(kv.at(key) / expected, 1.0, tol) << key << ": " << kv.at(key) << " against " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Reference, BlendsTable, ::testing::ValuesIn(readReference("blends.tsv")), rowName);

// A binary of the mixture model whose second component has gone: bubble and dew point are the pure
// fluid's saturation (equal pressure and Gibbs energy of its own equation).
TEST(Mixture, PureComponentLimitGivesThePureFluid) {
    const props::FluidData* r32 = props::findFluidData("R32");
    const props::MixtureEquation mix({r32, props::findFluidData("R1234yf")}, {1.0, 0.0});
    const props::HelmholtzEquation pure(*r32);
    for (double T : {243.15, 283.15, 323.15}) {
        props::SaturationPoint s;
        ASSERT_TRUE(pure.saturation(T, s));
        for (bool bubble : {true, false}) {
            double p = 0, rhoFixed = 0, rhoOther = 0;
            std::vector<double> other;
            ASSERT_TRUE(mix.equilibrium(T, {1.0, 0.0}, bubble, p, other, rhoFixed, rhoOther)) << T;
            EXPECT_NEAR(p / s.pLiquid, 1.0, 1e-7) << T;
            const double rhoLiquid = (bubble ? rhoFixed : rhoOther) * r32->molarMass;
            EXPECT_NEAR(rhoLiquid / s.rhoLiquid, 1.0, 1e-7) << T;
        }
    }
}

// R448A and R449A glide by about 4 to 6 K between bubble and dew point at one pressure; R454B by
// about 1.5 K; R513A is nearly azeotropic.
TEST(Mixture, BlendsHaveTheirGlide) {
    struct Glide {
        const char* name;
        double minK, maxK;
    };
    for (const Glide& g : {Glide{"R448A", 4.0, 7.0}, Glide{"R449A", 4.0, 7.0}, Glide{"R454B", 0.8, 2.0},
                           Glide{"R513A", 0.0, 0.3}}) {
        auto f = Refrigerant::create(g.name);
        ASSERT_TRUE(f) << g.name;
        const double p = f->dewPressure(0.0);
        const double glide = f->dewTemperature(p) - f->bubbleTemperature(p);
        EXPECT_GE(glide, g.minK) << g.name;
        EXPECT_LE(glide, g.maxK) << g.name;
        // along the glide: quality and temperature from pressure and enthalpy
        const double hL = f->saturatedLiquid(p).h, hV = f->saturatedVapour(p).h;
        EXPECT_NEAR(f->quality(p, 0.5 * (hL + hV)), 0.5, 1e-9) << g.name;
        const double tMid = f->temperature(p, 0.5 * (hL + hV));
        EXPECT_GT(tMid, f->bubbleTemperature(p)) << g.name;
        EXPECT_LT(tMid, f->dewTemperature(p)) << g.name;
        EXPECT_NEAR(f->temperature(p, hV + 20.0), f->vapourTemperature(hV + 20.0, p), 1e-9) << g.name;
    }
}

// The temperature along the glide follows the mixture model, not a straight line between bubble and
// dew point: isothermal flashes (Rachford-Rice on the model's fugacities, computed apart from the
// engine) at the dew pressure of the given temperature give the quality at a two-phase temperature.
TEST(Mixture, TemperatureAlongTheGlideFollowsTheFlash) {
    struct Flash {
        const char* name;
        double dewC, quality, tC;
    };
    for (const Flash& c : {Flash{"R448A", 5.0, 0.1311, -0.411}, Flash{"R448A", 5.0, 0.4621, 1.393},
                           Flash{"R448A", 5.0, 0.9145, 4.399}, Flash{"R454C", 5.0, 0.4798, 0.875},
                           Flash{"R454C", 5.0, 0.7704, 3.350}, Flash{"R454B", 0.0, 0.4638, -1.022}}) {
        auto f = Refrigerant::create(c.name);
        ASSERT_TRUE(f) << c.name;
        const double p = f->dewPressure(c.dewC);
        const double hL = f->saturatedLiquid(p).h, hV = f->saturatedVapour(p).h;
        const double h = hL + c.quality * (hV - hL);
        EXPECT_NEAR(f->temperature(p, h), c.tC, 0.02) << c.name << " at quality " << c.quality;
        // the slope along the glide agrees with the temperatures around it
        const Refrigerant::TwoPhasePoint s = f->twoPhase(p, h);
        const double dh = 0.01 * (hV - hL);
        const double dT = f->temperature(p, h + dh) - f->temperature(p, h - dh);
        EXPECT_NEAR(s.dhdt, 2 * dh / dT, 0.2 * s.dhdt) << c.name;
    }
}

// The new refrigerants through a whole run: every input code rates the README's evaporator and a
// condenser, and each closes its energy balance.
TEST(Mixture, EveryRefrigerantCodeRatesBothApplications) {
    for (int code = 12; code <= Refrigerant::lastCode(); ++code) {
        for (const char* app : {"1,0", "2,0"}) {
            const bool dx = app[0] == '1';
            std::ostringstream deck;
            deck << app << "\r\n0.375,0.012,1,0.866,4,24,39.37,6\r\n1,12,0.006,1,1,1\r\n3000,"
                 << (dx ? "80,67" : "95,75") << ",0\r\n"
                 << code << (dx ? ",40,100,10" : ",120,160,10,0") << "\r\n0,0,0\r\n";
            const std::string out = calculate(deck.str());
            const std::string marker = dx ? "RESULTS DXEVAP" : "RESULTS CONDENSER";
            EXPECT_NE(out.find(marker), std::string::npos) << code << " " << app << "\n" << out;
            const auto e = out.find("Energy balance: air side ");
            ASSERT_NE(e, std::string::npos) << code << " " << app;
            double air = 0, tube = 0;
            ASSERT_EQ(std::sscanf(out.c_str() + e, "Energy balance: air side %lf BTU/h, tube side %lf", &air,
                                  &tube),
                      2);
            EXPECT_NEAR(tube / air, 1.0, 0.005) << code << " " << app;
        }
    }
}

TEST(FluidsTable, EveryFluidTheEngineOffersHasReferenceRows) {
    auto rows = readReference("fluids.tsv");
    auto blends = readReference("blends.tsv");
    rows.insert(rows.end(), blends.begin(), blends.end());
    ASSERT_GT(rows.size(), 100u);
    for (const std::string& name : Refrigerant::names()) {
        const auto n =
            std::count_if(rows.begin(), rows.end(), [&](const ReferenceRow& r) { return r.fluid == name; });
        EXPECT_GE(n, 3) << name;
    }
}

// Check values of IAPWS 2008 (viscosity, table 4) and IAPWS 2011 (conductivity, table 4), evaluated at
// the given temperature and density.
TEST(Transport, WaterMatchesTheIapwsCheckValues) {
    const props::HelmholtzEquation eos(*props::findFluidData("water"));
    const props::TransportProperties t(eos);
    struct Check {
        double T, rho, mu, k; // K, kg/m3, uPa s, mW/(m K); 0: not given
    };
    for (const Check& c : {Check{298.15, 998, 889.735100, 607.712868},
                           Check{298.15, 1200, 1437.649467, 799.038144}, Check{373.15, 1000, 307.883622, 0},
                           Check{298.15, 0, 0, 18.4341883}, Check{873.15, 0, 0, 79.1034659}}) {
        if (c.mu > 0) {
            EXPECT_NEAR(t.viscosity(c.T, c.rho) * 1e6, c.mu, 1e-5 * c.mu) << c.T << " K " << c.rho;
        }
        if (c.k > 0) {
            EXPECT_NEAR(t.conductivity(c.T, c.rho) * 1e3, c.k, 1e-5 * c.k) << c.T << " K " << c.rho;
        }
    }
}

// The secondary-fluid water path uses the same equations: heat capacity and density of the liquid against
// the reference rows (10 to 50 C) and the steam-table values at 100 C (958.35 kg/m3, 4.216 kJ/(kg K)).
TEST(Transport, WaterCoilPropertiesFollowTheReferenceEquation) {
    for (const ReferenceRow& r : readReference("fluids.tsv")) {
        if (r.fluid != "water")
            continue;
        const LiquidProperties w = SecondaryFluid::water(r.tC);
        EXPECT_NEAR(w.cp / r.values.at("cp_liquid"), 1.0, 0.005) << r.tC;
        EXPECT_NEAR(w.rho / r.values.at("rho_liquid"), 1.0, 0.002) << r.tC;
    }
    const LiquidProperties w100 = SecondaryFluid::water(100.0);
    EXPECT_NEAR(w100.rho / 958.35, 1.0, 0.002);
    EXPECT_NEAR(w100.cp / 4.216, 1.0, 0.005);
}

// The tables the coil models read (saturation every 0.5 K, vapour on a pressure and superheat grid)
// against the equations evaluated directly, over each fluid's whole range; also finds a row that fails.
TEST(Refrigerant, TablesFollowTheEquationsOverTheWholeRange) {
    for (const std::string& name : Refrigerant::names()) {
        auto f = Refrigerant::create(name);
        ASSERT_TRUE(f) << name;
        const double tStart = f->minTemperatureC(), tEnd = f->maxTemperatureC();
        int row = 0;
        for (double t = tStart; t <= tEnd; t += 0.5, ++row) { // every row; every 2 K a point between rows
            ASSERT_TRUE(std::isfinite(f->bubblePressure(t)) &&
                        std::isfinite(f->saturatedVapour(f->dewPressure(t)).h))
                << name << " " << t;
            if (row % 4 != 0 && t < tEnd - 5)
                continue;
            const double tm = std::min(t + 0.25, tEnd);
            SaturationReport s;
            ASSERT_TRUE(f->saturationAt(tm, s)) << name << " " << tm;
            const PhaseProperties l = f->saturatedLiquid(s.pBubble), v = f->saturatedVapour(s.pDew);
            const double tol = tm > tEnd - 5 ? 0.01 : 0.001; // the last rows bend towards the critical point
            EXPECT_NEAR(l.t, tm, 0.01) << name << " " << tm;
            EXPECT_NEAR(l.h - s.hLiquid, 0.0, tol * (s.hVapour - s.hLiquid)) << name << " " << tm;
            EXPECT_NEAR(v.h - s.hVapour, 0.0, tol * (s.hVapour - s.hLiquid)) << name << " " << tm;
            EXPECT_NEAR(v.rho / s.rhoVapour, 1.0, 2 * tol) << name << " " << tm;
            EXPECT_NEAR(l.mu / s.muLiquid, 1.0, 2 * tol) << name << " " << tm;
            EXPECT_NEAR(v.k / s.kVapour, 1.0, 2 * tol) << name << " " << tm;
        }
    }
}

TEST(Refrigerant, VapourTableFollowsTheEquation) {
    for (const char* name : {"R134a", "R410A", "R32", "R744", "R717", "R22"}) {
        auto f = Refrigerant::create(name);
        const props::HelmholtzEquation eos(*props::findFluidData(name));
        const props::TransportProperties tr(eos);
        const double hRef = f->liquid(0.0).h - eos.state(273.15, f->liquid(0.0).rho).h;
        for (double tSat : {-20.0, 5.0, 25.0}) {
            if (tSat > f->maxTemperatureC() - 2)
                continue;
            const double p = f->dewPressure(tSat) * 1.013; // between the grid's pressures
            for (double superheat : {0.4, 3.7, 25.2, 80.5}) {
                const double t = f->dewTemperature(p) + superheat;
                const PhaseProperties v = f->vapour(t, p);
                const double rho = eos.density(t + 273.15, p, false);
                const props::ThermoState s = eos.state(t + 273.15, rho);
                EXPECT_NEAR(v.h, s.h + hRef, 0.02) << name << " " << t << " C " << p << " kPa";
                EXPECT_NEAR(v.rho / rho, 1.0, 5e-4) << name << " " << t;
                EXPECT_NEAR(v.cp / s.cp, 1.0, 2e-3) << name << " " << t;
                EXPECT_NEAR(v.mu / tr.viscosity(t + 273.15, rho), 1.0, 1e-3) << name << " " << t;
                EXPECT_NEAR(v.k / tr.conductivity(t + 273.15, rho), 1.0, 2e-3) << name << " " << t;
                EXPECT_NEAR(f->vapourTemperature(v.h, p), t, 1e-4) << name << " " << t;
            }
        }
    }
}

TEST(Refrigerant, OffersNoLiquidBelowTheTriplePoint) {
    auto co2 = Refrigerant::create("R744");
    EXPECT_GE(co2->minTemperatureC(), -56.56);
    SaturationReport s;
    EXPECT_FALSE(co2->saturationAt(-57.0, s));
    EXPECT_TRUE(co2->saturationAt(co2->minTemperatureC(), s));
}

} // namespace
