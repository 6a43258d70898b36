#include "calculation/EngineOutputParser.h"

#include "archive/ArchiveReader.h"
#include "calculation/EngineMessages.h"
#include "scripting/FormulaTable.h"
#include "text/StringUtil.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr const char* kPossibleError = "POSSIBLE ERROR NEXT LINE";
constexpr size_t kPossibleErrorSkip = 26;

bool IsSeparator(char c, bool commasOnly) {
    if (commasOnly)
        return c == ',';
    switch (c) {
    case ',':
    case ' ':
    case '/':
    case '\\':
    case 'x':
    case 'X':
    case 'P':
    case 'p':
    case 'C':
    case 'c':
    case '*':
        return true;
    default:
        return false;
    }
}

// Opens the output file for reading. Only a regular file is something the engine wrote: a folder, a
// device or a pipe is not read (opening does not wait for a pipe's writer).
std::unique_ptr<std::FILE, FileCloser> OpenOutputFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<std::FILE, FileCloser> file(fdopen(fd, "rb"));
    if (!file)
        ::close(fd);
    return file;
}

// The explanation after the "FIN" line, whole: line ends arrive as LF here, so a fixed skip of
// "FIN" and CR LF would cut its first letter; the end mark and the line ends around it are no part of
// what the user reads.
std::string FinExplanation(const std::string& text, size_t fin) {
    size_t begin = fin + 3;
    if (begin < text.size() && text[begin] == '\n')
        ++begin;
    while (begin < text.size() && text[begin] == ' ')
        ++begin;
    size_t end = text.size();
    if (end > begin && text[end - 1] == '@')
        --end;
    while (end > begin && (text[end - 1] == '\n' || text[end - 1] == ' '))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

bool ReadEngineOutputText(const std::string& path, EngineOutputText& out) {
    out = EngineOutputText();
    std::unique_ptr<std::FILE, FileCloser> file = OpenOutputFile(path);
    if (!file)
        return false;
    int c = std::getc(file.get());
    if (c == EOF) {
        out.empty = true;
        return true;
    }
    while (c != EOF) {
        if (c == '\r') {
            const int next = std::getc(file.get());
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, file.get());
        }
        if (out.text.size() >= kMaxEngineOutputBytes) {
            out.truncated = true;
            break;
        }
        out.text += static_cast<char>(c);
        if (c == '@' || c == 0xFF) {
            out.complete = true;
            break;
        }
        c = std::getc(file.get());
    }
    const size_t zero = out.text.find('\0');
    if (zero != std::string::npos) {
        out.text.resize(zero);
        out.truncated = false;
        out.complete = false; // the end mark after a zero byte is no part of what is read
    }
    if (out.truncated)
        out.complete = true;
    return true;
}

std::string PrepareResultsMarker(const std::string& marker) {
    if (marker == "|")
        return ",";
    return cs::ReplaceAll(marker, "%%", "%");
}

std::vector<double> CutEngineNumbers(std::string_view numberPart, bool commasOnly, bool truncated) {
    std::vector<double> numbers;
    std::string token;
    bool overlong = false;
    auto flush = [&] {
        if (!token.empty())
            numbers.push_back(overlong ? kUndefinedValue : CAtof(token));
        token.clear();
        overlong = false;
    };
    auto append = [&](std::string_view part) {
        for (char ch : part) {
            if (token.size() < kMaxEngineTokenBytes)
                token += ch;
            else
                overlong = true;
        }
    };
    for (char ch : numberPart) {
        if (static_cast<unsigned char>(ch) == 0xFF)
            break;
        if (IsSeparator(ch, commasOnly))
            flush();
        else if (ch == 'M')
            append("000");
        else
            append(std::string_view(&ch, 1));
    }
    if (!truncated)
        flush();
    return numbers;
}

int ParseEngineOutput(const EngineOutputRequest& request, ResultFieldAccess& access, ResultLines& lines,
                      EngineOutputFindings& findings) {
    lines.clear();
    findings = {};
    FormulaTable table;
    (void)table.Load(); // a missing table has told the user; conversions then leave values unchanged

    EngineOutputText output;
    if (!ReadEngineOutputText(request.outputFile, output))
        return kOutputFileMissing;
    ArchiveReader options;
    if (!options.Open(request.optionsFile))
        return kOptionsFileMissing;
    if (output.empty)
        return kOutputNoResults;
    std::string& text = output.text;

    std::vector<UserMessage>& told = findings.told;
    if (text.find("THE RIFLED TUBING SPECIFIED") != std::string::npos) {
        told.push_back({"These rifled tubes are \napplicable only for 3/8'' tubes", "Error !!!"});
        return kOutputDesignImpossible;
    }
    if (text.find("Impossible subcooling") != std::string::npos) {
        told.push_back({"Reduce Refrigerant Pressure Drop\nImpossible subcooling", "Error !!!"});
        return kOutputDesignImpossible;
    }
    if (text.find("****") != std::string::npos) {
        told.push_back({"Reduce Refrigerant Pressure Drop\nImpossible SubCooling", "Error !!!"});
        text = cs::ReplaceAll(text, "****", "-99999");
        findings.markedError = true;
    }

    const std::string marker = PrepareResultsMarker(request.marker);
    const size_t at = text.find(marker);
    if (at == std::string::npos) {
        const size_t fin = text.find("FIN");
        if (fin == std::string::npos)
            return kOutputNoResults;
        told.push_back(
            {cs::LocalizeEngineMessages(FinExplanation(text, fin), request.metric), "Error In Data"});
        return kOutputInputError;
    }

    size_t start = at + marker.size() + 2;
    if (text.find(kPossibleError) != std::string::npos)
        start += kPossibleErrorSkip;
    const std::string numberPart = start < text.size() ? text.substr(start) : std::string();
    std::vector<double> numbers = CutEngineNumbers(numberPart, request.commasOnly, output.truncated);
    if (numbers.empty())
        return kOutputNoResults;

    for (const std::string& line : SplitString(text.substr(0, at), '\n')) {
        const std::string warning = cs::Trim(line);
        if (warning.rfind("Warning:", 0) == 0 || warning.rfind("Note:", 0) == 0)
            findings.warnings.push_back(cs::LocalizeEngineMessage(warning, request.metric));
    }
    const std::vector<ProgramOptionRow> rows = ReadProgramOptions(options);
    for (size_t j = 0; j < numbers.size() && j < rows.size(); ++j)
        if (rows[j].IsComplete())
            findings.values.emplace_back(rows[j].Label(), numbers[j]);
    const int code = BuildResultLines(numbers, rows, table, access, request.optionsFile, lines);
    if (code == kOutputNoResults) {
        // What the engine wrote where the results should be.
        told.push_back({numberPart, ""});
        return code;
    }
    // Without its final "@" the engine did not finish the file: its last number may be cut short, and
    // what is there shows no result.
    if (code == kOutputOk && !output.complete) {
        lines.clear();
        findings.values.clear();
        return kOutputFileMissing;
    }
    return code;
}
