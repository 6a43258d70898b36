#include "CliApp.h"

#include "CommandTable.h"
#include "Console.h"
#include "ExitCodes.h"
#include "JsonText.h"
#include "Session.h"
#include "Signals.h"
#include "WorksheetSteps.h"

#include "document/Worksheet.h"

#include <algorithm>
#include <cstdio>

#ifndef COILSIZER_VERSION
#define COILSIZER_VERSION "unknown"
#endif

namespace cs {
namespace {

bool HasWord(const std::vector<std::string>& args, std::initializer_list<const char*> words) {
    return std::any_of(args.begin(), args.end(), [&](const std::string& a) {
        return std::any_of(words.begin(), words.end(), [&](const char* w) { return a == w; });
    });
}

// The help asked for anywhere: the command's when a command is named, else the tool's.
std::string AskedHelp(const std::vector<std::string>& args) {
    GlobalOptions options;
    std::string problem;
    (void)ParseGlobalOptions(args, options, problem);
    const CliCommand* command = options.words.empty() ? nullptr : FindCommand(options.words[0]);
    return command ? CommandHelpText(*command) : HelpText();
}

// A calculation asked for as JSON: its failure is printed as JSON too.
bool AsksForJson(const std::vector<std::string>& args) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--format" && args[i + 1] == "json")
            return std::find(args.begin(), args.end(), "calc") != args.end();
    return false;
}

// Opens the worksheet the command names and checks it as the command's use of it needs, then runs the
// command.
int RunOnWorksheet(const CliCommand& command, Session& session, const CommandArguments& args) {
    const std::string& path = args.positional[0];
    Worksheet doc(session.Folders());
    DocumentResult opened = doc.Open(path);
    ShowMessages(::Platform().Messages(), doc.Told());
    if (opened != DocumentResult::Ok)
        return ReportOpenFailure(opened, path);
    const bool calculates = command.worksheet == WorksheetUse::Calculate;
    if (!HasItsMembers(doc, calculates))
        return kExitUsage;
    if (!calculates)
        TellReading(doc, path);
    else if (int refused = RefuseUnreadWorksheet(doc, path); refused != kExitOk)
        return refused;
    CommandContext context{session, args, &doc, path};
    return command.run(context);
}

int RunCommand(const std::string& executablePath, const std::vector<std::string>& args) {
    InstallSignalHandlers();
    if (HasWord(args, {"--help", "-h"})) {
        PrintBytes(AskedHelp(args));
        return kExitOk;
    }
    if (HasWord(args, {"--version"})) {
        PrintBytes(std::string("coilsizer-cli ") + COILSIZER_VERSION + "\n");
        return kExitOk;
    }
    GlobalOptions options;
    options.executable = executablePath;
    std::string problem;
    if (!ParseGlobalOptions(args, options, problem))
        return Usage(problem);
    if (options.words.empty())
        return Usage("no command given");
    if (options.programDir.empty())
        options.programDir = ProgramFolders::RunningProgramFolder(executablePath);

    const CliCommand* command = FindCommand(options.words[0]);
    if (!command)
        return Usage("unknown command " + options.words[0]);
    CommandArguments commandArgs;
    if (!ParseCommandArguments(*command, {options.words.begin() + 1, options.words.end()}, commandArgs,
                               problem))
        return Usage(problem);

    Session session(options);
    if (!session.OpenArchive())
        return kExitUsage;
    // A working folder that cannot be used is told once, before any run.
    if (command->calculates && !session.WorkingFolderUsable())
        return kExitUsage;
    if (command->worksheet != WorksheetUse::None)
        return RunOnWorksheet(*command, session, commandArgs);
    const std::string noSheet;
    CommandContext context{session, commandArgs, nullptr, noSheet};
    return command->run(context);
}

} // namespace

int RunCli(const std::string& executablePath, const std::vector<std::string>& args) {
    const int status = RunCommand(executablePath, args);
    if (status != kExitOk && !ResultsPrinted() && AsksForJson(args))
        PrintBytes(FailureJson(status, Told()));
    return status;
}

} // namespace cs
