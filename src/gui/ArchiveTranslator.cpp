#include "ArchiveTranslator.h"

#include "TextCodec.h"

#include "archive/ProgramTexts.h"

#include <QCoreApplication>

namespace cs::gui {

QString ProgramQText(const QString& english) {
    const std::string bytes = ToBytes(english);
    const std::string translated = cs::ProgramText(bytes);
    return translated == bytes ? english : FromBytes(translated);
}

QString ArchiveTranslator::translate(const char* /*context*/, const char* sourceText,
                                     const char* /*disambiguation*/, int /*n*/) const {
    if (!sourceText)
        return {};
    const QString english = QString::fromUtf8(sourceText);
    const QString translated = ProgramQText(english);
    // No translation: Qt keeps the source text.
    return translated == english ? QString() : translated;
}

void ArchiveTranslator::Refresh() {
    static ArchiveTranslator* translator = nullptr;
    if (translator)
        QCoreApplication::removeTranslator(translator);
    else
        translator = new ArchiveTranslator(QCoreApplication::instance());
    // Installing sends every widget a language change.
    QCoreApplication::installTranslator(translator);
}

} // namespace cs::gui
