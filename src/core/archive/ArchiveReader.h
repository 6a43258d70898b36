#pragma once
// Reads one data file: a member of the data archive, extracted whole into memory and read byte by byte.

#include <cstdint>
#include <string>
#include <vector>

class ArchiveReader {
public:
    ArchiveReader() = default;

    // Extracts the named member; true when it was found and extracted.
    [[nodiscard]] bool Open(const std::string& name);

    // The next byte; false at the end of the data.
    [[nodiscard]] bool ReadByte(char& byte);

    // Bytes up to the next line feed (not stored). more is true when a line feed ended the line, false
    // when the end of the data or a byte 0xFF did. Carriage returns are kept.
    void ReadLine(std::string& line, bool& more);

    // The rest of a comma-separated record whose first byte the caller has read already. A first byte
    // "?" starts the first column empty. Columns are never trimmed; empty columns are kept.
    void ReadRecord(const std::string& first, std::vector<std::string>& columns);

    void Rewind() { position_ = 0; }

    [[nodiscard]] bool IsOpened() const { return opened_; }
    [[nodiscard]] const std::string& Data() const { return data_; }

private:
    std::string data_;
    size_t position_ = 0;
    bool opened_ = false;
};

// Reads a whole member into lines (line feeds removed, carriage returns kept). Stops at a byte 0xFF;
// a last line without a line feed is dropped. A member that cannot be opened shows the message
// "Error !!!\n Can't Open "name"." and leaves lines empty; so does a member of more than maxLines lines,
// with a message saying so. Returns whether the lines were read.
bool LoadLines(const std::string& name, std::vector<std::string>& lines, size_t maxLines = SIZE_MAX);
