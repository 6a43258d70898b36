#include "TextCodec.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace cs::gui {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the rest of the code page is Latin-1. 0 marks the five undefined
// bytes, which are shown as the C1 control of the same number.
constexpr char16_t k1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString Decode1252(const std::string& bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        char16_t u = (b >= 0x80 && b < 0xA0 && k1252High[b - 0x80]) ? k1252High[b - 0x80] : char16_t(b);
        out.append(QChar(u));
    }
    return out;
}

std::string Encode1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (k1252High[i] == u && u != 0)
                mapped = static_cast<char>(0x80 + i);
        out.push_back(mapped);
    }
    return out;
}

bool Is1252(const QString& name) {
    QString n = name.toLower().remove('-').remove('_');
    return n == "windows1252" || n == "cp1252";
}

} // namespace

TextCodec& TextCodec::Instance() {
    static TextCodec codec;
    return codec;
}

TextCodec::TextCodec() : name_(kDefaultCodePage) {}

bool TextCodec::SetCodePage(const QString& name) {
    if (Is1252(name)) {
        name_ = name;
        builtIn1252_ = true;
        return true;
    }
    QStringDecoder decoder(name.toLatin1().constData());
    QStringEncoder encoder(name.toLatin1().constData());
    if (!decoder.isValid() || !encoder.isValid())
        return false;
    name_ = name;
    builtIn1252_ = false;
    return true;
}

QString TextCodec::Decode(const std::string& bytes) const {
    if (builtIn1252_)
        return Decode1252(bytes);
    QStringDecoder decoder(name_.toLatin1().constData());
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string TextCodec::Encode(const QString& text) const {
    if (builtIn1252_)
        return Encode1252(text);
    QStringEncoder encoder(name_.toLatin1().constData());
    QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString PathFromBytes(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathToBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace cs::gui
