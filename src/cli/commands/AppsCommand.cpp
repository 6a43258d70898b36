// apps: the applications of the catalogue, one a line.

#include "commands/Commands.h"

#include "CommandTable.h"
#include "Console.h"
#include "ExitCodes.h"

#include "definitions/Catalogue.h"

namespace cs {

int RunAppsCommand(CommandContext&) {
    for (const std::string& title : CatalogueTitles())
        PrintLine(title);
    return kExitOk;
}

} // namespace cs
