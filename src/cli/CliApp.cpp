#include "CliApp.h"

#include "BatchCommand.h"

#include "archive/DataArchive.h"
#include "calculation/EngineInput.h"
#include "calculation/EngineOutputParser.h"
#include "calculation/HtmlReport.h"
#include "calculation/MultipleCalculation.h"
#include "calculation/WorksheetCalculation.h"
#include "controls/LabelControl.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"
#include "document/WorksheetFile.h"
#include "lookups/Catalogue.h"
#include "platform/Dialogs.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ParallelRunner.h"
#include "platform/ProgramFolders.h"
#include "scripting/ScriptEvents.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace cs {

namespace {

const char* kUsage =
    "Usage: coilsizer-cli [GLOBAL OPTIONS] COMMAND [ARGUMENTS]\n"
    "\n"
    "Sizes and rates finned-tube coils without a window: builds worksheets from the data archive,\n"
    "runs the calculation engine and prints the results.\n"
    "\n"
    "Global options:\n"
    "  --program-dir DIR   the program folder: engine, data archive, loose files\n"
    "                      (default: the folder of this executable)\n"
    "  --data FILE         the data archive (default: \"Data.Dat\" in the program folder)\n"
    "  --work-dir DIR      where the engine files are written and the engine runs\n"
    "                      (default: the program folder when writable, else a per-user folder)\n"
    "  --help              this text\n"
    "\n"
    "Commands:\n"
    "  apps                         list the applications of the catalogue, one a line\n"
    "  new TITLE -o FILE.tav        create a worksheet with the default values of the application\n"
    "                               whose catalogue line contains TITLE (e.g. \"DX Evaporator- Metric\")\n"
    "  show FILE.tav                one line per field: number, screen, position, kind, label, text,\n"
    "                               display value, output text, unit label (tab-separated)\n"
    "  set FILE.tav N=VALUE ...     set field N (as numbered in the screen definitions) to VALUE,\n"
    "                               run its script as when leaving it, and save the worksheet\n"
    "  input FILE.tav               print the engine input the worksheet gives, without running anything\n"
    "  calc FILE.tav                calculate: the results caption, then label<TAB>value per result\n"
    "  report FILE.tav -o OUT.html [--project-name T] [--customer T] [--customer-ref T] [--maker-ref T]\n"
    "                               calculate, then write the HTML report with those project texts;\n"
    "                               OUT's extension becomes \".html\". Without results the file holds\n"
    "                               the page head only (exit status 3). The maker's logo address and\n"
    "                               contact line come from the keys LogoUrl and ContactLine of section\n"
    "                               [ZV Program] in the settings file ($XDG_CONFIG_HOME/coilsizer/\n"
    "                               coilsizer.ini); no logo by default\n"
    "  sweep FILE.tav --field LABEL (--values \"V1,V2,...\" | --min A --max B --inc C) -o OUT.csv\n"
    "        [--jobs N]             multiple calculation: set the field labelled LABEL (without its\n"
    "                               colon) to each value (A, A+C, ... below B), calculate each time and\n"
    "                               write one CSV line per run, then the other inputs (exit status 3\n"
    "                               when a run gave no results; C must be above zero). Up to N engines\n"
    "                               run at once (default: one per processor); the file is the same\n"
    "  batch FILE.tav... [--list LIST] -o OUT.csv [--jobs N] [--shard K/N]\n"
    "  batch FILE.tav --sets SETS.csv -o OUT.csv [--jobs N] [--shard K/N]\n"
    "                               calculate many worksheets (given, or one path a line in LIST), or\n"
    "                               one worksheet once per line of SETS.csv (header: field labels\n"
    "                               without colon, or field numbers; each line's values are entered as\n"
    "                               with set, starting from the saved worksheet). Writes one CSV row\n"
    "                               per run: worksheet or set number, the set's values, status, model,\n"
    "                               then one column per result, headed \"name (unit)\". --shard K/N\n"
    "                               takes runs K, K+N, K+2N, ... (counted from 1), so N machines share\n"
    "                               one list (exit status 3 when a run gave no results)\n"
    "  export FILE.tav -o OUT.csv   calculate, then append the result values to OUT.csv as one line\n"
    "                               (nothing is appended when the calculation gives no results)\n"
    "\n"
    "Messages go to standard error as \"caption: text\".\n"
    "Exit status: 0 success; 2 bad usage, unreadable worksheet or unwritable output file; 3 no results\n"
    "(output file, options file or no usable numbers); 4 the engine reported an error; 5 a field's\n"
    "script stopped the calculation.\n";

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitNoResults = 3;
constexpr int kExitEngineError = 4;
constexpr int kExitStopped = 5;

struct Options {
    std::string programDir;
    std::string dataFile;
    std::string workDir;
    std::vector<std::string> words;
};

int Usage(const std::string& problem) {
    std::fprintf(stderr, "coilsizer-cli: %s\n", problem.c_str());
    std::fputs("Try 'coilsizer-cli --help'.\n", stderr);
    return kExitUsage;
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& target) {
            if (i + 1 >= args.size()) {
                problem = "option " + a + " needs a value";
                return false;
            }
            target = args[++i];
            return true;
        };
        if (a == "--program-dir") {
            if (!value(options.programDir))
                return false;
        } else if (a == "--data") {
            if (!value(options.dataFile))
                return false;
        } else if (a == "--work-dir") {
            if (!value(options.workDir))
                return false;
        } else {
            options.words.push_back(a);
        }
    }
    return true;
}

