#include "archive/ProgramTexts.h"

#include "archive/DataArchive.h"
#include "text/StringUtil.h"

#include <map>
#include <vector>

namespace cs {

namespace {

std::string Unescape(const std::string& cell) {
    return ReplaceAll(cell, "\\n", "\n");
}

class TextTable {
public:
    const std::map<std::string, std::string>& Current() {
        DataArchive& archive = DataArchive::Instance();
        if (!loaded_ || path_ != archive.Path()) {
            loaded_ = true;
            path_ = archive.Path();
            table_.clear();
            std::string bytes;
            if (archive.IsOpen() && archive.Extract(kProgramTextsMember, bytes))
                for (const std::string& raw : SplitString(bytes, '\n')) {
                    const std::string line = TrimLineEnd(raw);
                    const size_t tab = line.find('\t');
                    if (line.empty() || line[0] == '#' || tab == std::string::npos || tab + 1 >= line.size())
                        continue;
                    table_[Unescape(line.substr(0, tab))] = Unescape(line.substr(tab + 1));
                }
        }
        return table_;
    }

private:
    bool loaded_ = false;
    std::string path_;
    std::map<std::string, std::string> table_;
};

TextTable& Table() {
    static TextTable table;
    return table;
}

} // namespace

std::string ProgramText(const std::string& english) {
    const auto& table = Table().Current();
    const auto found = table.find(english);
    return found == table.end() ? english : found->second;
}

std::string ProgramTextWith(const std::string& englishTemplate, const std::vector<std::string>& values) {
    const std::string wording = ProgramText(englishTemplate);
    std::string out;
    for (size_t i = 0; i < wording.size(); ++i) {
        if (wording[i] == '{') {
            const size_t close = wording.find('}', i);
            const std::string number =
                close == std::string::npos ? std::string() : wording.substr(i + 1, close - i - 1);
            if (!number.empty() && number.size() <= 2 &&
                number.find_first_not_of("0123456789") == std::string::npos) {
                const size_t index = static_cast<size_t>(std::stoi(number));
                if (index >= 1 && index <= values.size()) {
                    out += values[index - 1]; // a value is put in as it stands, never read as wording
                    i = close;
                    continue;
                }
            }
        }
        out += wording[i];
    }
    return out;
}

std::string ProgramMessage(const std::string& english) {
    const auto& table = Table().Current();
    if (table.empty())
        return english;
    if (const auto whole = table.find(english); whole != table.end())
        return whole->second;
    std::string result;
    const std::vector<std::string> lines = SplitString(english, '\n');
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result += '\n';
        auto found = table.find(lines[i]);
        if (found == table.end())
            found = table.find(Trim(lines[i]));
        result += found == table.end() ? lines[i] : found->second;
    }
    return result;
}

bool ProgramTextsTranslated() {
    return !Table().Current().empty();
}

std::string ProgramTextsLanguage() {
    const std::string code = ProgramText(kLanguageCodeKey);
    return code == kLanguageCodeKey ? std::string() : Trim(code);
}

} // namespace cs
