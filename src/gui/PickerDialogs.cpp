#include "PickerDialogs.h"

#include "ArchiveTranslator.h"
#include "TextCodec.h"

#include "platform/Platform.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using cs::gui::FromBytes;

namespace {

constexpr int kDialogWidth = 540;
constexpr int kMargin = 30;

// The picker's grid of buttons (two columns, rows kPickerRowPitch apart) in the dialog's font: each
// button as wide as the widest caption needs and at least the template's size, so that no caption is
// cut in a large font.
struct ButtonGrid {
    int width = kPickerButtonWidth;
    int height = kPickerButtonHeight;
    int top = kPickerTop;

    ButtonGrid(const QWidget& dialog, const std::vector<PickerButton>& buttons, int firstTop)
        : top(firstTop) {
        const QFontMetrics metrics(dialog.font());
        for (const PickerButton& b : buttons)
            width = std::max(width, metrics.horizontalAdvance(FromBytes(b.caption)) + 32);
        height = std::max(height, metrics.height() + 18);
    }
    QRect Place(const PickerButton& b) const {
        const int column = b.left >= kPickerRightColumn ? 1 : 0;
        const int row = (b.top - kPickerTop) / kPickerRowPitch;
        return {kMargin + column * (width + 40), top + row * (height + 30), width, height};
    }
    int Right() const { return kMargin + 2 * width + 40 + kMargin; }
    int Bottom(const std::vector<PickerButton>& buttons) const {
        int bottom = top;
        for (const PickerButton& b : buttons)
            bottom = std::max(bottom, Place(b).bottom() + 1);
        return bottom;
    }
};

QPushButton* MakeButton(QWidget* parent, const PickerButton& b, int index, const ButtonGrid& grid) {
    auto* button = new QPushButton(FromBytes(b.caption), parent);
    button->setObjectName(QStringLiteral("pickerButton%1").arg(index));
    button->setAutoDefault(false);
    button->setGeometry(grid.Place(b));
    return button;
}

// The closing buttons at the bottom right, each as wide as its text needs; returns their bottom.
int PlaceClosingButtons(const QList<QPushButton*>& closing, int width, int top) {
    int right = width - kMargin;
    int height = 28;
    for (QPushButton* button : closing)
        height = std::max(height, button->sizeHint().height());
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
        const int w = std::max(90, (*it)->sizeHint().width());
        (*it)->setGeometry(right - w, top, w, height);
        right -= w + 10;
    }
    return top + height;
}

} // namespace

ApplicationPickerDialog::ApplicationPickerDialog(ApplicationPicker& picker, QWidget* parent)
    : QDialog(parent), picker_(picker) {
    setObjectName("ApplicationPickerDialog");
    setWindowTitle(cs::gui::ProgramQText(QString::fromLatin1(ApplicationPicker::kCaption)));
    picker_.Initialise();

    auto* prompt = new QLabel(cs::gui::ProgramQText(QString::fromLatin1(ApplicationPicker::kPrompt)), this);
    prompt->setObjectName("pickerPrompt");
    const QSize promptSize = prompt->sizeHint();
    prompt->setGeometry(kMargin, 6, promptSize.width(), promptSize.height());

    british_ = new QRadioButton(tr("British"), this);
    british_->setObjectName("britishRadio");
    metric_ = new QRadioButton(tr("Metric"), this);
    metric_->setObjectName("metricRadio");
    const int radioTop = 6 + promptSize.height() + 2;
    british_->setGeometry(kMargin, radioTop, british_->sizeHint().width(), british_->sizeHint().height());
    metric_->setGeometry(british_->geometry().right() + 20, radioTop, metric_->sizeHint().width(),
                         metric_->sizeHint().height());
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
    const ButtonGrid grid(*this, buttons, std::max(kPickerTop, british_->geometry().bottom() + 1 + 14));
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* button = MakeButton(this, buttons[i], static_cast<int>(i), grid);
        connect(button, &QPushButton::clicked, this, [this, i] { Clicked(static_cast<int>(i)); });
        buttons_.append(button);
    }

    const int width = std::max({kDialogWidth, grid.Right(), kMargin + promptSize.width() + kMargin});
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancelButton");
    cancel->setDefault(true);
    const int bottom = PlaceClosingButtons({cancel}, width, grid.Bottom(buttons) + 20);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(width, bottom + 16);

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
    const ButtonGrid grid(*this, buttons, kPickerTop);
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* button = MakeButton(this, buttons[i], static_cast<int>(i), grid);
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (picker_.Click(i) == PickerEnd::Ok)
                accept();
        });
        buttons_.append(button);
    }
    const int width = std::max(kDialogWidth, grid.Right());
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("okButton");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancelButton");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    const int bottom = PlaceClosingButtons({ok, cancel}, width, grid.Bottom(buttons) + 20);
    setFixedSize(width, bottom + 16);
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
