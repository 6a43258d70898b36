#include "CommandTable.h"

#include "ExitCodes.h"
#include "commands/Commands.h"

#include "text/StringUtil.h"

#include <algorithm>

namespace cs {
namespace {

// Column where the commands' help texts begin.
constexpr size_t kHelpColumn = 31;

const char* const kIntro = "Usage: coilsizer-cli [GLOBAL OPTIONS] COMMAND [ARGUMENTS]\n"
                           "\n"
                           "Sizes and rates finned-tube coils without a window: builds worksheets from the "
                           "data archive,\n"
                           "runs the calculation engine and prints the results.\n"
                           "\n"
                           "Global options:\n"
                           "  --program-dir DIR   the program folder: engine, data archive, loose files\n"
                           "                      (default: the folder of this executable)\n"
                           "  --data FILE         the data archive (default: \"Data.Dat\" in the program "
                           "folder)\n"
                           "  --work-dir DIR      where the engine files are written and the engine runs\n"
                           "                      (default: the program folder when it is yours and "
                           "writable,\n"
                           "                      else a per-user folder)\n"
                           "  --help, -h          this text; after a command, that command's help\n"
                           "  --version           the program's version\n"
                           "\n"
                           "Options of a command may stand before or after its other arguments.\n"
                           "\n"
                           "Commands:\n";

const char* const kClosing =
    "\n"
    "Text is read and written as UTF-8 (the data archive's code page is Windows-1252 unless CodePage in\n"
    "the settings file names another). Messages go to standard error as \"caption: text\".\n"
    "A number field takes one number in full in its own unit (a decimal comma is fine); a list takes an\n"
    "item's text, an item of its second list, or an item's value as show prints it.\n"
    "Ctrl-C (or SIGTERM, SIGHUP) ends the engine being waited for together with the tool.\n";

const std::vector<CliCommand> kCommands = {
    {.name = "apps",
     .usage = "",
     .help = "list the applications of the catalogue, one a line",
     .minArguments = 0,
     .maxArguments = 0,
     .options = {},
     .worksheet = WorksheetUse::None,
     .calculates = false,
     .run = RunAppsCommand},
    {.name = "new",
     .usage = "TITLE -o FILE.tav [--force]",
     .help = "create a worksheet with the default values of the application\n"
             "titled TITLE (letter case and blanks around the dash as you like,\n"
             "e.g. \"DX Evaporator - Metric\"); an existing FILE is replaced only\n"
             "with --force",
     .minArguments = 1,
     .maxArguments = 1,
     .options = {{"-o", true}, {"--force", false}},
     .worksheet = WorksheetUse::None,
     .calculates = false,
     .run = RunNewCommand},
    {.name = "show",
     .usage = "FILE.tav",
     .help = "one line per field: number, screen, position, kind, label, text,\n"
             "display value, output text, unit label (tab-separated)",
     .minArguments = 1,
     .maxArguments = 1,
     .options = {},
     .worksheet = WorksheetUse::Edit,
     .calculates = false,
     .run = RunShowCommand},
    {.name = "set",
     .usage = "FILE.tav N=VALUE ...",
     .help = "set field N (as numbered in the screen definitions) to VALUE,\n"
             "run its script as when leaving it, and save the worksheet",
     .minArguments = 2,
     .maxArguments = kAnyCount,
     .options = {},
     .worksheet = WorksheetUse::Edit,
     .calculates = false,
     .run = RunSetCommand},
    {.name = "input",
     .usage = "FILE.tav",
     .help = "print the engine input a calculation would write (the same bytes,\n"
             "CR LF line ends), without running the engine (exit status 5 when a\n"
             "field's script stops the calculation)",
     .minArguments = 1,
     .maxArguments = 1,
     .options = {},
     .worksheet = WorksheetUse::Calculate,
     .calculates = true,
     .run = RunInputCommand},
    {.name = "calc",
     .usage = "FILE.tav [--format F]",
     .help = "calculate: the results caption, then label<TAB>value per result;\n"
             "--format json prints {caption, results: [{label, value, unit}],\n"
             "warnings} with each value a number (null when undefined); without\n"
             "results {status, message, results: []};\n"
             "--format csv the rows kind,label,value,unit (kind caption, result\n"
             "or warning)",
     .minArguments = 1,
     .maxArguments = 1,
     .options = {{"--format", true}},
     .worksheet = WorksheetUse::Calculate,
     .calculates = true,
     .run = RunCalcCommand},
    {.name = "report",
     .usage = "FILE.tav -o OUT.html [--pdf OUT.pdf [--landscape]] [--project-name T] [--customer T]\n"
              "[--customer-ref T] [--maker-ref T]",
     .help = "calculate, then write the HTML report with those project texts;\n"
             "OUT's extension becomes \".html\". Without results the file holds\n"
             "the page head only (exit status as calc's, 3 at least). --pdf also\n"
             "prints the page to a PDF file (A4) as a browser does (needs\n"
             "coilsizer-pdf beside this tool); -o may then be left out. The maker's\n"
             "logo address and contact line come from the keys LogoUrl and\n"
             "ContactLine of section [ZV Program] in the settings file\n"
             "($XDG_CONFIG_HOME/coilsizer/coilsizer.ini); no logo by default",
     .minArguments = 1,
     .maxArguments = 1,
     .options = {{"-o", true},
                 {"--pdf", true},
                 {"--landscape", false},
                 {"--project-name", true},
                 {"--customer", true},
                 {"--customer-ref", true},
                 {"--maker-ref", true}},
     .worksheet = WorksheetUse::Calculate,
     .calculates = true,
     .run = RunReportCommand},
    {.name = "sweep",
     .usage = "FILE.tav --field LABEL (--values \"V1,V2,...\" | --min A --max B --inc C) -o OUT.csv\n"
              "[--tidy] [--jobs N]",
     .help = "multiple calculation: set the field labelled LABEL (without its\n"
             "colon) to each value (A, A+C, ... up to B, B included when the steps\n"
             "reach it), calculate each time and write one CSV line per run, then\n"
             "the other inputs; each run starts from the saved worksheet, and a\n"
             "value the field does not take refuses the sweep (exit status 3\n"
             "when a run gave no results; C must be above zero). --tidy writes\n"
             "the table only: one header row \"name (unit)\", RFC 4180 quoting.\n"
             "CSV files are UTF-8 unless CsvInCodePage=1 in the settings file.\n"
             "Up to N engines run at once (default: one per processor); the file\n"
             "is the same whatever N is",
     .minArguments = 1,
     .maxArguments = 1,
     .options = {{"-o", true},
                 {"--field", true},
                 {"--values", true},
                 {"--min", true},
                 {"--max", true},
                 {"--inc", true},
                 {"--jobs", true},
                 {"--tidy", false}},
     .worksheet = WorksheetUse::Calculate,
     .calculates = true,
     .run = RunSweepCommand},
    {.name = "batch",
     .usage = "FILE.tav... [--list LIST] -o OUT.csv [--jobs N] [--shard K/N]\n"
              "FILE.tav --sets SETS.csv -o OUT.csv [--jobs N] [--shard K/N]",
     .help = "calculate many worksheets (given, or one path a line in LIST), or\n"
             "one worksheet once per line of SETS.csv (header: field labels\n"
             "without colon, or field numbers; each line's values are entered as\n"
             "with set, starting from the saved worksheet). Writes one CSV row\n"
             "per run: worksheet or set number, the set's values, status, model,\n"
             "then one column per result, headed \"name (unit)\". --shard K/N\n"
             "takes runs K, K+N, K+2N, ... (counted from 1), so N machines share\n"
             "one list (exit status 3 when a run gave no results)",
     .minArguments = 0,
     .maxArguments = kAnyCount,
     .options = {{"-o", true}, {"--sets", true}, {"--list", true}, {"--jobs", true}, {"--shard", true}},
     .worksheet = WorksheetUse::None,
     .calculates = true,
     .run = RunBatchCommand},
    {.name = "select",
     .usage = "FILE.tav --rows A-B --fpi A-B|LIST --circuits LIST|all -o OUT.csv [--fin-types LIST]\n"
              "[--length L] [--max-air-dp X] [--max-tube-dp X] [--min-flux X] [--max-flux X]\n"
              "[--sort face-area|material|air-dp|margin|family] [--format csv|json] [--jobs N]\n"
              "[--shard K/N]",
     .help = "every coil of the family (rows, fins per inch, circuits, fin types by\n"
             "name or code; all: every circuit count that gives each circuit the\n"
             "same tubes) that meets the worksheet's required capacity: the finned\n"
             "length found by the design by finned length (within the worksheet's\n"
             "maximum length and face velocity), or fixed at L. Limits in the\n"
             "worksheet's units: air and tube-side pressure drop, refrigerant mass\n"
             "flux (lb/(h ft2) or kg/(s m2)) or water velocity. One row per coil,\n"
             "headed \"name (unit)\", sorted by the key (ties by the next keys);\n"
             "the misses are counted by reason on standard error (exit status 3\n"
             "when no coil qualifies). --shard K/N takes the K-th of N consecutive\n"
             "parts of the family; the parts' rows together are the whole's, and\n"
             "with --sort family (the order of the search) the parts' files one\n"
             "after another are the whole's file, each header row but the first\n"
             "left out",
     .minArguments = 1,
     .maxArguments = 1,
     .options = {{"-o", true},
                 {"--rows", true},
                 {"--fpi", true},
                 {"--circuits", true},
                 {"--fin-types", true},
                 {"--length", true},
                 {"--max-air-dp", true},
                 {"--max-tube-dp", true},
                 {"--min-flux", true},
                 {"--max-flux", true},
                 {"--sort", true},
                 {"--jobs", true},
                 {"--shard", true},
                 {"--format", true}},
     .worksheet = WorksheetUse::Calculate,
     .calculates = true,
     .run = RunSelectCommand},
    {.name = "export",
     .usage = "FILE.tav -o OUT.csv",
     .help = "calculate, then append the result values to OUT.csv as one line\n"
             "(nothing is appended when the calculation gives no results)",
     .minArguments = 1,
     .maxArguments = 1,
     .options = {{"-o", true}},
     .worksheet = WorksheetUse::Calculate,
     .calculates = true,
     .run = RunExportCommand},
};

// Text's lines, each after indent; the first after firstIndent instead.
std::string Indented(const std::string& text, const std::string& firstIndent, const std::string& indent) {
    std::string out;
    const std::vector<std::string> lines = SplitString(text, '\n');
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i == 0 ? firstIndent : indent) + lines[i] + "\n";
    return out;
}

const CommandOption* FindOption(const CliCommand& command, const std::string& name) {
    for (const CommandOption& option : command.options)
        if (name == option.name)
            return &option;
    return nullptr;
}

} // namespace

