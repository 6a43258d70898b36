#include "TextCodec.h"

#include "text/CodePage.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace cs::gui {

namespace {

QString Decode1252(const std::string& bytes) {
    return QString::fromStdString(cs::CodePageToUtf8(bytes));
}

std::string Encode1252(const QString& text) {
    return cs::Utf8ToCodePage(text.toStdString());
}

bool Is1252(const QString& name) {
    return cs::IsWindows1252(name.toStdString());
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
