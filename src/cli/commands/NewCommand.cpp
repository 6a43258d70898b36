// new: a worksheet with the default values of an application chosen by its title.

#include "commands/Commands.h"

#include "CommandTable.h"
#include "Console.h"
#include "ExitCodes.h"
#include "Session.h"
#include "WorksheetSteps.h"

#include "definitions/Catalogue.h"
#include "document/Worksheet.h"

#include <cstdio>

#include <unistd.h>

namespace cs {

int RunNewCommand(CommandContext& context) {
    const std::string title = In(context.args.positional[0]);
    const std::string out = context.args.Value("-o");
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
    if (!context.args.Has("--force") && ::access(target.c_str(), F_OK) == 0) {
        std::fprintf(stderr, "coilsizer-cli: \"%s\" exists and was not replaced (--force replaces it)\n",
                     ShownText(target).c_str());
        return kExitUsage;
    }
    Worksheet doc(context.session.Folders());
    DocumentResult r = doc.NewFromTitle(named.front());
    ShowMessages(::Platform().Messages(), doc.Told());
    if (r != DocumentResult::Ok)
        return ReportOpenFailure(r, out);
    if (!HasItsMembers(doc, false))
        return kExitUsage;
    if (doc.SaveAs(out) != DocumentResult::Ok)
        return CannotWrite("the worksheet", out, doc.LastError());
    return kExitOk;
}

} // namespace cs