const std::vector<CliCommand>& Commands() {
    return kCommands;
}

const CliCommand* FindCommand(const std::string& name) {
    for (const CliCommand& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

std::string HelpText() {
    std::string text = kIntro;
    const std::string column(kHelpColumn, ' ');
    for (const CliCommand& command : kCommands) {
        // The usage, its continuation lines indented; the help beside its last line when that is short.
        std::string usage = Indented(std::string(command.name) + (*command.usage ? " " : "") + command.usage,
                                     "  ", "        ");
        usage.pop_back();
        const size_t lastLine = usage.size() - (usage.rfind('\n') + 1);
        if (lastLine + 2 <= kHelpColumn) {
            usage += std::string(kHelpColumn - lastLine, ' ');
            text += usage + Indented(command.help, "", column);
        } else {
            text += usage + "\n" + Indented(command.help, column, column);
        }
    }
    text += kClosing;
    text += "Exit status:\n";
    for (const ExitCodeMeaning& exit : kExitCodeMeanings)
        text += Indented(exit.meaning, "  " + std::to_string(exit.code) + "  ", "     ");
    return text;
}

std::string CommandHelpText(const CliCommand& command) {
    return Indented(std::string(command.name) + (*command.usage ? " " : "") + command.usage,
                    "Usage: coilsizer-cli [GLOBAL OPTIONS] ", "        ") +
           "\n" + Indented(command.help, "  ", "  ") +
           "\nOptions may stand before or after the other arguments.\n"
           "The global options, exit statuses and encodings: coilsizer-cli --help\n";
}

bool ParseCommandArguments(const CliCommand& command, const std::vector<std::string>& words,
                           CommandArguments& args, std::string& problem) {
    args = {};
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const CommandOption* option = FindOption(command, w);
        if (!option) {
            // "-" alone is an argument (a file of that name); any other dash word must be an option.
            if (w.size() > 1 && w[0] == '-') {
                problem = "unexpected argument " + w;
                return false;
            }
            if (args.positional.size() == command.maxArguments) {
                problem = "unexpected argument " + w;
                return false;
            }
            args.positional.push_back(w);
            continue;
        }
        if (args.Has(w)) {
            problem = "option " + w + " given twice";
            return false;
        }
        if (!option->takesValue) {
            args.flags.insert(w);
            continue;
        }
        if (i + 1 >= words.size()) {
            problem = "option " + w + " needs a value";
            return false;
        }
        args.values[w] = words[++i];
    }
    if (args.positional.size() < command.minArguments) {
        problem = std::string(command.name) + " needs more arguments";
        return false;
    }
    return true;
}

} // namespace cs
