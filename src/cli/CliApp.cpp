#include "CliApp.h"

#include "BatchCommand.h"
#include "CircuitryOptions.h"
#include "JsonText.h"
#include "SelectCommand.h"

#include "archive/DataArchive.h"
#include "calculation/EngineInput.h"
#include "calculation/EngineOutputParser.h"
#include "calculation/HtmlReport.h"
#include "calculation/MultipleCalculation.h"
#include "calculation/WorksheetCalculation.h"
#include "controls/ComboControl.h"
#include "controls/LabelControl.h"
#include "controls/ScriptEvents.h"
#include "definitions/Catalogue.h"
#include "definitions/Field.h"
#include "definitions/FieldEntry.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"
#include "document/WorksheetFile.h"
#include "platform/CodePageSetting.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ParallelRunner.h"
#include "platform/ProgramFolders.h"
#include "text/CodePage.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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
    "                      (default: the program folder when it is yours and writable,\n"
    "                      else a per-user folder)\n"
    "  --help              this text\n"
    "\n"
    "Commands:\n"
    "  apps                         list the applications of the catalogue, one a line\n"
    "  new TITLE -o FILE.tav [--force]\n"
    "                               create a worksheet with the default values of the application\n"
    "                               titled TITLE (letter case and blanks around the dash as you like,\n"
    "                               e.g. \"DX Evaporator - Metric\"); an existing FILE is replaced only\n"
    "                               with --force\n"
    "  show FILE.tav                one line per field: number, screen, position, kind, label, text,\n"
    "                               display value, output text, unit label (tab-separated)\n"
    "  set FILE.tav N=VALUE ...     set field N (as numbered in the screen definitions) to VALUE,\n"
    "                               run its script as when leaving it, and save the worksheet\n"
    "  input FILE.tav               print the engine input a calculation would write (the same bytes,\n"
    "                               CR LF line ends), without running the engine (exit status 5 when a\n"
    "                               field's script stops the calculation)\n"
    "  calc FILE.tav [--format F] [--circuitry FILE]\n"
    "                               calculate: the results caption, then label<TAB>value per result;\n"
    "                               --format json prints {caption, results: [{label, value, unit}],\n"
    "                               warnings} with each value a number (null when undefined), and for\n"
    "                               a coil rated with its circuitry circuits: [{circuit, tubes,\n"
    "                               flow_share, outlet_label, outlet, outlet_unit, capacity,\n"
    "                               capacity_unit, pressure_drop, pressure_drop_unit}]; without\n"
    "                               results {status, message, results: []};\n"
    "                               --format csv the rows kind,label,value,unit (kind caption, result\n"
    "                               or warning). --circuitry rates the coil with the circuitry of\n"
    "                               FILE for this run: the tubes of each circuit in flow order, each\n"
    "                               row x 1000 + tube (rows from the air inlet, tubes from the top),\n"
    "                               circuits separated by 0 (2001,2002,1002,1001,0,2003,...) or by \"/\"\n"
    "                               (2001 2002 1002 1001 / 2003 ...), the worksheet's own form, which\n"
    "                               set takes too\n"
    "  report FILE.tav -o OUT.html [--pdf OUT.pdf [--landscape]] [--project-name T] [--customer T]\n"
    "        [--customer-ref T] [--maker-ref T]\n"
    "                               calculate, then write the HTML report with those project texts;\n"
    "                               OUT's extension becomes \".html\". Without results the file holds\n"
    "                               the page head only (exit status as calc's, 3 at least). --pdf also\n"
    "                               prints the page to a PDF file (A4) as a browser does (needs\n"
    "                               coilsizer-pdf beside this tool); -o may then be left out. The maker's\n"
    "                               logo address and contact line come from the keys LogoUrl and\n"
    "                               ContactLine of section [ZV Program] in the settings file\n"
    "                               ($XDG_CONFIG_HOME/coilsizer/coilsizer.ini); no logo by default\n"
    "  sweep FILE.tav --field LABEL (--values \"V1,V2,...\" | --min A --max B --inc C) -o OUT.csv\n"
    "        [--tidy] [--jobs N]    multiple calculation: set the field labelled LABEL (without its\n"
    "                               colon) to each value (A, A+C, ... up to B, B included when the steps\n"
    "                               reach it), calculate each time and write one CSV line per run, then\n"
    "                               the other inputs; each run starts from the saved worksheet, and a\n"
    "                               value the field does not take refuses the sweep (exit status 3\n"
    "                               when a run gave no results; C must be above zero). --tidy writes\n"
    "                               the table only: one header row \"name (unit)\", RFC 4180 quoting.\n"
    "                               CSV files are UTF-8 unless CsvInCodePage=1 in the settings file.\n"
    "                               Up to N engines run at once (default: one per processor); the file\n"
    "                               is the same whatever N is\n"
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
    "  select FILE.tav --rows A-B --fpi A-B|LIST --circuits LIST|all -o OUT.csv [--fin-types LIST]\n"
    "        [--length L] [--max-air-dp X] [--max-tube-dp X] [--min-flux X] [--max-flux X]\n"
    "        [--sort face-area|material|air-dp|margin|family] [--format csv|json] [--jobs N]\n"
    "        [--shard K/N]\n"
    "                               every coil of the family (rows, fins per inch, circuits, fin types by\n"
    "                               name or code; all: every circuit count that gives each circuit the\n"
    "                               same tubes) that meets the worksheet's required capacity: the finned\n"
    "                               length found by the design by finned length (within the worksheet's\n"
    "                               maximum length and face velocity), or fixed at L. Limits in the\n"
    "                               worksheet's units: air and tube-side pressure drop, refrigerant mass\n"
    "                               flux (lb/(h ft2) or kg/(s m2)) or water velocity. One row per coil,\n"
    "                               headed \"name (unit)\", sorted by the key (ties by the next keys);\n"
    "                               the misses are counted by reason on standard error (exit status 3\n"
    "                               when no coil qualifies). --shard K/N takes the K-th of N consecutive\n"
    "                               parts of the family; the parts' rows together are the whole's, and\n"
    "                               with --sort family (the order of the search) the parts' files one\n"
    "                               after another are the whole's file, each header row but the first\n"
    "                               left out\n"
    "  export FILE.tav -o OUT.csv   calculate, then append the result values to OUT.csv as one line\n"
    "                               (nothing is appended when the calculation gives no results)\n"
    "\n"
    "Text is read and written as UTF-8 (the data archive's code page is Windows-1252 unless CodePage in\n"
    "the settings file names another). Messages go to standard error as \"caption: text\".\n"
    "Exit status: 0 success; 2 bad usage, unreadable worksheet (cut short, or a value its field does not\n"
    "take), refused value, a data archive member the application needs is missing, a working folder\n"
    "that cannot be used, or an unwritable output file; 3 no results (engine input not writable, no\n"
    "output file or no usable numbers, or the working folder stayed busy); 4 the engine failed (could\n"
    "not be started, exited with an error, crashed, was stopped at the time limit) or reported an error\n"
    "(results it marked as out of reach are printed as undefined); 5 a field's script stopped the\n"
    "calculation, or would change a value the worksheet holds.\n"
    "A number field takes one number in full in its own unit (a decimal comma is fine); a list takes an\n"
    "item's text, an item of its second list, or an item's value as show prints it.\n"
    "Ctrl-C (or SIGTERM, SIGHUP) ends the engine being waited for together with the tool.\n";

