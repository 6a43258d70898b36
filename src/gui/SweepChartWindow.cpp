#include "SweepChartWindow.h"

#include "TextCodec.h"

#include "platform/Platform.h"
#include "text/StringUtil.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>

#include <optional>

namespace cs::gui {

namespace {

// A cell as a number, read as the CSV file has it (an empty cell is a run without that value).
std::optional<double> Number(const std::string& text) {
    const std::string number = ShownNumber(text);
    if (number.empty())
        return std::nullopt;
    return CAtof(number);
}

} // namespace

SweepChartWindow::SweepChartWindow(const QString& xTitle, const MultipleCalcResult& result, QWidget* parent)
    : QDialog(parent), result_(result), xTitle_(xTitle) {
    setObjectName(QStringLiteral("sweepChart"));
    setWindowTitle(tr("Multiple calculation: chart"));
    setAttribute(Qt::WA_DeleteOnClose);

    choice_ = new QComboBox(this);
    choice_->setObjectName(QStringLiteral("resultChoice"));
    // Only the results that some run gave as a number can be drawn.
    for (size_t c = 0; c < result_.columns.size(); ++c) {
        bool numeric = false;
        for (const auto& run : result_.table)
            if (c < run.cells.size() && Number(run.cells[c]))
                numeric = true;
        if (numeric)
            choice_->addItem(FromBytes(result_.columns[c]), static_cast<int>(c));
    }
    view_ = new QChartView(new QChart, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumSize(560, 380);

    auto* png = new QPushButton(tr("Save as &PNG..."), this);
    auto* svg = new QPushButton(tr("Save as &SVG..."), this);
    auto* close = new QPushButton(tr("&Close"), this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(tr("&Result:"), this);
    label->setBuddy(choice_);
    top->addWidget(label);
    top->addWidget(choice_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(png);
    buttons->addWidget(svg);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);

    connect(choice_, &QComboBox::currentIndexChanged, this,
            [this](int index) { ShowColumn(index < 0 ? -1 : choice_->itemData(index).toInt()); });
    auto save = [this](const QString& filter, const QString& suffix) {
        QString path = QFileDialog::getSaveFileName(this, tr("Save chart"), QString(), filter);
        if (path.isEmpty())
            return;
        if (!path.endsWith(suffix, Qt::CaseInsensitive))
            path += suffix;
        if (!SavePicture(path))
            Platform().Messages().ShowMessage("The chart cannot be written:\n" + PathToBytes(path), "Error");
    };
    connect(png, &QPushButton::clicked, this,
            [save] { save(QStringLiteral("PNG picture (*.png)"), ".png"); });
    connect(svg, &QPushButton::clicked, this,
            [save] { save(QStringLiteral("SVG picture (*.svg)"), ".svg"); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    ShowColumn(choice_->count() > 0 ? choice_->itemData(0).toInt() : -1);
}

void SweepChartWindow::ShowColumn(int column) {
    QChart* chart = view_->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    points_ = 0;
    chart->legend()->hide();
    if (column < 0 || static_cast<size_t>(column) >= result_.columns.size()) {
        chart->setTitle(tr("No run gave a result to draw."));
        return;
    }
    auto* line = new QLineSeries;
    auto* dots = new QScatterSeries;
    dots->setMarkerSize(7);
    for (const auto& run : result_.table) {
        const std::optional<double> x = Number(run.value);
        const std::optional<double> y = static_cast<size_t>(column) < run.cells.size()
                                            ? Number(run.cells[static_cast<size_t>(column)])
                                            : std::nullopt;
        if (!x || !y)
            continue; // a run without this result leaves a gap, never a made-up point
        line->append(*x, *y);
        dots->append(*x, *y);
        ++points_;
    }
    chart->addSeries(line);
    chart->addSeries(dots);
    auto* xAxis = new QValueAxis;
    auto* yAxis = new QValueAxis;
    xAxis->setTitleText(xTitle_);
    yAxis->setTitleText(FromBytes(result_.columns[static_cast<size_t>(column)]));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    xAxis->applyNiceNumbers();
    yAxis->applyNiceNumbers();
    chart->setTitle(FromBytes(result_.columns[static_cast<size_t>(column)]) + tr(" against ") + xTitle_);
}

int SweepChartWindow::PointCount() const {
    return points_;
}

bool SweepChartWindow::SavePicture(const QString& path) {
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(view_->size());
        generator.setViewBox(QRect(QPoint(0, 0), view_->size()));
        generator.setTitle(view_->chart()->title());
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        view_->render(&painter);
        return painter.end();
    }
    return view_->grab().save(path, "PNG");
}

} // namespace cs::gui
