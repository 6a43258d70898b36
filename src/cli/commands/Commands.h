#pragma once
// The run functions of the tool's commands, one file each; their rows are in CommandTable.cpp.

namespace cs {

struct CommandContext;

int RunAppsCommand(CommandContext& context);
int RunNewCommand(CommandContext& context);
int RunShowCommand(CommandContext& context);
int RunSetCommand(CommandContext& context);
int RunInputCommand(CommandContext& context);
int RunCalcCommand(CommandContext& context);
int RunReportCommand(CommandContext& context);
int RunSweepCommand(CommandContext& context);
int RunBatchCommand(CommandContext& context);
int RunSelectCommand(CommandContext& context);
int RunExportCommand(CommandContext& context);

} // namespace cs