// The tool's session: platform, folders and the opened data archive.
class Session {
public:
    explicit Session(const Options& options) : scoped_(platform_) {
        platform_.messages.echo = true;
        folders_.program = AbsolutePath(options.programDir);
        folders_.working = options.workDir.empty() ? ProgramFolders::DefaultWorkingFolder(folders_.program)
                                                   : AbsolutePath(options.workDir);
        dataFile_ = options.dataFile.empty() ? JoinPath(folders_.program, "Data.Dat") : options.dataFile;
    }
    ~Session() { DataArchive::Instance().Reset(); }

    [[nodiscard]] bool OpenArchive() {
        std::string error;
        if (DataArchive::Instance().Open(dataFile_, &error))
            return true;
        std::fprintf(stderr, "Error !!!: %s\n", error.c_str());
        return false;
    }

    const ProgramFolders& Folders() const { return folders_; }
    HeadlessPlatform& Platform() { return platform_; }

private:
    HeadlessPlatform platform_;
    ScopedPlatform scoped_;
    ProgramFolders folders_;
    std::string dataFile_;
};

int ReportOpenFailure(DocumentResult result, const std::string& path) {
    switch (result) {
    case DocumentResult::CannotRead:
        std::fprintf(stderr, "coilsizer-cli: cannot read the worksheet \"%s\"\n", path.c_str());
        break;
    case DocumentResult::CatalogueMissing:
        std::fprintf(stderr, "coilsizer-cli: the data archive holds no catalogue\n");
        break;
    default:
        break; // the document showed its own message
    }
    return kExitUsage;
}

int CmdApps(Session&) {
    for (const std::string& title : CatalogueTitles())
        std::printf("%s\n", title.c_str());
    return kExitOk;
}

int CmdNew(Session& session, const std::vector<std::string>& words) {
    std::string title, out;
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "-o" && i + 1 < words.size())
            out = words[++i];
        else if (title.empty())
            title = words[i];
        else
            return Usage("unexpected argument " + words[i]);
    }
    if (title.empty() || out.empty())
        return Usage("new needs TITLE and -o FILE.tav");
    Worksheet doc(session.Folders());
    DocumentResult r = doc.NewFromPickerResult(title);
    if (r != DocumentResult::Ok)
        return ReportOpenFailure(r, out);
    if (doc.SaveAs(out) != DocumentResult::Ok) {
        std::fprintf(stderr, "coilsizer-cli: cannot write the worksheet \"%s\"\n", out.c_str());
        return kExitUsage;
    }
    return kExitOk;
}

