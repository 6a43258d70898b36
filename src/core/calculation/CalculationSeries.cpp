#include "calculation/CalculationSeries.h"

#include "platform/ParallelRunner.h"

#include <map>

namespace {

class SeriesRuns : public cs::IEngineRuns {
public:
    explicit SeriesRuns(CalculationSeries& series) : series_(series) {}

    bool Prepare(size_t k, const std::string& folder, std::string& program, std::string& error) override {
        WorksheetCalculation* view = series_.prepare(k);
        if (!view)
            return false;
        Run& run = runs_[k];
        run.view = view;
        return view->PrepareCalculation(folder, run.prepared) &&
               cs::ResolveEngineProgram(view->Folders().program, view->Line().EngineProgram(), program,
                                        error);
    }

    void Finish(size_t k, const std::string& folder, const cs::EngineRunOutcome& engine,
                const std::string& error) override {
        auto found = runs_.find(k);
        if (found == runs_.end()) {
            series_.finish(k, nullptr, nullptr);
            return;
        }
        Run& run = found->second;
        if (run.prepared.prepared) {
            run.prepared.result.engine = engine;
            run.prepared.result.engineError = error;
        }
        run.view->FinishCalculation(folder, run.prepared);
        series_.finish(k, run.view, &run.prepared.result);
        runs_.erase(found);
    }

private:
    struct Run {
        WorksheetCalculation* view = nullptr;
        PreparedCalculation prepared;
    };
    CalculationSeries& series_;
    std::map<size_t, Run> runs_;
};

} // namespace

bool RunCalculationSeries(size_t count, int jobs, const std::string& workingFolder, CalculationSeries& series,
                          cs::IEngineProgress* progress, const cs::EngineRunSettings& settings,
                          std::string* busy) {
    SeriesRuns runs(series);
    return cs::ParallelRunner(workingFolder, jobs).Run(count, runs, progress, settings, busy);
}
