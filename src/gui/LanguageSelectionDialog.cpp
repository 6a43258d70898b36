#include "LanguageSelectionDialog.h"

#include "ArchiveTranslator.h"
#include "TextCodec.h"

#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "text/TextFile.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace cs::gui {

LanguageSelectionDialog::LanguageSelectionDialog(const std::string& programFolder, QWidget* parent)
    : QDialog(parent) {
    setObjectName("languageDialog");
    setWindowTitle(ProgramQText(QString::fromLatin1(LanguageSelection::kCaption)));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ProgramQText(QString::fromLatin1(LanguageSelection::kPrompt)), this));
    list_ = new QListWidget(this);
    list_->setObjectName("languageList");
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &LanguageSelectionDialog::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemActivated, this, &LanguageSelectionDialog::Ok);
    resize(300, 240);

    select_.languageFilePath = JoinPath(programFolder, LanguageSelection::kLanguageFile);
    ShowMessages(::Platform().Messages(), select_.Initialise());
    // Not sorted: a list position is a line number.
    for (const std::string& name : select_.Names())
        list_->addItem(FromBytes(name));
}

void LanguageSelectionDialog::Ok() {
    // Without a selection the dialog stays open.
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    const int row = selected.isEmpty() ? -1 : list_->row(selected.front());
    if (select_.Ok(row) == PickerEnd::Ok)
        accept();
}

bool LanguageSelectionDialog::Choose(const std::string& programFolder, QWidget* parent,
                                     std::string& chosenLine) {
    std::string answer;
    if (Platform().Answers().Take(answer)) {
        if (answer == IDialogs::kCancel)
            return false;
        LanguageSelection select;
        select.languageFilePath = JoinPath(programFolder, LanguageSelection::kLanguageFile);
        ShowMessages(::Platform().Messages(), select.Initialise());
        const std::vector<std::string>& names = select.Names();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == answer && select.Ok(static_cast<int>(i)) == PickerEnd::Ok) {
                chosenLine = select.ChosenLine();
                return true;
            }
        return false;
    }
    LanguageSelectionDialog dialog(programFolder, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosenLine = dialog.ChosenLine();
    return true;
}

} // namespace cs::gui
