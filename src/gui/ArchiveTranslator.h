#pragma once
// The program's own texts (menus, dialogs, prompts, messages) in the language of the data archive in
// use, looked up in the archive's table of program texts (see archive/ProgramTexts.h). Installed once;
// Refresh after another archive has been opened makes every window show its texts again.

#include <QTranslator>

namespace cs::gui {

class ArchiveTranslator : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // Installs the program's translator (once) and tells every window that the language may have
    // changed.
    static void Refresh();
};

// Qt's own translation file for a language ("de": qtbase_de.qm in Qt's translations folder); empty
// when there is no language or the file is not installed.
QString ToolkitTranslationFile(const QString& languageCode);

// A text of the program in the archive's language, for texts that are not made with tr().
QString ProgramQText(const QString& english);

} // namespace cs::gui
