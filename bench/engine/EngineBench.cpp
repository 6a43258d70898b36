// Speed of the engine on a 4-row, 24-tubes-high, 1 m long R410A evaporator, as one program run does it
// (input reading, property tables, rating or design, output text).
#include "io/EngineApp.h"

#include <benchmark/benchmark.h>

namespace {

const char* kRating = "1,0\r\n0.375,0.012,1,0.866,4,24,39.37,6\r\n1,12,0.006,1,1,1\r\n3000,80,67,0\r\n"
                      "5,40,100,10\r\n0,0,0\r\n";
// design mode: the finned length for 90000 BTU/h
const char* kDesign = "1,1\r\n0.375,0.012,1,0.866,4,24,39.37,6\r\n1,12,0.006,1,1,1\r\n3000,80,67,0\r\n"
                      "5,40,100,10\r\n0,0,0\r\n90000,0,0\r\n";

void BM_EvaporatorRating(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(coilengine::calculate(kRating));
}
BENCHMARK(BM_EvaporatorRating)->Unit(benchmark::kMillisecond);

void BM_EvaporatorDesign(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(coilengine::calculate(kDesign));
}
BENCHMARK(BM_EvaporatorDesign)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
