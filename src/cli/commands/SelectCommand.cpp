// select: every coil of a family that meets the worksheet's duty and the given limits, as a CSV table
// (or JSON) in the worksheet's unit system.

#include "commands/Commands.h"

#include "CommandTable.h"
#include "Console.h"
#include "ExitCodes.h"
#include "JobOptions.h"
#include "JsonText.h"

#include "document/Worksheet.h"
#include "platform/CodePageSetting.h"
#include "platform/ParallelRunner.h"
#include "selection/FamilySelection.h"
#include "selection/SelectionTable.h"
#include "text/CodePage.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace cs {
namespace {

constexpr size_t kMostCoils = 100000; // a family beyond this is a typing error, not a selection

std::vector<int> Whole(const std::vector<double>& values) {
    return std::vector<int>(values.begin(), values.end());
}

// Reads the select command's options into request, jobs, output and format. False with a problem for
// bad usage. Fin type names are resolved later.
bool ParseSelectArguments(const CommandArguments& args, SelectionRequest& request,
                          std::vector<std::string>& finTypes, int& jobs, std::string& output,
                          std::string& format, std::string& problem) {
    std::map<std::string, std::string> named = args.values;
    for (const char* required : {"--rows", "--fpi", "--circuits"})
        if (!named.count(required)) {
            problem = std::string("select needs ") + required;
            return false;
        }
    std::vector<double> values;
    if (!ParseSelectionSeries(named["--rows"], 1, 20, true, values)) {
        problem = "--rows needs A-B or a list of whole numbers from 1 to 20";
        return false;
    }
    request.rows = Whole(values);
    if (!ParseSelectionSeries(named["--fpi"], 1, 40, false, request.finDensities)) {
        problem = "--fpi needs A-B or a list of fin densities from 1 to 40 fins per inch";
        return false;
    }
    request.circuits.clear();
    if (named["--circuits"] != "all") {
        if (!ParseSelectionSeries(named["--circuits"], 1, 500, true, values)) {
            problem = "--circuits needs a list of whole numbers from 1 to 500, or all";
            return false;
        }
        request.circuits = Whole(values);
    }
    finTypes.clear();
    if (named.count("--fin-types"))
        for (const std::string& name : SplitString(named["--fin-types"], ','))
            finTypes.push_back(Trim(name));
    request.fixedLength = 0;
    struct Limit {
        const char* option;
        double* value;
    };
    for (const Limit& limit :
         {Limit{"--length", &request.fixedLength}, Limit{"--max-air-dp", &request.limits.maxAirPressureDrop},
          Limit{"--max-tube-dp", &request.limits.maxTubePressureDrop},
          Limit{"--min-flux", &request.limits.minTubeFlux},
          Limit{"--max-flux", &request.limits.maxTubeFlux}}) {
        if (!named.count(limit.option))
            continue;
        if (!ParseNumber(named[limit.option], *limit.value) || *limit.value <= 0) {
            problem = std::string(limit.option) + " needs a number above 0 (in the worksheet's units)";
            return false;
        }
    }
    static const std::map<std::string, SelectionSort> kSorts = {{"face-area", SelectionSort::FaceArea},
                                                                {"material", SelectionSort::Material},
                                                                {"air-dp", SelectionSort::AirPressureDrop},
                                                                {"margin", SelectionSort::Margin},
                                                                {"family", SelectionSort::Family}};
    if (named.count("--sort")) {
        auto sort = kSorts.find(named["--sort"]);
        if (sort == kSorts.end()) {
            problem = "--sort is face-area, material, air-dp, margin or family";
            return false;
        }
        request.sort = sort->second;
    }
    if (named.count("--jobs") && !ParseJobs(named["--jobs"], jobs)) {
        problem = kJobsProblem;
        return false;
    }
    if (named.count("--shard") && !ParseShard(named["--shard"], request.shard, request.shards)) {
        problem = kShardProblem;
        return false;
    }
    format = named.count("--format") ? named["--format"] : "csv";
    if (format != "csv" && format != "json") {
        problem = "--format is csv or json";
        return false;
    }
    output = named["-o"];
    if (output.empty()) {
        problem = "select needs -o OUT.csv";
        return false;
    }
    return true;
}

} // namespace

