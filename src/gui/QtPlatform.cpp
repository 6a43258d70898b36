#include "QtPlatform.h"

#include "ControlPeers.h"
#include "PickerDialogs.h"
#include "ScreenFont.h"
#include "TextCodec.h"
#include "TimedMessageBox.h"

#include "archive/ProgramTexts.h"
#include "definitions/ScreenBuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>

namespace cs::gui {

void ApplyProgramFont() {
    const cs::FontSpec font = ScreenFontFromSettings();
    QApplication::setFont(MakeFont(font.face, font.height));
}

QtMessages* DesktopMessages() {
    auto* platform = dynamic_cast<QtPlatform*>(&Platform());
    return platform ? &platform->messages : nullptr;
}

QWidget* DialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "mainWindow")
            return top;
    return nullptr;
}

// A message without a caption of its own bears the program's title, not the executable's name.
static QString MessageCaption(const std::string& caption) {
    return caption.empty() ? QStringLiteral("Coil sizing program") : FromBytes(caption);
}

void QtMessages::ShowMessage(const std::string& text, const std::string& caption) {
    shown.push_back({text, caption, true});
    // Shown in the archive's language, as the screens are.
    const std::string said = cs::ProgramMessage(text);
    const std::string title = cs::ProgramMessage(caption);
    if (onShown)
        onShown(said, title);
    TimedMessageBox box(FromBytes(said), MessageCaption(title), DialogParent());
    box.exec();
}

MessageResult QtMessages::MessageBox(const std::string& text, const std::string& caption,
                                     MessageButtons buttons) {
    shown.push_back({text, caption, false});
    const std::string said = cs::ProgramMessage(text);
    const std::string title = cs::ProgramMessage(caption);
    if (onShown && buttons == MessageButtons::Ok)
        onShown(said, title);
    if (!nextAnswers.empty()) {
        MessageResult answer = nextAnswers.front();
        nextAnswers.erase(nextAnswers.begin());
        return answer;
    }
    QMessageBox::StandardButtons standard;
    switch (buttons) {
    case MessageButtons::Ok:
        standard = QMessageBox::Ok;
        break;
    case MessageButtons::OkCancel:
        standard = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MessageButtons::YesNo:
        standard = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageButtons::YesNoCancel:
    case MessageButtons::SaveAllDiscardAllCancel:
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(QMessageBox::NoIcon, MessageCaption(title), FromBytes(said), standard, DialogParent());
    box.setObjectName("standardMessageBox");
    if (buttons == MessageButtons::SaveAllDiscardAllCancel) {
        box.button(QMessageBox::Yes)->setText(QObject::tr("Save all"));
        box.button(QMessageBox::No)->setText(QObject::tr("Discard all"));
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageResult::Yes;
    case QMessageBox::No:
        return MessageResult::No;
    case QMessageBox::Ok:
        return MessageResult::Ok;
    default:
        return MessageResult::Cancel;
    }
}

void QtMessages::Beep() {
    QApplication::beep();
}

TextExtent QtTextMeasurer::Measure(const std::string& text, const std::string& fontFace, int fontHeight) {
    QFontMetrics metrics(MakeFont(fontFace, fontHeight));
    return {metrics.horizontalAdvance(FromBytes(text)), metrics.height()};
}

TextExtent QtTextMeasurer::MeasureBold(const std::string& text, const std::string& fontFace, int fontHeight) {
    QFontMetrics metrics(MakeFont(fontFace, fontHeight, true));
    return {metrics.horizontalAdvance(FromBytes(text)), metrics.height()};
}

ControlMetrics QtTextMeasurer::MeasureControls(const std::string& fontFace, int fontHeight) {
    auto key = std::make_pair(fontFace, fontHeight);
    if (auto known = known_.find(key); known != known_.end())
        return known->second;
    const QFont font = MakeFont(fontFace, fontHeight);
    const QFontMetrics metrics(font);
    ControlMetrics needs;
    // The screens' own edit and list widgets, as they show a value.
    QLineEdit edit;
    StyleScreenEdit(edit);
    edit.setFont(font);
    needs.editHeight = std::max(needs.editHeight, edit.minimumSizeHint().height());
    const QString sample = QStringLiteral("Mmmmmmmmmmmmmmmmmmmm");
    QComboBox combo;
    combo.setFont(font);
    combo.addItem(sample);
    const QSize comboHint = combo.sizeHint();
    needs.comboHeight = std::max({needs.comboHeight, ComboPeer::kClosedHeight, comboHint.height()});
    // Two pixels more for the rounding of text widths, which the box adds up its own way.
    needs.comboMargin =
        std::max(needs.comboMargin, comboHint.width() - metrics.horizontalAdvance(sample) + 2);
    known_.emplace(key, needs);
    return needs;
}

bool QtDialogs::PickLine(const std::string& listFile, std::string& value, std::string& label) {
    if (!Platform().Answers().Empty())
        return IDialogs::PickLine(listFile, value, label);
    LinePicker picker;
    picker.listFileName = listFile;
    LinePickerDialog dialog(picker, DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = picker.ChosenValue();
    label = picker.ChosenLabel();
    return true;
}

namespace {
bool TakeScriptedPath(QString& path) {
    std::string answer;
    if (!Platform().Answers().Take(answer))
        return false;
    path = answer == IDialogs::kCancel ? QString() : PathFromBytes(answer);
    return true;
}
} // namespace

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter) {
    QString path;
    if (TakeScriptedPath(path))
        return path;
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& initialName, const QString& defaultSuffix, bool overwritePrompt) {
    QString path;
    if (TakeScriptedPath(path))
        return path;
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    if (!overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace cs::gui
