#include "archive/ArchiveReader.h"

#include "archive/DataArchive.h"
#include "platform/Platform.h"

#include <algorithm>

bool ArchiveReader::Open(const std::string& name) {
    DataArchive& archive = DataArchive::Instance();
    if (!archive.EnsureOpen())
        return false;
    std::string data;
    if (!archive.Extract(name, data))
        return false;
    data_ = std::move(data);
    position_ = 0;
    opened_ = true;
    return true;
}

bool ArchiveReader::ReadByte(char& byte) {
    if (position_ >= data_.size())
        return false;
    byte = data_[position_++];
    return true;
}

void ArchiveReader::ReadLine(std::string& line, bool& more) {
    line.clear();
    more = false;
    char c;
    while (ReadByte(c)) {
        if (c == '\n') {
            more = true;
            return;
        }
        if (static_cast<unsigned char>(c) == 0xFF) {
            position_ = data_.size(); // nothing after the end mark is ever read
            return;
        }
        line += c;
    }
}

void ArchiveReader::ReadRecord(const std::string& first, std::vector<std::string>& columns) {
    columns.clear();
    columns.emplace_back(first == "?" ? std::string() : first);
    char c;
    while (ReadByte(c)) {
        if (c == '\n')
            break;
        if (static_cast<unsigned char>(c) == 0xFF) {
            position_ = data_.size();
            break;
        }
        if (c == ',')
            columns.emplace_back();
        else
            columns.back() += c;
    }
}

bool LoadLines(const std::string& name, std::vector<std::string>& lines, size_t maxLines) {
    lines.clear();
    ArchiveReader reader;
    if (!reader.Open(name)) {
        (void)Platform().Messages().MessageBox("Error !!!\n Can't Open \"" + name + "\".", "",
                                               MessageButtons::Ok);
        return false;
    }
    const std::string& data = reader.Data();
    const size_t end = std::min(data.find('\xff'), data.size());
    if (static_cast<size_t>(std::count(data.begin(), data.begin() + static_cast<long>(end), '\n')) >
        maxLines) {
        (void)Platform().Messages().MessageBox(
            "Error !!!\n The data file \"" + name +
                "\" has more lines than any such file has; it is not read.",
            "", MessageButtons::Ok);
        return false;
    }
    size_t start = 0;
    for (size_t lf = data.find('\n'); lf < end; lf = data.find('\n', start)) {
        lines.emplace_back(data, start, lf - start);
        start = lf + 1;
    }
    return true;
}