int RunSelectCommand(CommandContext& context) {
    Worksheet& doc = *context.worksheet;
    const std::string& sheet = context.sheet;
    SelectionRequest request;
    std::vector<std::string> finTypeNames;
    int jobs = ParallelRunner::DefaultJobs();
    std::string output, format, problem;
    if (!ParseSelectArguments(context.args, request, finTypeNames, jobs, output, format, problem))
        return Usage(problem);
    if (OutputIsTheWorksheet(output, sheet))
        return kExitUsage;
    std::string cannot;
    if (!CanSaveFile(output, &cannot)) {
        std::fprintf(stderr, "coilsizer-cli: cannot write \"%s\": %s\n", EscapeControls(output).c_str(),
                     EscapeControls(cannot).c_str());
        return kExitUsage;
    }
    FamilySelection selection(doc);
    if (!selection.Ready()) {
        std::fprintf(stderr, "coilsizer-cli: no selection from \"%s\": %s\n", EscapeControls(sheet).c_str(),
                     EscapeControls(CodePageToUtf8(selection.Error(), CodePageFromSettings())).c_str());
        return kExitUsage;
    }
    // Fin types by the worksheet's names (a unique beginning, letter case ignored) or the engine's codes.
    const std::string codePage = CodePageFromSettings();
    for (const std::string& name : finTypeNames) {
        const std::string inArchive = Utf8ToCodePage(name, codePage);
        int found = 0, matches = 0;
        for (const auto& [code, item] : selection.FinTypes())
            if (StartsWithNoCase(item, inArchive) || std::to_string(code) == name) {
                found = code;
                ++matches;
            }
        if (matches != 1) {
            std::string known;
            for (const auto& [code, item] : selection.FinTypes())
                known += (known.empty() ? "" : ", ") + CodePageToUtf8(item, codePage);
            std::fprintf(stderr, "coilsizer-cli: %s fin type \"%s\"; the worksheet's are: %s\n",
                         matches ? "more than one" : "no", EscapeControls(name).c_str(), known.c_str());
            return kExitUsage;
        }
        request.finTypes.push_back(found);
    }
    SelectionRequest counted = request;
    if (counted.finTypes.empty())
        counted.finTypes.push_back(selection.WorksheetFinType());
    const size_t size = OrderedFamily(counted, selection.TubesInFace()).size();
    if (size > kMostCoils) {
        std::fprintf(stderr, "coilsizer-cli: the family holds %zu coils, more than %zu\n", size, kMostCoils);
        return kExitUsage;
    }

    const SelectionOutcome outcome = selection.Run(request, jobs);
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "coilsizer-cli: %s\n", EscapeControls(outcome.error).c_str());
        return kExitNoResults;
    }
    const SelectionTable table = MakeSelectionTable(selection, outcome);
    std::string text;
    if (format == "csv") {
        text = SelectionCsv(table);
    } else {
        text = SelectionJson(SelectionDutyText(selection), table, outcome, codePage);
    }
    std::string error;
    if (!SaveFile(output, text, &error)) {
        std::fprintf(stderr, "coilsizer-cli: cannot write \"%s\": %s\n", EscapeControls(output).c_str(),
                     EscapeControls(error).c_str());
        return kExitUsage;
    }
    std::fprintf(stderr, "coilsizer-cli: %s (%zu engine runs)\n",
                 EscapeControls(CodePageToUtf8(SelectionSummary(outcome), codePage)).c_str(), outcome.rated);
    return outcome.coils.empty() ? kExitNoResults : kExitOk;
}

} // namespace cs
