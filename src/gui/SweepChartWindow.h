#pragma once
// The chart of a multiple calculation: the swept input on x, one result of the user's choice on y, one
// point per run that gave that result. Saved as PNG or SVG for a report of one's own.

#include "calculation/MultipleCalculation.h"

#include <QDialog>

class QChartView;
class QComboBox;

namespace cs::gui {

class SweepChartWindow : public QDialog {
    Q_OBJECT
public:
    // xTitle names the swept input (with its unit); the table is what the run wrote.
    SweepChartWindow(const QString& xTitle, const MultipleCalcResult& result, QWidget* parent = nullptr);

    // Shows the result column (an index of the result's columns) on y.
    void ShowColumn(int column);
    // The number of points now drawn.
    int PointCount() const;
    QComboBox* ResultChoice() const { return choice_; }
    // Writes the chart as a picture: SVG for a ".svg" path, PNG otherwise. False when it cannot.
    [[nodiscard]] bool SavePicture(const QString& path);

private:
    MultipleCalcResult result_;
    QString xTitle_;
    QComboBox* choice_ = nullptr;
    QChartView* view_ = nullptr;
    int points_ = 0;
};

} // namespace cs::gui