std::string UnitLabelText(Field& field) {
    LabelControl* unit = field.UnitWindow();
    return unit ? unit->Text() : std::string();
}

int CmdShow(Worksheet& doc) {
    ScreenSet* set = doc.View().GetScreenSet();
    for (int slot = 0; slot < set->FieldCount(); ++slot) {
        Field* field = set->FieldAt(slot);
        if (!field)
            continue;
        int screen = 0;
        for (int s = 0; s < set->ScreenCount(); ++s)
            if (set->PageAt(s) == field->Screen())
                screen = s;
        std::string text = field->GetText();
        std::string display = field->GetDisplayValue();
        std::string output = field->GetOutputText();
        std::printf("%d\t%d\t%d\t%s\t%s\t%s\t%s\t%s\t%s\n", slot + 1, screen, field->Position(),
                    field->KindName().c_str(), field->Label().c_str(), text.c_str(), display.c_str(),
                    output.c_str(), UnitLabelText(*field).c_str());
    }
    return kExitOk;
}

// What a user does in the field: type the value (the control's own events), then leave it.
void EnterValue(Field& field, const std::string& value) {
    field.SetText(value);
    if (field.KindName() == "combo") {
        field.OnComboChosen();
        return;
    }
    if (EditControl* edit = field.Edit())
        field.OnEdited(edit);
    field.SetArmed(true);
    (void)field.RunScript(EVT_LEAVE);
}

int CmdSet(Worksheet& doc, const std::string& path, const std::vector<std::string>& words) {
    ScreenSet* set = doc.View().GetScreenSet();
    std::vector<std::pair<int, std::string>> pairs;
    for (size_t i = 2; i < words.size(); ++i) {
        size_t eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0)
            return Usage("expected N=VALUE, got " + words[i]);
        std::string number = words[i].substr(0, eq);
        if (number.find_first_not_of("0123456789") != std::string::npos)
            return Usage("not a field number: " + number);
        int n = CAtoi(number);
        if (!set->FieldAt(n - 1))
            return Usage("the worksheet has no field " + number);
        pairs.emplace_back(n, words[i].substr(eq + 1));
    }
    for (const auto& [n, value] : pairs)
        EnterValue(*set->FieldAt(n - 1), value);
    set->RefreshAll();
    if (!WriteWorksheet(*set, path)) {
        std::fprintf(stderr, "coilsizer-cli: cannot write the worksheet \"%s\"\n", path.c_str());
        return kExitUsage;
    }
    return kExitOk;
}

int CmdInput(Worksheet& doc) {
    ScreenSet* set = doc.View().GetScreenSet();
    RunCoilScripts(*set);
    std::string text = FormatEngineInput(*set);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;
}

// Calculates; the exit status of a calculation without printing its results.
int CalculateForOutput(Worksheet& doc) {
    CalculateResult r = doc.View().Calculate();
    if (r.engine == EngineRunResult::NotStarted && r.outcome != CalculateOutcome::StoppedByScript &&
        r.outcome != CalculateOutcome::InputNotWritable)
        std::fprintf(stderr, "coilsizer-cli: the engine could not be started: %s\n", r.engineError.c_str());
    switch (r.outcome) {
    case CalculateOutcome::ResultsShown:
        return kExitOk;
    case CalculateOutcome::StoppedByScript:
        return kExitStopped;
    case CalculateOutcome::InputNotWritable:
        std::fprintf(stderr, "coilsizer-cli: cannot write the engine input \"%s\"\n",
                     doc.View().EngineInputPath().c_str());
        return kExitNoResults;
    case CalculateOutcome::NoResults:
        break;
    }
    return r.parserCode == kOutputDesignImpossible || r.parserCode == kOutputInputError ? kExitEngineError
                                                                                        : kExitNoResults;
}

