#include "CalculatorDialog.h"

#include "HtmlView.h"
#include "TextCodec.h"

#include "text/TextFile.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace cs::gui {

CalculatorDialog::CalculatorDialog(std::string programFolder, QWidget* parent)
    : QDialog(parent), programFolder_(std::move(programFolder)) {
    setObjectName("calculatorDialog");
    setWindowTitle(tr("Calculator"));
    // Modal like every dialog of the program: the main window takes no keys while it is open.
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    // 431 by 263 dialog units of the dialog font.
    placeholder_ = new QWidget(this);
    placeholder_->setObjectName("calculatorPage");
    placeholder_->setMinimumSize(647, 427);
    layout->addWidget(placeholder_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The page keeps the keys it is given, so Escape closes the dialog as a shortcut, wherever the
    // focus is inside it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);
}

void CalculatorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (html_)
        return;
    QString error;
    html_ = HtmlView::CreateFromPlaceholder(placeholder_, &error);
    if (!html_) {
        auto* reason = new QLabel(tr("The calculator page cannot be shown: %1").arg(error), placeholder_);
        reason->setWordWrap(true);
        reason->setGeometry(placeholder_->rect());
        reason->show();
        return;
    }
    placeholder_ = nullptr;
    connect(html_, &HtmlView::AppCommand, this, [this](int command) { selectionResult_ = command; });
    const std::string page = JoinPath(programFolder_, kPage);
    html_->Load(QUrl::fromLocalFile(PathFromBytes(page)));
}

QWidget* CalculatorDialog::Html() const {
    return html_ ? html_->Widget() : nullptr;
}

} // namespace cs::gui
