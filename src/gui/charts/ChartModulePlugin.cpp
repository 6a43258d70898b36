// The chart module of the desktop program, loaded on demand (see ChartModule.h).

#include "ChartModule.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace cs::gui {

namespace {

// An axis over low..high in round steps (1, 2 or 5 times a power of ten, about five of them). With
// minimumSpan (a share of the values' size) a small change is drawn about flat in the middle of a wider
// axis: results carry three or four significant digits, and a change in the last of them blown up to
// the full height of the chart reads as a real trend (548 to 550 drawn as a zigzag).
struct AxisScale {
    double low = 0;
    double high = 1;
    int ticks = 2;
};

AxisScale NiceScale(double low, double high, double minimumSpan) {
    const double size = std::max(std::abs(low), std::abs(high));
    const double span = std::max(size * minimumSpan, size > 0 ? size * 1e-9 : 1.0);
    if (high - low < span) {
        const double middle = (low + high) / 2;
        const bool positive = low >= 0;
        low = middle - span / 2;
        high = middle + span / 2;
        // Quantities that cannot go below zero do not get a negative axis for the widening's sake.
        if (positive && low < 0) {
            high -= low;
            low = 0;
        }
    }
    const double raw = (high - low) / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    const double step = (fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10) * power;
    AxisScale scale;
    scale.low = std::floor(low / step + 1e-9) * step;
    scale.high = std::ceil(high / step - 1e-9) * step;
    scale.ticks = static_cast<int>(std::lround((scale.high - scale.low) / step)) + 1;
    return scale;
}

void ApplyScale(QValueAxis* axis, const QList<double>& values, double minimumSpan) {
    if (values.isEmpty())
        return;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const AxisScale scale = NiceScale(*low, *high, minimumSpan);
    axis->setRange(scale.low, scale.high);
    axis->setTickCount(scale.ticks);
    axis->setLabelFormat(QStringLiteral("%g"));
}

class SweepChartWindow : public QDialog, public SweepChart {
    Q_OBJECT
    Q_INTERFACES(cs::gui::SweepChart)
public:
    SweepChartWindow(const SweepChartData& data, QWidget* parent) : QDialog(parent), data_(data) {
        setObjectName(QStringLiteral("sweepChart"));
        setWindowTitle(tr("Multiple calculation: chart"));
        setAttribute(Qt::WA_DeleteOnClose);

        choice_ = new QComboBox(this);
        choice_->setObjectName(QStringLiteral("resultChoice"));
        // Only the results that some run gave as a number can be drawn.
        for (qsizetype c = 0; c < data_.columns.size(); ++c) {
            const QList<double>& y = data_.columns[c].y;
            if (std::any_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); }))
                choice_->addItem(data_.columns[c].title, static_cast<int>(c));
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
            if (!data_.askSavePath)
                return;
            QString path = data_.askSavePath(filter, suffix);
            if (path.isEmpty())
                return;
            if (!path.endsWith(suffix, Qt::CaseInsensitive))
                path += suffix;
            if (!SavePicture(path) && data_.cannotWrite)
                data_.cannotWrite(path);
        };
        connect(png, &QPushButton::clicked, this,
                [save] { save(QStringLiteral("PNG picture (*.png)"), QStringLiteral(".png")); });
        connect(svg, &QPushButton::clicked, this,
                [save] { save(QStringLiteral("SVG picture (*.svg)"), QStringLiteral(".svg")); });
        connect(close, &QPushButton::clicked, this, &QDialog::close);

        ShowColumn(choice_->count() > 0 ? choice_->itemData(0).toInt() : -1);
    }

    void ShowColumn(int column) override {
        // A new chart each time: axes removed from a chart go on drawing their labels over the new ones.
        QChart* previous = view_->chart();
        auto* chart = new QChart;
        view_->setChart(chart);
        delete previous;
        points_ = 0;
        chart->legend()->hide();
        if (column < 0 || column >= data_.columns.size()) {
            chart->setTitle(tr("No run gave a result to draw."));
            return;
        }
        const SweepChartData::Column& shown = data_.columns[column];
        auto* line = new QLineSeries;
        auto* dots = new QScatterSeries;
        dots->setMarkerSize(7);
        QList<double> xs;
        QList<double> ys;
        for (qsizetype run = 0; run < data_.x.size() && run < shown.y.size(); ++run) {
            const double x = data_.x[run];
            const double y = shown.y[run];
            if (!std::isfinite(x) || !std::isfinite(y))
                continue; // a run without this result leaves a gap, never a made-up point
            line->append(x, y);
            dots->append(x, y);
            xs << x;
            ys << y;
        }
        points_ = static_cast<int>(xs.size());
        chart->addSeries(line);
        chart->addSeries(dots);
        auto* xAxis = new QValueAxis;
        auto* yAxis = new QValueAxis;
        xAxis->setTitleText(data_.xTitle);
        yAxis->setTitleText(shown.title);
        chart->addAxis(xAxis, Qt::AlignBottom);
        chart->addAxis(yAxis, Qt::AlignLeft);
        for (QAbstractSeries* series : chart->series()) {
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
        }
        // The swept values are the user's own: their whole range is drawn. A result that changes by less
        // than a tenth of its size is drawn as the small change it is.
        ApplyScale(xAxis, xs, 0);
        ApplyScale(yAxis, ys, 0.1);
        chart->setTitle(shown.title + tr(" against ") + data_.xTitle);
    }

    int PointCount() const override { return points_; }
    QComboBox* ResultChoice() const override { return choice_; }

    QString AxisTitle(Qt::Orientation orientation) const override {
        const QValueAxis* axis = Axis(orientation);
        return axis ? axis->titleText() : QString();
    }

    std::pair<double, double> AxisRange(Qt::Orientation orientation) const override {
        const QValueAxis* axis = Axis(orientation);
        return axis ? std::make_pair(axis->min(), axis->max()) : std::make_pair(0.0, 0.0);
    }

    bool SavePicture(const QString& path) override {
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

private:
    QValueAxis* Axis(Qt::Orientation orientation) const {
        const QList<QAbstractAxis*> axes = view_->chart()->axes(orientation);
        return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
    }

    SweepChartData data_;
    QComboBox* choice_ = nullptr;
    QChartView* view_ = nullptr;
    int points_ = 0;
};

} // namespace

class ChartModulePlugin : public QObject, public ChartModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID COILSIZER_CHART_MODULE_IID)
    Q_INTERFACES(cs::gui::ChartModule)
public:
    QDialog* CreateSweepChart(const SweepChartData& data, QWidget* parent) override {
        return new SweepChartWindow(data, parent);
    }
};

} // namespace cs::gui

#include "ChartModulePlugin.moc"
