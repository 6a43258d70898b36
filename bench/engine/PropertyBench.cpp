// Cost of the refrigerant properties against a yardstick measured in the same run: one evaluation of the
// moist-air saturation pressure (an exponential of a short polynomial), the cheapest property the coil
// model calls. The tabulated calls are what the coil model makes per tube segment; the direct ones are
// what one table row or vapour point costs once per process.
#include "properties/FluidModel.h"
#include "properties/Psychrometrics.h"
#include "properties/Refrigerant.h"

#include <benchmark/benchmark.h>

namespace {

using namespace coilengine;

void BM_Yardstick_MoistAirSaturationPressure(benchmark::State& state) {
    double t = 5.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(psychro::saturationPressure(t));
        t = t < 30.0 ? t + 0.01 : 5.0;
    }
}
BENCHMARK(BM_Yardstick_MoistAirSaturationPressure);

// the two saturated states the coil model reads at each two-phase segment
void BM_Tabulated_SaturatedLiquidAndVapour(benchmark::State& state) {
    auto f = Refrigerant::create("R410A");
    const double p0 = f->dewPressure(5.0);
    double p = p0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f->saturatedLiquid(p));
        benchmark::DoNotOptimize(f->saturatedVapour(p));
        p = p < 1.1 * p0 ? p + 0.3 : p0;
    }
}
BENCHMARK(BM_Tabulated_SaturatedLiquidAndVapour);

// a superheated segment: temperature from enthalpy, then the vapour's properties
void BM_Tabulated_VapourFromEnthalpy(benchmark::State& state) {
    auto f = Refrigerant::create("R410A");
    const double p = f->dewPressure(5.0);
    const double h0 = f->saturatedVapour(p).h;
    double h = h0;
    for (auto _ : state) {
        const double t = f->vapourTemperature(h, p);
        benchmark::DoNotOptimize(f->vapour(t, p));
        h = h < h0 + 30.0 ? h + 0.1 : h0;
    }
}
BENCHMARK(BM_Tabulated_VapourFromEnthalpy);

// one saturation row: equal pressure and Gibbs energy, both phases, transport properties
void BM_Direct_SaturationRow(benchmark::State& state) {
    auto m = props::makeFluidModel(state.range(0) == 0 ? "R410A" : "R32");
    double t = 263.15;
    for (auto _ : state) {
        props::SaturatedPhases s;
        benchmark::DoNotOptimize(m->saturation(t, s));
        t = t < 303.15 ? t + 0.5 : 263.15;
    }
}
BENCHMARK(BM_Direct_SaturationRow)->Arg(0)->Arg(1); // 1: R32, transport by corresponding states

// one vapour point: density from temperature and pressure, heat capacity, transport properties
void BM_Direct_VapourPoint(benchmark::State& state) {
    auto m = props::makeFluidModel("R410A");
    double t = 283.15;
    for (auto _ : state) {
        props::PhaseState s;
        benchmark::DoNotOptimize(m->single(t, 900.0, false, s));
        t = t < 333.15 ? t + 0.5 : 283.15;
    }
}
BENCHMARK(BM_Direct_VapourPoint);

} // namespace
