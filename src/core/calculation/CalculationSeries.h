#pragma once
// A series of calculations made with up to a given number of engines at once: a multiple calculation
// over the values of one field, or a batch of worksheets. Each run is prepared and finished in the
// order of the series, on the calling thread, exactly as Calculate would make it.

#include "calculation/WorksheetCalculation.h"
#include "platform/Process.h"

#include <cstddef>
#include <functional>

struct CalculationSeries {
    // Sets up run k and gives the worksheet view to calculate (nullptr: run k is not calculated and
    // finish receives no result).
    std::function<WorksheetCalculation*(size_t k)> prepare;
    // Run k is over: its view shows its results (or is empty) and result says how it went.
    std::function<void(size_t k, WorksheetCalculation* view, const CalculateResult* result)> finish;
};

// Runs count calculations with at most jobs engines at once, all below workingFolder (jobs 1: one after
// another in workingFolder itself, taking turns with other calculations there: false, with nothing run
// and busy saying who holds the folder, when it stayed busy for the whole wait).
[[nodiscard]] bool RunCalculationSeries(size_t count, int jobs, const std::string& workingFolder,
                                        CalculationSeries& series, cs::IEngineProgress* progress = nullptr,
                                        const cs::EngineRunSettings& settings = {},
                                        std::string* busy = nullptr);
