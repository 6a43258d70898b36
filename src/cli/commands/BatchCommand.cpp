// batch: many worksheets, or one worksheet with a table of value sets, calculated with several engines
// at once into one CSV file with a header row and one row per run.

#include "commands/Commands.h"

#include "CommandTable.h"
#include "Console.h"
#include "CsvText.h"
#include "ExitCodes.h"
#include "JobOptions.h"
#include "Session.h"

#include "calculation/CalculationSeries.h"
#include "calculation/EngineOutputParser.h"
#include "controls/LabelControl.h"
#include "definitions/Field.h"
#include "definitions/FieldEntry.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"
#include "platform/CodePageSetting.h"
#include "platform/ParallelRunner.h"
#include "text/CodePage.h"
#include "text/Csv.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

namespace cs {
namespace {

struct BatchOptions {
    std::vector<std::string> worksheets; // worksheet mode: the worksheets, in order
    std::string worksheet;               // value-set mode: the worksheet the sets start from
    std::string setsFile;                // value-set mode: CSV with a header of field names
    std::string output;
    int jobs = 1;
    int shard = 1; // this machine's share: runs shard, shard + shards, ... (counted from 1)
    int shards = 1;
};

std::string LabelOf(const Field& field) {
    const LabelControl* label = field.LabelWindow();
    return Trim(ReplaceAll(label ? label->Text() : field.Label(), ":", ""));
}

std::string UnitOf(const Field& field) {
    const LabelControl* unit = field.UnitWindow();
    return Trim(unit ? unit->Text() : std::string());
}

// A value set's column: a field number, or the field's label without its colon.
Field* FindField(ScreenSet& set, const std::string& name) {
    int number = 0;
    if (ParseWhole(name, 1, ScreenSet::kMaxFieldNumber, number))
        return set.FieldAt(number - 1);
    for (int slot = 0; slot < set.FieldCount(); ++slot) {
        Field* field = set.FieldAt(slot);
        if (field && LabelOf(*field) == name)
            return field;
    }
    return nullptr;
}

// Texts of the data archive (labels, units, the model caption) in its code page, as UTF-8.
std::string FromArchive(const std::string& text) {
    return CodePageToUtf8(text, CodePageFromSettings());
}

std::string Status(const CalculateResult& r) {
    switch (r.outcome) {
    case CalculateOutcome::ResultsShown:
        return "ok";
    case CalculateOutcome::StoppedByScript:
        return "stopped by a field's script";
    case CalculateOutcome::InputNotWritable:
        return "the engine input cannot be written";
    case CalculateOutcome::InputRefused:
        return "a value was refused: " + r.message;
    case CalculateOutcome::FolderBusy:
        return "the working folder is busy";
    case CalculateOutcome::EngineFailed:
        switch (r.engine.result) {
        case EngineRunResult::NotStarted:
            return "the engine could not be started: " + r.engineError;
        case EngineRunResult::Terminated:
            return "the engine did not finish in time";
        case EngineRunResult::Failed:
            return "the engine exited with status " + std::to_string(r.engine.detail);
        case EngineRunResult::Crashed:
            return "the engine crashed (signal " + std::to_string(r.engine.detail) + ")";
        case EngineRunResult::Ended:
            break;
        }
        return r.message;
    case CalculateOutcome::NoResults:
        break;
    }
    switch (r.parserCode) {
    case kOutputFileMissing:
        return "no engine output";
    case kOptionsFileMissing:
        return "no program options file";
    case kOutputNoResults:
        return "no coil can be designed with the given data";
    case kOutputDesignImpossible:
    case kOutputInputError:
        return "the engine reported an error";
    default:
        return "no results";
    }
}

// The output file would replace one of the batch's own inputs: refused before anything runs.
bool OutputIsAnInput(const BatchOptions& options, const std::string& list, std::string& problem) {
    std::vector<std::string> inputs = options.worksheets;
    for (const std::string* file : {&options.worksheet, &options.setsFile, &list})
        if (!file->empty())
            inputs.push_back(*file);
    for (const std::string& input : inputs)
        if (SameFile(options.output, input)) {
            problem = "the output file \"" + options.output +
                      "\" is one of the batch's inputs; nothing was written";
            return true;
        }
    return false;
}

struct Row {
    std::vector<std::string> inputs;
    std::string status;
    std::string model;
    std::vector<std::pair<std::string, std::string>> results; // header cell, value
};

// Reads the batch command's arguments. False with a problem for bad usage.
bool ParseBatchArguments(const CommandArguments& args, BatchOptions& options, std::string& problem) {
    options = {};
    options.jobs = ParallelRunner::DefaultJobs();
    options.output = args.Value("-o");
    options.setsFile = args.Value("--sets");
    const std::string list = args.Value("--list");
    if (args.Has("--jobs") && !ParseJobs(args.Value("--jobs"), options.jobs)) {
        problem = kJobsProblem;
        return false;
    }
    if (args.Has("--shard") && !ParseShard(args.Value("--shard"), options.shard, options.shards)) {
        problem = kShardProblem;
        return false;
    }
    if (options.output.empty()) {
        problem = "batch needs -o OUT.csv";
        return false;
    }
    const std::vector<std::string>& positional = args.positional;
    if (!options.setsFile.empty()) {
        if (positional.size() != 1 || !list.empty()) {
            problem = "batch --sets needs exactly one worksheet";
            return false;
        }
        options.worksheet = positional[0];
        return !OutputIsAnInput(options, list, problem);
    }
    options.worksheets = positional;
    if (!list.empty()) {
        std::string text;
        if (!ReadFileBytes(list, SIZE_MAX, text)) {
            problem = "cannot read the list \"" + list + "\"";
            return false;
        }
        for (const std::string& line : SplitString(text, '\n')) {
            std::string path = Trim(line);
            if (!path.empty())
                options.worksheets.push_back(path);
        }
    }
    if (options.worksheets.empty()) {
        problem = "batch needs worksheets, a --list of them, or one worksheet with --sets";
        return false;
    }
    return !OutputIsAnInput(options, list, problem);
}

// Runs the batch and writes the CSV file; a value set's values are entered as a user would (a value
// that is refused leaves its row uncalculated, with the reason as its status). Returns the exit status:
// 0 every run gave results, 2 unreadable input or unwritable output, 3 a run gave none.
int RunBatch(const ProgramFolders& folders, const BatchOptions& options) {
    const bool withSets = !options.setsFile.empty();

    // The runs: one per worksheet, or one per value set (the line after the header).
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> sets;
    std::vector<int> slots; // value-set mode: the field slot of each column
    if (withSets) {
        std::string text;
        size_t badLine = 0;
        std::vector<std::vector<std::string>> records;
        if (!ReadFileBytes(options.setsFile, SIZE_MAX, text)) {
            std::fprintf(stderr, "coilsizer-cli: cannot read \"%s\"\n", options.setsFile.c_str());
            return kExitUsage;
        }
        // The value sets are UTF-8 (a byte-order mark allowed); labels and values go to the fields in the
        // archive's code page.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0)
            text.erase(0, 3);
        text = Utf8ToCodePage(text, CodePageFromSettings());
        if (!ParseCsv(text, records, &badLine)) {
            std::fprintf(stderr, "coilsizer-cli: \"%s\" line %zu: a quoted cell is not closed properly\n",
                         options.setsFile.c_str(), badLine);
            return kExitUsage;
        }
        if (records.empty()) {
            std::fprintf(stderr, "coilsizer-cli: \"%s\" has no header row\n", options.setsFile.c_str());
            return kExitUsage;
        }
        Worksheet probe(folders);
        const DocumentResult opened = probe.Open(options.worksheet);
        ShowMessages(::Platform().Messages(), probe.Told());
        if (opened != DocumentResult::Ok || !probe.Reading().ReadsWhole()) {
            std::fprintf(stderr, "coilsizer-cli: cannot read the worksheet \"%s\"\n",
                         options.worksheet.c_str());
            return kExitUsage;
        }
        ScreenSet& set = *probe.Calculation().GetScreenSet();
        for (const std::string& name : records[0]) {
            Field* field = FindField(set, Trim(name));
            if (!field) {
                std::fprintf(stderr, "coilsizer-cli: the worksheet has no field \"%s\"\n",
                             FromArchive(name).c_str());
                return kExitUsage;
            }
            header.push_back(NameWithUnit(FromArchive(LabelOf(*field)), FromArchive(UnitOf(*field))));
            for (int slot = 0; slot < set.FieldCount(); ++slot)
                if (set.FieldAt(slot) == field)
                    slots.push_back(slot);
        }
        for (size_t r = 1; r < records.size(); ++r) {
            if (records[r].size() != slots.size()) {
                std::fprintf(stderr, "coilsizer-cli: \"%s\" value set %zu has %zu values for %zu fields\n",
                             options.setsFile.c_str(), r, records[r].size(), slots.size());
                return kExitUsage;
            }
        }
        sets.assign(records.begin() + 1, records.end());
    }
    const size_t all = withSets ? sets.size() : options.worksheets.size();

    // This machine's share of the runs.
    std::vector<size_t> mine;
    for (size_t i = static_cast<size_t>(options.shard - 1); i < all; i += static_cast<size_t>(options.shards))
        mine.push_back(i);

    std::vector<Row> rows(mine.size());
    std::map<size_t, std::unique_ptr<Worksheet>> open;
    CalculationSeries series;
    series.prepare = [&](size_t k) -> WorksheetCalculation* {
        const size_t item = mine[k];
        Row& row = rows[k];
        const std::string& path = withSets ? options.worksheet : options.worksheets[item];
        row.inputs.push_back(withSets ? std::to_string(item + 1) : path);
        auto doc = std::make_unique<Worksheet>(folders);
        const DocumentResult opened = doc->Open(path);
        ShowMessages(::Platform().Messages(), doc->Told());
        if (opened != DocumentResult::Ok) {
            row.status = "the worksheet cannot be read";
            return nullptr;
        }
        // Nothing is calculated from a worksheet that does not say what would be calculated.
        const WorksheetReading& reading = doc->Reading();
        if (!reading.ReadsWhole()) {
            row.status = FromArchive("the worksheet does not read whole: " + reading.errors.front());
            return nullptr;
        }
        if (!reading.ruleBroken.empty()) {
            row.status = FromArchive("stopped by a field's script: " + reading.ruleBroken.front().message);
            return nullptr;
        }
        if (withSets) {
            ScreenSet& set = *doc->Calculation().GetScreenSet();
            std::string refusal;
            for (size_t c = 0; c < slots.size(); ++c) {
                row.inputs.push_back(FromArchive(sets[item][c]));
                if (refusal.empty())
                    refusal = EnterFieldValue(*set.FieldAt(slots[c]), sets[item][c]);
            }
            if (!refusal.empty()) {
                row.status = FromArchive("refused: " + refusal);
                return nullptr;
            }
            set.RefreshAll();
        }
        WorksheetCalculation* calculation = &doc->Calculation();
        open[k] = std::move(doc);
        return calculation;
    };
    series.finish = [&](size_t k, WorksheetCalculation* calculation, const CalculateResult* result) {
        Row& row = rows[k];
        if (result)
            ShowMessages(::Platform().Messages(), result->told);
        if (calculation && result) {
            row.status = FromArchive(Status(*result));
            const ResultsTable& table = calculation->Results();
            if (result->outcome == CalculateOutcome::ResultsShown) {
                row.model = FromArchive(table.CaptionText());
                for (const ResultPair& pair : table.Pairs()) {
                    const std::string& value = pair.value.text;
                    const size_t space = value.find_first_of(" \t\r\n\v\f");
                    const std::string number = value.substr(0, space);
                    const std::string unit =
                        space == std::string::npos ? std::string() : Trim(value.substr(space));
                    row.results.emplace_back(
                        NameWithUnit(FromArchive(Trim(ReplaceAll(pair.label.text, ":", ""))),
                                     FromArchive(unit)),
                        number);
                }
            }
        }
        open.erase(k);
    };
    std::string busy;
    if (!RunCalculationSeries(mine.size(), options.jobs, folders.working, series, nullptr, {}, &busy)) {
        std::fprintf(stderr, "coilsizer-cli: %s\n", EscapeControls(busy).c_str());
        return kExitNoResults;
    }

    // One header row: the inputs, status, model, then every result column in the order first met.
    std::vector<std::string> columns;
    columns.push_back(withSets ? "set" : "worksheet");
    columns.insert(columns.end(), header.begin(), header.end());
    columns.push_back("status");
    columns.push_back("model");
    const size_t fixed = columns.size();
    std::map<std::string, size_t> where;
    for (const Row& row : rows)
        for (const auto& [name, value] : row.results)
            if (where.emplace(name, columns.size()).second)
                columns.push_back(name);

    std::string out = CsvRow(columns);
    bool allOk = true;
    for (const Row& row : rows) {
        std::vector<std::string> cells(columns.size());
        for (size_t i = 0; i < row.inputs.size() && i + 2 < fixed; ++i)
            cells[i] = row.inputs[i];
        cells[fixed - 2] = row.status;
        cells[fixed - 1] = row.model;
        for (const auto& [name, value] : row.results)
            cells[where[name]] = value;
        out += CsvRow(cells);
        allOk = allOk && row.status == "ok";
    }
    if (!SaveFile(options.output, out)) {
        std::fprintf(stderr, "coilsizer-cli: cannot write \"%s\"\n", options.output.c_str());
        return kExitUsage;
    }
    return allOk ? kExitOk : kExitNoResults;
}

} // namespace

int RunBatchCommand(CommandContext& context) {
    BatchOptions options;
    std::string problem;
    if (!ParseBatchArguments(context.args, options, problem))
        return Usage(problem);
    return RunBatch(context.session.Folders(), options);
}

} // namespace cs
