#pragma once
// The chart of a multiple calculation, kept in a module of its own ("coilsizer-charts.so" beside the
// program) that is loaded the first time a chart is drawn: Qt Charts brings the OpenGL libraries with it,
// which a program that never draws a chart does not need to load.
//
// The program hands the module plain numbers and texts; the module draws them and owns nothing of the
// program's (no settings, no messages): what it cannot do itself it asks of the callbacks.

#include <QList>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <utility>

class QComboBox;
class QDialog;
class QWidget;

namespace cs::gui {

// What a sweep gave: the swept value of each run, and per result the value of each run (NaN where the
// run gave none, which the chart leaves out rather than drawing a made-up point).
struct SweepChartData {
    QString xTitle; // the swept input with its unit, "Air flow (m3/h)"
    QList<double> x;
    struct Column {
        QString title; // the result with its unit, "Capacity (kW)"
        QList<double> y;
    };
    QList<Column> columns;
    // Asks where to save a picture (filter such as "PNG picture (*.png)"); empty when cancelled.
    std::function<QString(const QString& filter, const QString& suffix)> askSavePath;
    // Says that the picture could not be written at path.
    std::function<void(const QString& path)> cannotWrite;
};

// The chart window (a QDialog made by the module): reached with qobject_cast<SweepChart*>.
class SweepChart {
public:
    virtual ~SweepChart() = default;
    // Shows the result column (an index into the data's columns) on y; -1 shows none.
    virtual void ShowColumn(int column) = 0;
    // The number of points now drawn.
    virtual int PointCount() const = 0;
    // The choice of result (only results that some run gave as a number).
    virtual QComboBox* ResultChoice() const = 0;
    // The title and the drawn range of the horizontal or the vertical axis.
    virtual QString AxisTitle(Qt::Orientation axis) const = 0;
    virtual std::pair<double, double> AxisRange(Qt::Orientation axis) const = 0;
    // Writes the chart as a picture: SVG for a ".svg" path, PNG otherwise. False when it cannot.
    [[nodiscard]] virtual bool SavePicture(const QString& path) = 0;
};

class ChartModule {
public:
    virtual ~ChartModule() = default;
    // A chart window of data (closed, it deletes itself); the window's object name is "sweepChart".
    virtual QDialog* CreateSweepChart(const SweepChartData& data, QWidget* parent) = 0;

    // The loaded module; nullptr when it cannot be loaded (error says why).
    static ChartModule* Instance(QString* error = nullptr);
    static constexpr const char* kFileName = "coilsizer-charts.so";
};

} // namespace cs::gui

#define COILSIZER_SWEEP_CHART_IID "org.coilsizer.SweepChart/1"
Q_DECLARE_INTERFACE(cs::gui::SweepChart, COILSIZER_SWEEP_CHART_IID)
#define COILSIZER_CHART_MODULE_IID "org.coilsizer.ChartModule/1"
Q_DECLARE_INTERFACE(cs::gui::ChartModule, COILSIZER_CHART_MODULE_IID)
