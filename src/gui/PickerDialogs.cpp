#include "PickerDialogs.h"

#include "ArchiveTranslator.h"
#include "TextCodec.h"

#include "platform/Platform.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using cs::gui::FromBytes;

namespace {

constexpr int kDialogWidth = 540;

QPushButton* MakeButton(QWidget* parent, const PickerButton& b, int index) {
    auto* button = new QPushButton(FromBytes(b.caption), parent);
    button->setObjectName(QStringLiteral("pickerButton%1").arg(index));
    button->setAutoDefault(false);
    button->setGeometry(b.left, b.top, b.right - b.left, b.bottom - b.top);
    return button;
}

int LowestBottom(const std::vector<PickerButton>& buttons) {
    int bottom = kPickerTop;
    for (const auto& b : buttons)
        bottom = std::max(bottom, b.bottom);
    return bottom;
}

} // namespace

ApplicationPickerDialog::ApplicationPickerDialog(ApplicationPicker& picker, QWidget* parent)
    : QDialog(parent), picker_(picker) {
    setObjectName("ApplicationPickerDialog");
    setWindowTitle(cs::gui::ProgramQText(QString::fromLatin1(ApplicationPicker::kCaption)));
    picker_.Initialise();

    auto* prompt = new QLabel(cs::gui::ProgramQText(QString::fromLatin1(ApplicationPicker::kPrompt)), this);
    prompt->setObjectName("pickerPrompt");
    prompt->setGeometry(kPickerLeftColumn, 6, kDialogWidth - 2 * kPickerLeftColumn, 18);

    british_ = new QRadioButton(tr("British"), this);
    british_->setObjectName("britishRadio");
    british_->setGeometry(kPickerLeftColumn, 24, 100, 20);
    metric_ = new QRadioButton(tr("Metric"), this);
    metric_->setObjectName("metricRadio");
    metric_->setGeometry(kPickerLeftColumn + 110, 24, 100, 20);
    auto* group = new QButtonGroup(this);
    group->addButton(british_, ApplicationPicker::kBritishRadio);
    group->addButton(metric_, ApplicationPicker::kMetricRadio);
    (picker_.BritishChecked() ? british_ : metric_)->setChecked(true);
    connect(british_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            picker_.SelectBritish();
    });
    connect(metric_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            picker_.SelectMetric();
    });

    const auto& buttons = picker_.Buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* button = MakeButton(this, buttons[i], static_cast<int>(i));
        connect(button, &QPushButton::clicked, this, [this, i] { Clicked(static_cast<int>(i)); });
        buttons_.append(button);
    }

    int bottom = LowestBottom(buttons);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancelButton");
    cancel->setDefault(true);
    cancel->setGeometry(kDialogWidth - 30 - 90, bottom + 20, 90, 28);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(kDialogWidth, bottom + 64);

    picker_.runNested = [this](ApplicationPicker& nested) {
        ApplicationPickerDialog dialog(nested, this);
        return dialog.exec() == QDialog::Accepted ? PickerEnd::Ok : PickerEnd::Cancel;
    };
}

void ApplicationPickerDialog::Clicked(int index) {
    if (picker_.Click(static_cast<size_t>(index)) == PickerEnd::Ok)
        accept();
}

LinePickerDialog::LinePickerDialog(LinePicker& picker, QWidget* parent) : QDialog(parent), picker_(picker) {
    setObjectName("LinePickerDialog");
    setWindowTitle(tr("Select"));
    picker_.Initialise();
    const auto& buttons = picker_.Buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* button = MakeButton(this, buttons[i], static_cast<int>(i));
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (picker_.Click(i) == PickerEnd::Ok)
                accept();
        });
        buttons_.append(button);
    }
    int bottom = LowestBottom(buttons);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("okButton");
    ok->setGeometry(kDialogWidth - 30 - 190, bottom + 20, 90, 28);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancelButton");
    cancel->setGeometry(kDialogWidth - 30 - 90, bottom + 20, 90, 28);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(kDialogWidth, bottom + 64);
}

namespace cs::gui {

PickerEnd RunModelPicker(ApplicationPicker& picker, QWidget* parent) {
    ScriptedAnswers& answers = Platform().Answers();
    if (!answers.Empty())
        return RunPickerScripted(picker, answers);
    ApplicationPickerDialog dialog(picker, parent);
    return dialog.exec() == QDialog::Accepted ? PickerEnd::Ok : PickerEnd::Cancel;
}

} // namespace cs::gui
