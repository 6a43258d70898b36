#include "ArchiveTranslator.h"

#include "TextCodec.h"

#include "archive/ProgramTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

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

QString ToolkitTranslationFile(const QString& languageCode) {
    if (languageCode.isEmpty())
        return {};
    const QString file = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                             .filePath(QStringLiteral("qtbase_%1.qm").arg(languageCode));
    return QFileInfo::exists(file) ? file : QString();
}

void ArchiveTranslator::Refresh() {
    static ArchiveTranslator* translator = nullptr;
    static QTranslator* toolkit = nullptr;
    if (translator)
        QCoreApplication::removeTranslator(translator);
    else
        translator = new ArchiveTranslator(QCoreApplication::instance());
    // The toolkit's own texts (standard buttons, file, colour and font dialogs) in the archive's
    // language, whatever the machine's locale: Qt's translations of that language, when installed.
    if (toolkit) {
        QCoreApplication::removeTranslator(toolkit);
        delete toolkit;
        toolkit = nullptr;
    }
    const QString file = ToolkitTranslationFile(QString::fromStdString(cs::ProgramTextsLanguage()));
    if (!file.isEmpty()) {
        toolkit = new QTranslator(QCoreApplication::instance());
        if (toolkit->load(file))
            QCoreApplication::installTranslator(toolkit);
        else {
            delete toolkit;
            toolkit = nullptr;
        }
    }
    // Installed last, so asked first: the archive's own wording wins over the toolkit's. Installing
    // sends every widget a language change.
    QCoreApplication::installTranslator(translator);
}

} // namespace cs::gui