// Whether results were printed, and what the tool told on standard error: a calculation asked for as
// JSON that ends without results prints its failure as JSON from them.
bool printedResults = false;
std::vector<std::string> told;

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitNoResults = 3;
constexpr int kExitEngineError = 4;
constexpr int kExitStopped = 5;

// Text leaves the tool as UTF-8 and comes in as UTF-8; inside, it is in the archive's code page.
std::string Out(const std::string& text) {
    return CodePageToUtf8(text, CodePageFromSettings());
}
std::string In(const std::string& text) {
    return Utf8ToCodePage(text, CodePageFromSettings());
}
void PrintLine(const std::string& text) {
    const std::string line = Out(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

struct Options {
    std::string executable;
    std::string programDir;
    std::string dataFile;
    std::string workDir;
    std::vector<std::string> words;
};

// A text as a message shows it: control characters escaped.
std::string ShownText(const std::string& text) {
    return EscapeControls(text);
}

// Tells text (UTF-8) on standard error.
void Tell(const std::string& text) {
    told.push_back(text);
    std::fprintf(stderr, "coilsizer-cli: %s\n", ShownText(text).c_str());
}

int Usage(const std::string& problem) {
    Tell(problem);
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
    explicit Session(const Options& options) : scoped_(platform_), executable_(options.executable) {
        platform_.messages.echo = true;
        folders_.program = AbsolutePath(options.programDir);
        folders_.working = options.workDir.empty() ? ProgramFolders::DefaultWorkingFolder(folders_.program)
                                                   : AbsolutePath(options.workDir);
        dataFile_ = options.dataFile.empty() ? JoinPath(folders_.program, "Data.Dat") : options.dataFile;
        // The archive's code page and the CSV encoding, as the user set them for the desktop program.
        IniSettings user(IniSettings::DefaultPath());
        for (auto [key, def] : {std::pair{kCodePageKey, kDefaultCodePage}, std::pair{kCsvInCodePageKey, "0"}})
            (void)platform_.settings.WriteProfileString(key, user.GetProfileString(key, def, 81));
    }
    ~Session() {
        // What the program's messages said stays for a failure told as JSON.
        for (const auto& message : platform_.messages.messages)
            told.push_back(Out(message.text));
        DataArchive::Instance().Reset();
    }

    [[nodiscard]] bool OpenArchive() {
        std::string error;
        if (DataArchive::Instance().Open(dataFile_, &error))
            return true;
        std::fprintf(stderr, "Error !!!: %s\n", ShownText(error).c_str());
        return false;
    }

    const ProgramFolders& Folders() const { return folders_; }
    const std::string& ExecutablePath() const { return executable_; }
    HeadlessPlatform& Platform() { return platform_; }

private:
    HeadlessPlatform platform_;
    ScopedPlatform scoped_;
    ProgramFolders folders_;
    std::string dataFile_;
    std::string executable_;
};

bool FolderExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool UsableFolder(const std::string& path) {
    return FolderExists(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

// A file that could not be written, with the reason when there is one.
int CannotWrite(const std::string& what, const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "coilsizer-cli: cannot write %s \"%s\"%s%s\n", ShownText(what).c_str(),
                 ShownText(path).c_str(), reason.empty() ? "" : ": ", ShownText(reason).c_str());
    return kExitUsage;
}

// An output file that is the worksheet itself would replace it: refused.
bool OutputIsTheWorksheet(const std::string& output, const std::string& sheet) {
    if (!SameFile(output, sheet))
        return false;
    std::fprintf(stderr,
                 "coilsizer-cli: the output file \"%s\" is the worksheet itself; nothing was written\n",
                 ShownText(output).c_str());
    return true;
}

int ReportOpenFailure(DocumentResult result, const std::string& path) {
    switch (result) {
    case DocumentResult::CannotRead:
        std::fprintf(stderr, "coilsizer-cli: cannot read the worksheet \"%s\"\n", ShownText(path).c_str());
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
        PrintLine(title);
    return kExitOk;
}

// The members the worksheet's application needs that the data archive lacks, told; false when any is.
bool HasItsMembers(const Worksheet& doc, bool forCalculation) {
    const std::vector<std::string> missing = doc.MissingMembers(forCalculation);
    for (const std::string& name : missing)
        Tell(
            Out("the data archive has no member \"" + name + "\", which \"" + doc.ModelTitle() + "\" needs"));
    return missing.empty();
}

int CmdNew(Session& session, const std::vector<std::string>& words) {
    std::string title, out;
    bool force = false;
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "-o" && i + 1 < words.size())
            out = words[++i];
        else if (words[i] == "--force")
            force = true;
        else if (title.empty())
            title = In(words[i]);
        else
            return Usage("unexpected argument " + words[i]);
    }
    if (title.empty() || out.empty())
        return Usage("new needs TITLE and -o FILE.tav");
    const std::vector<std::string> titles = CatalogueTitles();
    const std::vector<std::string> named = TitlesNamed(title, titles);
    if (named.size() != 1) {
        std::string list;
        for (const std::string& t : titles)
            list += "\n  " + ShownText(Out(t));
        std::fprintf(stderr, "coilsizer-cli: %s \"%s\"; the applications are:%s\n",
                     named.empty() ? "no application is titled" : "several applications are titled",
                     ShownText(Out(title)).c_str(), list.c_str());
        return kExitUsage;
    }
    const std::string target = WithWorksheetExtension(out);
    if (!force && ::access(target.c_str(), F_OK) == 0) {
        std::fprintf(stderr, "coilsizer-cli: \"%s\" exists and was not replaced (--force replaces it)\n",
                     ShownText(target).c_str());
        return kExitUsage;
    }
    Worksheet doc(session.Folders());
    DocumentResult r = doc.NewFromTitle(named.front());
    if (r != DocumentResult::Ok)
        return ReportOpenFailure(r, out);
    if (!HasItsMembers(doc, false))
        return kExitUsage;
    if (doc.SaveAs(out) != DocumentResult::Ok)
        return CannotWrite("the worksheet", out, doc.LastError());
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
        PrintLine(std::to_string(slot + 1) + "\t" + std::to_string(screen) + "\t" +
                  std::to_string(field->Position()) + "\t" + field->KindName() + "\t" + field->Label() +
                  "\t" + text + "\t" + display + "\t" + output + "\t" + UnitLabelText(*field));
    }
    return kExitOk;
}

// Each value is entered as a user would; a value that cannot be applied as given is refused with the
// field named, and then nothing is saved.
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
        pairs.emplace_back(n, In(words[i].substr(eq + 1)));
    }
    bool refused = false;
    for (const auto& [n, value] : pairs) {
        Field& field = *set->FieldAt(n - 1);
        const std::string refusal = EnterFieldValue(field, value);
        if (!refusal.empty()) {
            std::fprintf(stderr, "coilsizer-cli: %s\n", ShownText(Out(refusal)).c_str());
            refused = true;
        }
    }
    if (refused) {
        std::fprintf(stderr, "coilsizer-cli: the worksheet \"%s\" was not changed\n", path.c_str());
        return kExitUsage;
    }
    set->RefreshAll();
    // A circuitry given here must fit the coil; one that a change of rows, tubes or circuits has left
    // behind is kept (never dropped) and said, and no calculation uses it until it fits again.
    if (const std::string misfit = CircuitryMisfit(doc); !misfit.empty()) {
        Tell(Out(misfit));
        for (const auto& [n, value] : pairs)
            if (IsCircuitryField(doc, n)) {
                std::fprintf(stderr, "coilsizer-cli: the worksheet \"%s\" was not changed\n", path.c_str());
                return kExitUsage;
            }
    }
    std::string error;
    if (!WriteWorksheet(*set, path, &error))
        return CannotWrite("the worksheet", path, error);
    return kExitOk;
}

