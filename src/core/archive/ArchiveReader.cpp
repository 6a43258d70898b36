#include "archive/ArchiveReader.h"

#include "archive/DataArchive.h"
#include "platform/Platform.h"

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

void LoadLines(const std::string& name, std::vector<std::string>& lines) {
    lines.clear();
    ArchiveReader reader;
    if (!reader.Open(name)) {
        (void)Platform().Messages().MessageBox("Error !!!\n Can't Open \"" + name + "\".", "",
                                               MessageButtons::Ok);
        return;
    }
    std::string current;
    char c;
    while (reader.ReadByte(c)) {
        if (static_cast<unsigned char>(c) == 0xFF)
            break;
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
}
