#pragma once
// The language dialog (160): the languages of "lang.dat" in a list; OK gives the chosen line. The list
// and the choice are LanguageSelection's; this is its window.

#include "lookups/LanguageSelection.h"

#include <QDialog>

#include <string>

class QListWidget;

namespace cs::gui {

class LanguageSelectionDialog : public QDialog {
    Q_OBJECT
public:
    // Reads the language list of the program folder at once.
    explicit LanguageSelectionDialog(const std::string& programFolder, QWidget* parent = nullptr);

    QListWidget* List() const { return list_; }
    // The whole chosen line after OK; empty before.
    const std::string& ChosenLine() const { return select_.ChosenLine(); }

    // Shows the dialog modally and gives the chosen line when it ends with OK. A scripted answer waiting
    // in Platform().Answers() is taken instead: the language's name, or "Cancel".
    [[nodiscard]] static bool Choose(const std::string& programFolder, QWidget* parent,
                                     std::string& chosenLine);

private:
    void Ok();

    LanguageSelection select_;
    QListWidget* list_;
};

} // namespace cs::gui