int ReportStop(Worksheet& doc);

// Exactly the bytes a calculation would write for the engine.
int CmdInput(Worksheet& doc) {
    std::string bytes;
    std::string refusal;
    if (!doc.View().EngineInputBytes(bytes, &refusal)) {
        if (refusal.empty())
            return ReportStop(doc);
        std::fprintf(stderr, "Error: %s\n", ShownText(Out(refusal)).c_str());
        return kExitUsage;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return kExitOk;
}

// Names the field whose script stopped the calculation: some scripts stop it by correcting the value
// without a message of their own.
int ReportStop(Worksheet& doc) {
    ScreenSet* set = doc.View().GetScreenSet();
    Field* field = set ? set->FieldAt(set->StoppingSlot()) : nullptr;
    if (field)
        Tell(Out("the script of field " + std::to_string(set->StoppingSlot() + 1) + " (" + field->Label() +
                 ") stopped the calculation; the field holds \"" + field->GetText() + "\""));
    return kExitStopped;
}

// What opening the worksheet found, told on standard error: why it does not read whole, the saved
// values a field's script would change, the fields an earlier version did not have.
void TellReading(const Worksheet& doc, const std::string& path) {
    const WorksheetReading& reading = doc.Reading();
    for (const std::string& error : reading.errors)
        Tell("\"" + path + "\": " + Out(error));
    if (!reading.notice.empty())
        Tell("\"" + path + "\": " + Out(reading.notice));
}

// Nothing is calculated from a worksheet that does not read whole (exit status 2), nor from one whose
// saved values a field's script would change (5): the worksheet would not say what was calculated.
int RefuseUnreadWorksheet(Worksheet& doc, const std::string& path) {
    TellReading(doc, path);
    const WorksheetReading& reading = doc.Reading();
    if (!reading.ReadsWhole())
        return kExitUsage;
    ScreenSet* set = doc.View().GetScreenSet();
    for (const SavedValueProblem& problem : reading.ruleBroken)
        Tell(Out("the script of " + FieldName(*set->FieldAt(problem.slot)) +
                 " stopped the calculation: it made the worksheet's \"" + problem.saved + "\" into \"" +
                 problem.scriptValue + "\""));
    return reading.ruleBroken.empty() ? kExitOk : kExitStopped;
}

// Calculates; the exit status of a calculation without printing its results. Every failure has been
// told on standard error by the calculation itself.
int CalculateForOutput(Worksheet& doc) {
    CalculateResult r = doc.View().Calculate();
    switch (r.outcome) {
    case CalculateOutcome::ResultsShown:
        // Values the engine marked as out of reach: the results are shown, but they are no success.
        return r.engineMarkedError ? kExitEngineError : kExitOk;
    case CalculateOutcome::StoppedByScript:
        return ReportStop(doc);
    case CalculateOutcome::InputRefused:
        return kExitUsage;
    case CalculateOutcome::FolderBusy:
        return kExitNoResults;
    case CalculateOutcome::InputNotWritable:
        return kExitNoResults;
    case CalculateOutcome::EngineFailed:
        return kExitEngineError;
    case CalculateOutcome::NoResults:
        break;
    }
    return r.parserCode == kOutputDesignImpossible || r.parserCode == kOutputInputError ? kExitEngineError
                                                                                        : kExitNoResults;
}

// A message's text on one line, as a warning or a JSON message holds it: line breaks and runs of blanks
// as one blank, an "Error !!!" in front dropped (the status says it is an error).
std::string OneLineText(const std::string& text) {
    std::string line;
    for (char c : text) {
        const bool blank = c == '\r' || c == '\n' || c == ' ' || c == '\t';
        if (blank && (line.empty() || line.back() == ' '))
            continue;
        line += blank ? ' ' : c;
    }
    line = Trim(line);
    for (const char* prefix : {"Error !!!", "Error !!"})
        if (line.rfind(prefix, 0) == 0)
            line = Trim(line.substr(std::string(prefix).size()));
    return line;
}

// The number as shown, in JSON's spelling ("+1" as "1", ".5" as "0.5", "5." as "5.0"); "null" when the
// value text does not begin with a number.
std::string JsonNumber(const std::string& valueText) {
    std::string number = ShownNumber(valueText);
    if (number.empty())
        return "null";
    if (number[0] == '+')
        number.erase(0, 1);
    const size_t digits = number[0] == '-' ? 1 : 0;
    if (number[digits] == '.')
        number.insert(digits, "0");
    const size_t dot = number.find('.');
    if (dot != std::string::npos &&
        (dot + 1 == number.size() || !std::isdigit(static_cast<unsigned char>(number[dot + 1]))))
        number.insert(dot + 1, "0");
    // Leading zeros ("007") are not JSON: such a number is written again.
    if (number.size() > digits + 1 && number[digits] == '0' &&
        std::isdigit(static_cast<unsigned char>(number[digits + 1])))
        number = FormatDouble("%.17g", CAtof(number));
    return number;
}

bool ParseNamed(const std::vector<std::string>& words, const std::vector<std::string>& allowed,
                std::map<std::string, std::string>& named, std::string& problem);

int CmdCalc(Session& session, Worksheet& doc, const std::vector<std::string>& words) {
    std::map<std::string, std::string> named;
    std::string problem;
    if (!ParseNamed(words, {"--format", "--circuitry"}, named, problem))
        return Usage(problem);
    const std::string format = named.count("--format") ? named["--format"] : "text";
    if (format != "text" && format != "json" && format != "csv")
        return Usage("--format is text, json or csv");
    if (named.count("--circuitry"))
        if (const std::string refusal = UseCircuitryFile(doc, named["--circuitry"]); !refusal.empty())
            return Usage(Out(refusal));
    const size_t messagesBefore = session.Platform().messages.messages.size();
    const int status = CalculateForOutput(doc);
    const ResultsTable& table = doc.View().Results();
    // Results with values the engine marked as out of reach are printed (those values undefined) and
    // are no success; without results the failure is told (as JSON too).
    if (status != kExitOk && table.PairCount() == 0)
        return status;
    const std::string caption = table.Labels().empty() ? "" : table.Labels()[0].text;
    if (format == "text") {
        PrintLine(caption);
        for (int p = 1; p <= table.PairCount(); ++p) {
            const ResultStatic& value = table.Values()[static_cast<size_t>(p - 1)];
            PrintLine(table.Labels()[static_cast<size_t>(p)].text + "\t" + value.text +
                      (value.note.empty() ? std::string() : "\t" + value.note));
        }
        // The engine's warnings go beside the results, not into them.
        for (const std::string& note : table.Notes())
            std::fprintf(stderr, "coilsizer-cli: %s\n", ShownText(Out(note)).c_str());
        return status;
    }

    struct Result {
        std::string label, value, unit; // UTF-8; value in JSON's spelling
        std::string shown;              // the number as shown, empty when undefined
    };
    std::vector<Result> results;
    auto add = [&results](std::string label, const std::string& value) {
        label = Trim(label);
        if (!label.empty() && label.back() == ':')
            label.pop_back();
        if (label.empty() && Trim(value).empty())
            return;
        results.push_back({Out(label), JsonNumber(value), Out(ResultUnit(value)), ShownNumber(value)});
    };
    // Every result row, an undefined one too (its value null), in the order shown; the shown pairs
    // give the defined ones.
    const auto& rows = table.Rows();
    const auto defined =
        std::count_if(rows.begin(), rows.end(), [](const ResultRow& r) { return r.defined; });
    const bool rowsAligned = defined == table.PairCount() && defined < static_cast<long>(rows.size());
    int p = 1;
    for (const ResultRow& row : rowsAligned ? rows : std::vector<ResultRow>{}) {
        if (!row.defined) {
            add(row.label, row.value);
        } else if (static_cast<size_t>(p) < table.Labels().size()) {
            add(table.Labels()[static_cast<size_t>(p)].text, table.Values()[static_cast<size_t>(p - 1)].text);
            ++p;
        }
    }
    for (p = 1; !rowsAligned && p <= table.PairCount() && static_cast<size_t>(p) < table.Labels().size(); ++p)
        add(table.Labels()[static_cast<size_t>(p)].text, table.Values()[static_cast<size_t>(p - 1)].text);
    std::vector<std::string> warnings;
    for (int p = 1; p <= table.PairCount() && static_cast<size_t>(p) < table.Labels().size(); ++p) {
        const ResultStatic& value = table.Values()[static_cast<size_t>(p - 1)];
        if (!value.note.empty())
            warnings.push_back(Out(Trim(table.Labels()[static_cast<size_t>(p)].text) + " " +
                                   Trim(value.text) + " is " + value.note));
    }
    for (const std::string& warning : table.Notes())
        warnings.push_back(Out(warning));
    const auto& recorded = session.Platform().messages.messages;
    for (size_t i = messagesBefore; i < recorded.size(); ++i)
        warnings.push_back(Out(OneLineText(recorded[i].text)));

    std::string text;
    if (format == "json") {
        text = "{\n  \"caption\": " + JsonString(Out(caption)) + ",\n  \"results\": [";
        for (size_t i = 0; i < results.size(); ++i)
            text += std::string(i ? "," : "") + "\n    {\"label\": " + JsonString(results[i].label) +
                    ", \"value\": " + results[i].value + ", \"unit\": " + JsonString(results[i].unit) + "}";
        text += std::string(results.empty() ? "" : "\n  ") + "],\n";
        // A coil rated with its circuitry has results per circuit as well.
        if (!table.Circuits().Empty())
            text += "  \"circuits\": " + CircuitsJson(table) + ",\n";
        text += "  \"warnings\": [";
        for (size_t i = 0; i < warnings.size(); ++i)
            text += std::string(i ? "," : "") + "\n    " + JsonString(warnings[i]);
        text += std::string(warnings.empty() ? "" : "\n  ") + "]\n}\n";
    } else {
        // One row per item: what it is, its label, value and unit.
        text = "kind,label,value,unit\n";
        text += "caption," + CsvCell(Out(caption)) + ",,\n";
        for (const Result& r : results)
            text += "result," + CsvCell(r.label) + "," + r.shown + "," + CsvCell(r.unit) + "\n";
        for (const std::string& warning : warnings)
            text += "warning," + CsvCell(warning) + ",,\n";
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    printedResults = true;
    return status;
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

// The PDF printer program: beside this tool, else along PATH.
std::string PdfPrinter(const std::string& executablePath) {
    const std::string beside = PosixDesktopServices::FindProgram(
        JoinPath(ProgramFolders::RunningProgramFolder(executablePath), "coilsizer-pdf"));
    return beside.empty() ? PosixDesktopServices::FindProgram("coilsizer-pdf") : beside;
}

// Renders the report page to PDF with the browser engine (a program of its own: this tool links no
// toolkit).
bool WritePdf(const std::string& executablePath, const std::string& html, const std::string& pdf,
              bool landscape) {
    const std::string printer = PdfPrinter(executablePath);
    if (printer.empty()) {
        std::fputs("coilsizer-cli: the PDF printer coilsizer-pdf cannot be found\n", stderr);
        return false;
    }
    std::vector<std::string> args{html, pdf};
    if (landscape)
        args.push_back("--landscape");
    if (RunAndWait(printer, args) != 0) {
        std::fprintf(stderr, "coilsizer-cli: cannot write the PDF \"%s\"\n", pdf.c_str());
        return false;
    }
    return true;
}

int CmdReport(Session& session, Worksheet& doc, const std::string& sheet, std::vector<std::string> words) {
    const auto landscapeFlag = std::find(words.begin() + 2, words.end(), "--landscape");
    const bool landscape = landscapeFlag != words.end();
    if (landscape)
        words.erase(landscapeFlag);
    std::map<std::string, std::string> named;
    std::string problem;
    if (!ParseNamed(words, {"-o", "--pdf", "--project-name", "--customer", "--customer-ref", "--maker-ref"},
                    named, problem))
        return Usage(problem);
    if (named["-o"].empty() && named["--pdf"].empty())
        return Usage("report needs -o OUT.html or --pdf OUT.pdf");
    for (const std::string& output :
         {named["-o"].empty() ? std::string() : MakeHtmlFileName(named["-o"]), named["--pdf"]})
        if (!output.empty() && OutputIsTheWorksheet(output, sheet))
            return kExitUsage;
    ProjectData& data = doc.View().projectData;
    data.projectName = In(named["--project-name"]);
    data.customer = In(named["--customer"]);
    data.customerReference = In(named["--customer-ref"]);
    data.makerReference = In(named["--maker-ref"]);

    // The maker's logo and contact line as the user set them for the desktop program.
    IniSettings user(IniSettings::DefaultPath());
    for (auto [key, def] :
         {std::pair{kLogoUrlKey, kLogoUrlDefault}, std::pair{kContactLineKey, kContactLineDefault}})
        (void)session.Platform().settings.WriteProfileString(
            key, user.GetProfileString(key, def, kReportSettingLength));

    // Only a PDF asked for: the page goes to a private file that is removed afterwards.
    std::string html = named["-o"].empty() ? std::string() : MakeHtmlFileName(named["-o"]);
    const bool pageOnlyForPdf = html.empty();
    if (pageOnlyForPdf &&
        !CreatePrivateFile(JoinPath(session.Folders().working, "report-XXXXXX.html"), 5, html)) {
        std::fprintf(stderr, "coilsizer-cli: cannot write in \"%s\"\n", session.Folders().working.c_str());
        return kExitUsage;
    }

    const int calculated = CalculateForOutput(doc);
    GivenProjectData dialogs;
    IDialogs* previous = SetDialogs(&dialogs);
    HtmlReportResult written = WriteHtmlReportFile(doc.View(), html);
    SetDialogs(previous);
    int status = kExitUsage;
    if (written == HtmlReportResult::Written)
        status = calculated;
    else if (written == HtmlReportResult::NoResults)
        status = calculated != kExitOk ? calculated : kExitNoResults;
    // No PDF of a page without results: it would show nothing to print.
    if (status == kExitOk && !named["--pdf"].empty() &&
        !WritePdf(session.ExecutablePath(), html, named["--pdf"], landscape))
        status = kExitUsage;
    if (pageOnlyForPdf)
        std::remove(html.c_str());
    return status;
}

int CmdSweep(Worksheet& doc, const std::string& sheet, std::vector<std::string> words) {
    const auto tidyFlag = std::find(words.begin() + 2, words.end(), "--tidy");
    const bool tidy = tidyFlag != words.end();
    if (tidy)
        words.erase(tidyFlag);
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
    if (OutputIsTheWorksheet(named["-o"], sheet))
        return kExitUsage;
    const bool hasValues = named.count("--values") != 0;
    const bool hasRange = named.count("--min") || named.count("--max") || named.count("--inc");
    if (hasValues == hasRange)
        return Usage("sweep needs either --values or --min, --max and --inc");
    if (hasValues && named["--values"].empty())
        return Usage("--values needs at least one value");
    if (hasRange && (named["--min"].empty() || named["--max"].empty() || named["--inc"].empty()))
        return Usage("sweep needs all of --min, --max and --inc");

    MultipleCalculation dialog(doc.View().GetScreenSet());
    dialog.OnOK(In(named["--field"]), In(named["--values"]), named["--min"], named["--max"], named["--inc"]);
    if (!dialog.chosenField) {
        std::string list;
        for (const std::string& label : dialog.LabelList())
            list += "\n  " + ShownText(Out(label));
        std::fprintf(stderr, "coilsizer-cli: no input field \"%s\" can be varied; the fields are:%s\n",
                     ShownText(named["--field"]).c_str(), list.c_str());
        return kExitUsage;
    }
    dialog.tidy = tidy;
    MultipleCalcResult r = MultipleCalc(doc.View(), dialog, named["-o"], jobs);
    switch (r.code) {
    case MultipleCalcResult::Code::Done:
        return r.failedRuns > 0 ? kExitNoResults : kExitOk;
    case MultipleCalcResult::Code::FolderBusy:
        return kExitNoResults;
    default:
        return kExitUsage;
    }
}

int CmdExport(Worksheet& doc, const std::string& sheet, const std::vector<std::string>& words) {
    std::map<std::string, std::string> named;
    std::string problem;
    if (!ParseNamed(words, {"-o"}, named, problem))
        return Usage(problem);
    if (named["-o"].empty())
        return Usage("export needs -o OUT.csv");
    if (OutputIsTheWorksheet(named["-o"], sheet))
        return kExitUsage;
    const int calculated = CalculateForOutput(doc);
    if (calculated != kExitOk)
        return calculated;
    if (!ExportResults(doc.View().Results(), named["-o"])) {
        std::fprintf(stderr, "coilsizer-cli: cannot write \"%s\"\n", ShownText(named["-o"]).c_str());
        return kExitUsage;
    }
    return kExitOk;
}

} // namespace

namespace {

// An interrupt ends the engine too: it runs in a process group of its own, so the terminal's signal
// does not reach it. Then the tool ends as the signal would have ended it, which releases the folder.
extern "C" void EndOnSignal(int signal) {
    KillRunningEngines();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void EndEnginesOnInterrupt() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue; // started to ignore it (nohup, a background job): keep ignoring it
        struct sigaction action {};
        action.sa_handler = EndOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

} // namespace

namespace {

int RunCommand(const std::string& executablePath, const std::vector<std::string>& args);

// A calculation asked for as JSON that ended without results: its failure as JSON, from what was told.
void PrintJsonFailure(int status) {
    static const std::map<int, std::string> kStatus = {{kExitUsage, "refused"},
                                                       {kExitNoResults, "no results"},
                                                       {kExitEngineError, "engine error"},
                                                       {kExitStopped, "stopped by a script"}};
    std::string message;
    auto add = [&message](const std::string& text) {
        const std::string line = OneLineText(text);
        if (!line.empty())
            message += (message.empty() ? "" : "; ") + line;
    };
    for (const std::string& text : told)
        add(text);
    auto found = kStatus.find(status);
    const std::string text =
        "{\n  \"status\": " + JsonString(found == kStatus.end() ? "failed" : found->second) +
        ",\n  \"message\": " + JsonString(message) + ",\n  \"results\": []\n}\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
}

bool AsksForJson(const std::vector<std::string>& args) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--format" && args[i + 1] == "json")
            return std::find(args.begin(), args.end(), "calc") != args.end();
    return false;
}

} // namespace

int RunCli(const std::string& executablePath, const std::vector<std::string>& args) {
    const int status = RunCommand(executablePath, args);
    if (status != kExitOk && !printedResults && AsksForJson(args))
        PrintJsonFailure(status);
    return status;
}

namespace {

int RunCommand(const std::string& executablePath, const std::vector<std::string>& args) {
    EndEnginesOnInterrupt();
    // A file size limit makes a write fail with a message (and its temporary file go), instead of
    // ending the tool mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
    Options options;
    options.executable = executablePath;
    std::string problem;
    if (!ParseOptions(args, options, problem))
        return Usage(problem);
    if (options.words.empty())
        return Usage("no command given");
    if (options.programDir.empty())
        options.programDir = ProgramFolders::RunningProgramFolder(executablePath);

    const std::string& command = options.words[0];
    static const std::map<std::string, size_t> kMinimumWords = {
        {"apps", 1},   {"new", 2},   {"show", 2},   {"set", 3},   {"input", 2}, {"calc", 2},
        {"report", 2}, {"sweep", 2}, {"export", 2}, {"batch", 2}, {"select", 2}};
    auto known = kMinimumWords.find(command);
    if (known == kMinimumWords.end())
        return Usage("unknown command " + command);
    if (options.words.size() < known->second)
        return Usage(command + " needs more arguments");
    if ((command == "show" || command == "input") && options.words.size() > 2)
        return Usage("unexpected argument " + options.words[2]);

    Session session(options);
    if (!session.OpenArchive())
        return kExitUsage;
    // A working folder that cannot be used is told once, before any run.
    const bool calculates = command != "apps" && command != "new" && command != "show" && command != "set";
    if (calculates && !UsableFolder(session.Folders().working)) {
        Tell("the working folder \"" + session.Folders().working + "\" " +
             (FolderExists(session.Folders().working) ? "cannot be written" : "does not exist") +
             "; nothing was calculated");
        return kExitUsage;
    }
    if (command == "apps")
        return CmdApps(session);
    if (command == "new")
        return CmdNew(session, options.words);
    if (command == "batch") {
        BatchOptions batch;
        if (!ParseBatchArguments(options.words, ParallelRunner::DefaultJobs(), batch, problem))
            return Usage(problem);
        return RunBatch(session.Folders(), batch);
    }

    const std::string& path = options.words[1];
    Worksheet doc(session.Folders());
    DocumentResult opened = doc.Open(path);
    if (opened != DocumentResult::Ok)
        return ReportOpenFailure(opened, path);
    if (!HasItsMembers(doc, command != "show" && command != "set"))
        return kExitUsage;
    if (command == "show") {
        TellReading(doc, path);
        return CmdShow(doc);
    }
    if (command == "set") {
        // Values can be mended one by one; a file cut short would be saved with values it never held.
        TellReading(doc, path);
        if (doc.Reading().cutShort) {
            std::fprintf(stderr, "coilsizer-cli: the worksheet \"%s\" was not changed\n",
                         ShownText(path).c_str());
            return kExitUsage;
        }
        return CmdSet(doc, path, options.words);
    }
    if (int refused = RefuseUnreadWorksheet(doc, path); refused != kExitOk)
        return refused;
    if (command == "input")
        return CmdInput(doc);
    if (command == "report")
        return CmdReport(session, doc, path, options.words);
    if (command == "sweep")
        return CmdSweep(doc, path, options.words);
    if (command == "export")
        return CmdExport(doc, path, options.words);
    if (command == "select")
        return RunSelect(doc, path, options.words);
    return CmdCalc(session, doc, options.words);
}

} // namespace

} // namespace cs
