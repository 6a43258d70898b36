#include "CDlglanguageSelectDlg.h"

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

CDlglanguageSelectDlg::CDlglanguageSelectDlg(const std::string& programFolder, QWidget* parent)
    : QDialog(parent) {
    setObjectName("languageDialog");
    setWindowTitle(QString::fromLatin1(CDlglanguageSelect::kCaption));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromLatin1(CDlglanguageSelect::kPrompt), this));
    list_ = new QListWidget(this);
    list_->setObjectName("languageList");
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlglanguageSelectDlg::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemActivated, this, &CDlglanguageSelectDlg::Ok);
    resize(300, 240);

    select_.languageFilePath = JoinPath(programFolder, CDlglanguageSelect::kLanguageFile);
    select_.Initialise();
    // Not sorted: a list position is a line number.
    for (const std::string& name : select_.Names())
        list_->addItem(FromBytes(name));
}

void CDlglanguageSelectDlg::Ok() {
    // Without a selection the dialog stays open.
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    const int row = selected.isEmpty() ? -1 : list_->row(selected.front());
    if (select_.Ok(row) == PickerEnd::Ok)
        accept();
}

bool CDlglanguageSelectDlg::Choose(const std::string& programFolder, QWidget* parent,
                                   std::string& chosenLine) {
    std::string answer;
    if (Platform().Answers().Take(answer)) {
        if (answer == IDialogs::kCancel)
            return false;
        CDlglanguageSelect select;
        select.languageFilePath = JoinPath(programFolder, CDlglanguageSelect::kLanguageFile);
        select.Initialise();
        const std::vector<std::string>& names = select.Names();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == answer && select.Ok(static_cast<int>(i)) == PickerEnd::Ok) {
                chosenLine = select.ChosenLine();
                return true;
            }
        return false;
    }
    CDlglanguageSelectDlg dialog(programFolder, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosenLine = dialog.ChosenLine();
    return true;
}

} // namespace cs::gui
