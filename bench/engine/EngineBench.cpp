// Speed of the engine. Each target is shown beside a yardstick measured in the same run:
// - a whole engine run (program start, input, property tables, rating, output) beside a bare process
//   (/bin/true) started the same way;
// - a rating in-process (the tables already built, as in a design's later ratings) and each design,
//   beside that bare process too, so the ratios hold from one machine to the next.
// Targets: the default DX rating within 15 ms CPU in-process, every design within 0.5 s CPU (those that
// find no coil included). bench/engine/engine-targets.sh adds the instruction count of a whole run
// (callgrind, target 100 M) and the same output beside four busy processes.
#include "io/EngineApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// the bundled DX evaporator as it starts: 4 rows, 24 tubes, 48 in, 8 circuits, wavy fins, R410A
const char* kDefaultDx = "1,0\r\n0.375,0.014,1,0.866,4,24,48,8\r\n2,12,0.0045,1,1,1\r\n3000,80,67,0\r\n"
                         "5,40,100,10\r\n0,0,0\r\n";
// the engine's own example: 39.37 in, 6 circuits, plain fins
const char* kExampleDx = "1,0\r\n0.375,0.012,1,0.866,4,24,39.37,6\r\n1,12,0.006,1,1,1\r\n3000,80,67,0\r\n"
                         "5,40,100,10\r\n0,0,0\r\n";

struct DesignCase {
    const char* name;
    const char* deck;
};

// designs by length and by rows, for every application, some of which find no coil
const DesignCase kDesigns[] = {
    {"DxLength90k", "1,1\r\n0.375,0.012,1,0.866,4,24,39.37,6\r\n1,12,0.006,1,1,1\r\n3000,80,67,0\r\n"
                    "5,40,100,10\r\n0,0,0\r\n90000,0,0\r\n"},
    {"DxLength200kNoCoil", "1,1\r\n0.375,0.014,1,0.866,4,24,48,8\r\n2,12,0.0045,1,1,1\r\n3000,80,67,0\r\n"
                           "5,40,100,10\r\n0,0,0\r\n200000,0,240\r\n"},
    {"DxRows200kNoCoil", "1,2\r\n0.375,0.014,1,0.866,4,24,48,8\r\n2,12,0.0045,1,1,1\r\n3000,80,67,0\r\n"
                         "5,40,100,10\r\n0,0,0\r\n200000,0,12\r\n"},
    {"DxLength600kBeyondTheAir", "1,1\r\n0.375,0.014,1,0.866,4,24,48,8\r\n2,12,0.0045,1,1,1\r\n"
                                 "3000,80,67,0\r\n5,40,100,10\r\n0,0,0\r\n600000,0,240\r\n"},
    {"ChilledWaterLength8Rows", "3,1\r\n0.5,0.016,1.25,1.083,8,24,60,12\r\n2,10,0.006,1,1,1\r\n"
                                "4000,80,67,0\r\n40,0,45,24\r\n0,0,0\r\n200000,0,144\r\n"},
    {"ChilledWaterRows", "3,2\r\n0.5,0.016,1.25,1.083,4,24,60,12\r\n2,10,0.006,1,1,1\r\n4000,80,67,0\r\n"
                         "40,0,45,24\r\n0,0,0\r\n150000,0,8\r\n"},
    {"HotWaterLength", "4,1\r\n0.5,0.016,1.25,1.083,2,24,60,12\r\n1,8,0.006,1,1,1\r\n4000,60,50,0\r\n"
                       "40,0,180,10\r\n0,0,0\r\n200000,0,144\r\n"},
    {"CondenserLength", "2,1\r\n0.375,0.014,1,0.866,3,30,72,10\r\n2,12,0.0045,1,1,1\r\n6000,95,75,0\r\n"
                        "5,120,170,10,0\r\n0,0,0\r\n120000,0,144\r\n"},
    {"CondenserRows300kNoCoil", "2,2\r\n0.375,0.014,1,0.866,3,30,72,10\r\n2,12,0.0045,1,1,1\r\n"
                                "6000,95,75,0\r\n5,120,170,10,0\r\n0,0,0\r\n300000,0,12\r\n"},
};

void BM_RatingInProcess(benchmark::State& state, const char* deck) {
    coilengine::calculate(deck); // the property tables are built once per process
    for (auto _ : state)
        benchmark::DoNotOptimize(coilengine::calculate(deck));
}
BENCHMARK_CAPTURE(BM_RatingInProcess, DefaultDx, kDefaultDx)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RatingInProcess, ExampleDx, kExampleDx)->Unit(benchmark::kMillisecond);

void BM_Design(benchmark::State& state, const char* deck) {
    for (auto _ : state)
        benchmark::DoNotOptimize(coilengine::calculate(deck));
}

/// Starts a program with the arguments in the folder and waits for it; returns the child's CPU time
/// (user and system, seconds).
double runProgram(const std::vector<std::string>& args, const std::filesystem::path& folder) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    pid_t pid = 0;
    double cpu = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
              1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }
    std::filesystem::current_path(here);
    return cpu;
}

std::filesystem::path workFolder() {
    const auto dir =
        std::filesystem::temp_directory_path() / ("coilengine_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "D1.dat", std::ios::binary) << kDefaultDx;
    return dir;
}

/// Runs a program once per iteration; the counter child_cpu_ms is its mean CPU time.
void runEach(benchmark::State& state, const std::vector<std::string>& args) {
    const auto dir = workFolder();
    double cpu = 0;
    for (auto _ : state)
        cpu += runProgram(args, dir);
    state.counters["child_cpu_ms"] = benchmark::Counter(1000.0 * cpu / double(state.iterations()));
    std::filesystem::remove_all(dir);
}

void BM_BareProcess(benchmark::State& state) {
    runEach(state, {"/bin/true"});
}
// the child's time is the real time of the parent waiting: measured in real time
BENCHMARK(BM_BareProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeEngineRun(benchmark::State& state) {
    runEach(state, {COILENGINE_PROGRAM, "D1.dat", ">", "mirt.txt"});
}
BENCHMARK(BM_WholeEngineRun)->Unit(benchmark::kMillisecond)->UseRealTime();

int registerDesigns() {
    for (const auto& d : kDesigns)
        benchmark::RegisterBenchmark((std::string("BM_Design/") + d.name).c_str(), BM_Design, d.deck)
            ->Unit(benchmark::kMillisecond);
    return 0;
}
const int kRegistered = registerDesigns();

} // namespace

BENCHMARK_MAIN();
