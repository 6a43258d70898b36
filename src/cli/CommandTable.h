#pragma once
// The tool's commands, one row each: name, usage, help, argument counts, options and run function. The
// help text, the argument check and the dispatch all read this table, so a command is added by writing
// its file under commands/ and adding its row.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

class Worksheet;

namespace cs {

class Session;

// A command's words read against its row: options may stand before or after the other arguments.
struct CommandArguments {
    std::vector<std::string> positional;       // the arguments that are not options, in order
    std::map<std::string, std::string> values; // options with a value (the value may be empty)
    std::set<std::string> flags;               // options without a value that were given

    bool Has(const std::string& option) const { return values.count(option) || flags.count(option); }
    // The option's value; empty when it was not given.
    std::string Value(const std::string& option) const {
        auto found = values.find(option);
        return found == values.end() ? std::string() : found->second;
    }
};

// What a command does with the worksheet named by its first argument.
enum class WorksheetUse {
    None,     // none, or it opens worksheets itself
    Edit,     // opened, whatever its reading found (told on standard error)
    Calculate // opened; refused when it does not read whole or a script would change a saved value
};

struct CommandContext {
    Session& session;
    const CommandArguments& args;
    Worksheet* worksheet;     // the opened worksheet; null for WorksheetUse::None
    const std::string& sheet; // its path as given
};

struct CommandOption {
    const char* name;
    bool takesValue;
};

struct CliCommand {
    const char* name;
    const char* usage; // after the name; '\n' starts a continuation line
    const char* help;  // what it does; '\n' between lines
    size_t minArguments;
    size_t maxArguments; // kAnyCount: no limit
    std::vector<CommandOption> options;
    WorksheetUse worksheet;
    bool calculates; // runs the engine, so needs a working folder it can write
    int (*run)(CommandContext& context);
};

inline constexpr size_t kAnyCount = static_cast<size_t>(-1);

const std::vector<CliCommand>& Commands();
// The command named name; null when there is none.
const CliCommand* FindCommand(const std::string& name);

// The tool's help: global options, every command, encodings and exit statuses.
std::string HelpText();
// One command's help.
std::string CommandHelpText(const CliCommand& command);

// Reads words (the command's arguments, without its name) against the command's row. False with a
// problem for an unknown option, an option without its value or given twice, or too few or too many
// other arguments.
[[nodiscard]] bool ParseCommandArguments(const CliCommand& command, const std::vector<std::string>& words,
                                         CommandArguments& args, std::string& problem);

} // namespace cs
