#pragma once
// The 8-bit code page of the data archive and the worksheets. The core keeps every text as bytes; the
// desktop program decodes them for display and encodes what the user types back the same way.

#include <QString>

#include <string>

namespace cs::gui {

class TextCodec {
public:
    static constexpr const char* kDefaultCodePage = "Windows-1252";

    // The code page in force for the whole program (Windows-1252 until SetCodePage chooses another).
    static TextCodec& Instance();

    // Chooses a code page by name ("Windows-1252", "ISO-8859-2", "CP1251", ...). An unknown name keeps
    // the current one and returns false.
    [[nodiscard]] bool SetCodePage(const QString& name);
    const QString& CodePage() const { return name_; }

    QString Decode(const std::string& bytes) const;
    // Characters the code page cannot hold become "?".
    std::string Encode(const QString& text) const;

private:
    TextCodec();
    QString name_;
    bool builtIn1252_ = true; // no converter for the name: the built-in Windows-1252 table
};

// Shorthands for the code page in force.
inline QString FromBytes(const std::string& bytes) {
    return TextCodec::Instance().Decode(bytes);
}
inline std::string ToBytes(const QString& text) {
    return TextCodec::Instance().Encode(text);
}

// File names are not in the code page: they go to and from bytes in the file system's encoding.
QString PathFromBytes(const std::string& path);
std::string PathToBytes(const QString& path);

} // namespace cs::gui
