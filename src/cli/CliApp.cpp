#include "CliApp.h"

#include "archive/DataArchive.h"
#include "calculation/CVarnelView.h"
#include "calculation/EngineInput.h"
#include "controls/CMyStatic.h"
#include "definitions/CField.h"
#include "definitions/CScreenSet.h"
#include "document/CVarnelDoc.h"
#include "document/WorksheetFile.h"
#include "lookups/Catalogue.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ProgramFolders.h"
#include "scripting/ScriptEvents.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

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
    "\n"
    "Messages go to standard error as \"caption: text\".\n"
    "Exit status: 0 success; 2 bad usage or unreadable worksheet; 3 no results (output file, options\n"
    "file or no usable numbers); 4 the engine reported an error; 5 a field's script stopped the\n"
    "calculation.\n";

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
    CVarnelDoc doc(session.Folders());
    DocumentResult r = doc.NewFromPickerResult(title);
    if (r != DocumentResult::Ok)
        return ReportOpenFailure(r, out);
    if (doc.SaveAs(out) != DocumentResult::Ok) {
        std::fprintf(stderr, "coilsizer-cli: cannot write the worksheet \"%s\"\n", out.c_str());
        return kExitUsage;
    }
    return kExitOk;
}

std::string UnitLabelText(CField& field) {
    CMyStatic* unit = field.UnitWindow();
    return unit ? unit->Text() : std::string();
}

int CmdShow(CVarnelDoc& doc) {
    CScreenSet* set = doc.View().ScreenSet();
    for (int slot = 0; slot < set->FieldCount(); ++slot) {
        CField* field = set->FieldAt(slot);
        if (!field)
            continue;
        int screen = 0;
        for (int s = 0; s < set->ScreenCount(); ++s)
            if (set->ScreenWindow(s) == field->Screen())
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
void EnterValue(CField& field, const std::string& value) {
    field.SetText(value);
    if (field.KindName() == "combo") {
        field.OnComboChosen();
        return;
    }
    if (CMyEdit* edit = field.Edit())
        field.OnEdited(edit);
    field.SetArmed(true);
    (void)field.RunScript(EVT_LEAVE);
}

int CmdSet(CVarnelDoc& doc, const std::string& path, const std::vector<std::string>& words) {
    CScreenSet* set = doc.View().ScreenSet();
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

int CmdInput(CVarnelDoc& doc) {
    CScreenSet* set = doc.View().ScreenSet();
    for (int slot = 0; slot < set->FieldCount(); ++slot) {
        CField* field = set->FieldAt(slot);
        if (field && field->KindName() == "coil")
            (void)field->RunScript(0);
    }
    std::string text = FormatEngineInput(*set);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;
}

int CmdCalc(CVarnelDoc& doc) {
    CalculateResult r = doc.View().Calculate();
    if (r.engine == EngineRunResult::NotStarted && r.outcome != CalculateOutcome::StoppedByScript &&
        r.outcome != CalculateOutcome::InputNotWritable)
        std::fprintf(stderr, "coilsizer-cli: the engine could not be started: %s\n", r.engineError.c_str());
    switch (r.outcome) {
    case CalculateOutcome::ResultsShown: {
        const ResultsTable& table = doc.View().Results();
        std::printf("%s\n", table.Labels().empty() ? "" : table.Labels()[0].text.c_str());
        for (int p = 1; p <= table.PairCount(); ++p)
            std::printf("%s\t%s\n", table.Labels()[static_cast<size_t>(p)].text.c_str(),
                        table.Values()[static_cast<size_t>(p - 1)].text.c_str());
        return kExitOk;
    }
    case CalculateOutcome::StoppedByScript:
        return kExitStopped;
    case CalculateOutcome::InputNotWritable:
        std::fprintf(stderr, "coilsizer-cli: cannot write the engine input \"%s\"\n",
                     doc.View().EngineInputPath().c_str());
        return kExitNoResults;
    case CalculateOutcome::NoResults:
        break;
    }
    if (r.parserCode == 1 || r.parserCode == 158)
        return kExitEngineError;
    return kExitNoResults;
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
        {"apps", 1}, {"new", 2}, {"show", 2}, {"set", 3}, {"input", 2}, {"calc", 2}};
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

    const std::string& path = options.words[1];
    CVarnelDoc doc(session.Folders());
    DocumentResult opened = doc.Open(path);
    if (opened != DocumentResult::Ok)
        return ReportOpenFailure(opened, path);
    if (command == "show")
        return CmdShow(doc);
    if (command == "set")
        return CmdSet(doc, path, options.words);
    if (command == "input")
        return CmdInput(doc);
    return CmdCalc(doc);
}

} // namespace cs
