#include "Console.h"

#include "ExitCodes.h"

#include "platform/CodePageSetting.h"
#include "text/CodePage.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <cstdio>

namespace cs {
namespace {

std::vector<std::string> told;
bool printedResults = false;

} // namespace

std::string Out(const std::string& text) {
    return CodePageToUtf8(text, CodePageFromSettings());
}

std::string In(const std::string& text) {
    return Utf8ToCodePage(text, CodePageFromSettings());
}

std::string ShownText(const std::string& text) {
    return EscapeControls(text);
}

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

void PrintLine(const std::string& text) {
    PrintBytes(Out(text) + "\n");
}

void PrintBytes(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void Tell(const std::string& text) {
    told.push_back(text);
    std::fprintf(stderr, "coilsizer-cli: %s\n", ShownText(text).c_str());
}

int Usage(const std::string& problem) {
    Tell(problem);
    std::fputs("Try 'coilsizer-cli --help'.\n", stderr);
    return kExitUsage;
}

int CannotWrite(const std::string& what, const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "coilsizer-cli: cannot write %s \"%s\"%s%s\n", ShownText(what).c_str(),
                 ShownText(path).c_str(), reason.empty() ? "" : ": ", ShownText(reason).c_str());
    return kExitUsage;
}

bool OutputIsTheWorksheet(const std::string& output, const std::string& sheet) {
    if (!SameFile(output, sheet))
        return false;
    std::fprintf(stderr,
                 "coilsizer-cli: the output file \"%s\" is the worksheet itself; nothing was written\n",
                 ShownText(output).c_str());
    return true;
}

const std::vector<std::string>& Told() {
    return told;
}

void Remember(const std::string& text) {
    told.push_back(text);
}

bool ResultsPrinted() {
    return printedResults;
}

void MarkResultsPrinted() {
    printedResults = true;
}

} // namespace cs
