#pragma once
// The circuit editor: a side view of the coil's rows and tubes where the user builds the circuitry by
// clicking tubes in the order the refrigerant or water passes them, or starts from a preset of equal
// circuits.

#include "calculation/Circuitry.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace cs::gui {

/// Draws the coil side view and turns clicks on free tubes into circuit steps.
class CircuitView : public QWidget {
    Q_OBJECT
public:
    explicit CircuitView(QWidget* parent = nullptr);

    void setCircuitry(const Circuitry& circuitry);
    [[nodiscard]] const Circuitry& circuitry() const { return circuitry_; }
    /// Whether the next click continues the last circuit (true) or starts a new one.
    [[nodiscard]] bool circuitOpen() const { return circuitOpen_; }
    /// The point of the widget where a tube is drawn (for tests and tooltips).
    [[nodiscard]] QPoint tubeCentre(TubePlace place) const;

    /// The next tube clicked starts a new circuit.
    void endCircuit();
    /// Takes back the last step: the last tube added, or a preset or clear as a whole.
    void undo();
    [[nodiscard]] bool canUndo() const { return !history_.empty(); }
    /// Replaces the whole circuitry (a preset, or clearing), as one step that undo takes back.
    void replaceCircuitry(const Circuitry& circuitry);

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] double scale() const;
    [[nodiscard]] bool tubeAt(QPoint point, TubePlace* place) const;
    void remember();

    Circuitry circuitry_;
    bool circuitOpen_ = false;
    struct Step {
        Circuitry circuitry;
        bool circuitOpen;
    };
    std::vector<Step> history_;
};

/// The editor as a dialog: the view, presets of equal circuits, undo, and the circuitry's state in
/// words. OK is offered once every tube belongs to a circuit.
class CircuitEditorDialog : public QDialog {
    Q_OBJECT
public:
    /// rows and tubesPerRow give the coil; text is the circuitry so far (empty: none yet), circuits
    /// the count the preset starts with.
    CircuitEditorDialog(int rows, int tubesPerRow, int circuits, const std::string& text,
                        QWidget* parent = nullptr);

    /// The circuitry in its text form, once accepted.
    [[nodiscard]] std::string circuitryText() const { return view_->circuitry().ToText(); }
    [[nodiscard]] int circuitCount() const { return static_cast<int>(view_->circuitry().Circuits().size()); }
    [[nodiscard]] CircuitView* view() const { return view_; }

private:
    void applyPreset();
    void updateState();

    CircuitView* view_ = nullptr;
    QSpinBox* presetCircuits_ = nullptr;
    QComboBox* presetKind_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* nextCircuit_ = nullptr;
    QLabel* state_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace cs::gui