int CmdCalc(Worksheet& doc) {
    int status = CalculateForOutput(doc);
    if (status != kExitOk)
        return status;
    const ResultsTable& table = doc.View().Results();
    std::printf("%s\n", table.Labels().empty() ? "" : table.Labels()[0].text.c_str());
    for (int p = 1; p <= table.PairCount(); ++p)
        std::printf("%s\t%s\n", table.Labels()[static_cast<size_t>(p)].text.c_str(),
                    table.Values()[static_cast<size_t>(p - 1)].text.c_str());
    return kExitOk;
}

// Named options of a command ("-o" and "--name VALUE"); every option needs a value.
bool ParseNamed(const std::vector<std::string>& words, const std::vector<std::string>& allowed,
                std::map<std::string, std::string>& named, std::string& problem) {
    for (size_t i = 2; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (std::find(allowed.begin(), allowed.end(), w) == allowed.end()) {
            problem = "unexpected argument " + w;
            return false;
        }
        if (i + 1 >= words.size()) {
            problem = "option " + w + " needs a value";
            return false;
        }
        if (named.count(w)) {
            problem = "option " + w + " given twice";
            return false;
        }
        named[w] = words[++i];
    }
    return true;
}

// The project data dialog answered from the command line: the texts already in the view stay.
class GivenProjectData : public IDialogs {
public:
    bool EnterProjectData(std::string&, std::string&, std::string&, std::string&) override { return true; }
};

int CmdReport(Session& session, Worksheet& doc, const std::vector<std::string>& words) {
    std::map<std::string, std::string> named;
    std::string problem;
    if (!ParseNamed(words, {"-o", "--project-name", "--customer", "--customer-ref", "--maker-ref"}, named,
                    problem))
        return Usage(problem);
    if (named["-o"].empty())
        return Usage("report needs -o OUT.html");
    ProjectData& data = doc.View().projectData;
    data.projectName = named["--project-name"];
    data.customer = named["--customer"];
    data.customerReference = named["--customer-ref"];
    data.makerReference = named["--maker-ref"];

    // The maker's logo and contact line as the user set them for the desktop program.
    IniSettings user(IniSettings::DefaultPath());
    for (auto [key, def] :
         {std::pair{kLogoUrlKey, kLogoUrlDefault}, std::pair{kContactLineKey, kContactLineDefault}})
        (void)session.Platform().settings.WriteProfileString(
            key, user.GetProfileString(key, def, kReportSettingLength));

    (void)CalculateForOutput(doc);
    GivenProjectData dialogs;
    IDialogs* previous = SetDialogs(&dialogs);
    HtmlReportResult written = WriteHtmlReportFile(doc.View(), MakeHtmlFileName(named["-o"]));
    SetDialogs(previous);
    switch (written) {
    case HtmlReportResult::Written:
        return kExitOk;
    case HtmlReportResult::NoResults:
        return kExitNoResults;
    default:
        return kExitUsage;
    }
}

int CmdSweep(Worksheet& doc, const std::vector<std::string>& words) {
    std::map<std::string, std::string> named;
    std::string problem;
    if (!ParseNamed(words, {"-o", "--field", "--values", "--min", "--max", "--inc", "--jobs"}, named,
                    problem))
        return Usage(problem);
    int jobs = ParallelRunner::DefaultJobs();
    if (named.count("--jobs") && !ParseJobs(named["--jobs"], jobs))
        return Usage("--jobs needs a whole number from 1 to 256");
    if (named["-o"].empty() || named["--field"].empty())
        return Usage("sweep needs --field LABEL and -o OUT.csv");
    const bool hasValues = named.count("--values") != 0;
    const bool hasRange = named.count("--min") || named.count("--max") || named.count("--inc");
    if (hasValues == hasRange)
        return Usage("sweep needs either --values or --min, --max and --inc");
    if (hasValues && named["--values"].empty())
        return Usage("--values needs at least one value");
    if (hasRange && (named["--min"].empty() || named["--max"].empty() || named["--inc"].empty()))
        return Usage("sweep needs all of --min, --max and --inc");

    MultipleCalculation dialog(doc.View().GetScreenSet());
    dialog.OnOK(named["--field"], named["--values"], named["--min"], named["--max"], named["--inc"]);
    if (!dialog.chosenField) {
        std::string list;
        for (const std::string& label : dialog.LabelList())
            list += "\n  " + label;
        std::fprintf(stderr, "coilsizer-cli: no input field \"%s\" can be varied; the fields are:%s\n",
                     named["--field"].c_str(), list.c_str());
        return kExitUsage;
    }
    MultipleCalcResult r = MultipleCalc(doc.View(), dialog, named["-o"], jobs);
    switch (r.code) {
    case MultipleCalcResult::Code::Done:
        return r.failedRuns > 0 ? kExitNoResults : kExitOk;
    default:
        return kExitUsage;
    }
}

int CmdExport(Worksheet& doc, const std::vector<std::string>& words) {
    std::map<std::string, std::string> named;
    std::string problem;
    if (!ParseNamed(words, {"-o"}, named, problem))
        return Usage(problem);
    if (named["-o"].empty())
        return Usage("export needs -o OUT.csv");
    const int calculated = CalculateForOutput(doc);
    if (calculated != kExitOk)
        return calculated;
    if (!ExportResults(doc.View().Results(), named["-o"])) {
        std::fprintf(stderr, "coilsizer-cli: cannot write \"%s\"\n", named["-o"].c_str());
        return kExitUsage;
    }
    return kExitOk;
}

} // namespace

int RunCli(const std::string& executablePath, const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
    Options options;
    std::string problem;
    if (!ParseOptions(args, options, problem))
        return Usage(problem);
    if (options.words.empty())
        return Usage("no command given");
    if (options.programDir.empty())
        options.programDir = ProgramFolders::RunningProgramFolder(executablePath);

    const std::string& command = options.words[0];
    static const std::map<std::string, size_t> kMinimumWords = {
        {"apps", 1}, {"new", 2},    {"show", 2},  {"set", 3},    {"input", 2},
        {"calc", 2}, {"report", 2}, {"sweep", 2}, {"export", 2}, {"batch", 2}};
    auto known = kMinimumWords.find(command);
    if (known == kMinimumWords.end())
        return Usage("unknown command " + command);
    if (options.words.size() < known->second)
        return Usage(command + " needs more arguments");
    if ((command == "show" || command == "input" || command == "calc") && options.words.size() > 2)
        return Usage("unexpected argument " + options.words[2]);

    Session session(options);
    if (!session.OpenArchive())
        return kExitUsage;
    if (command == "apps")
        return CmdApps(session);
    if (command == "new")
        return CmdNew(session, options.words);
    if (command == "batch") {
        BatchOptions batch;
        if (!ParseBatchArguments(options.words, ParallelRunner::DefaultJobs(), batch, problem))
            return Usage(problem);
        return RunBatch(session.Folders(), batch, EnterValue);
    }

    const std::string& path = options.words[1];
    Worksheet doc(session.Folders());
    DocumentResult opened = doc.Open(path);
    if (opened != DocumentResult::Ok)
        return ReportOpenFailure(opened, path);
    if (command == "show")
        return CmdShow(doc);
    if (command == "set")
        return CmdSet(doc, path, options.words);
    if (command == "input")
        return CmdInput(doc);
    if (command == "report")
        return CmdReport(session, doc, options.words);
    if (command == "sweep")
        return CmdSweep(doc, options.words);
    if (command == "export")
        return CmdExport(doc, options.words);
    return CmdCalc(doc);
}

} // namespace cs
