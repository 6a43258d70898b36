#include "CircuitEditor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace cs::gui {

CircuitView::CircuitView(QWidget* parent) : QWidget(parent) {
    setObjectName("circuitView");
    setMouseTracking(false);
    setMinimumSize(160, 160);
}

namespace {
constexpr double kSmallestScale = 0.8;
}

void CircuitView::setCircuitry(const Circuitry& circuitry) {
    circuitry_ = circuitry;
    circuitOpen_ = false;
    history_.clear();
    setMinimumSize(
        static_cast<int>(CircuitDrawing::Width(std::max(1, circuitry_.Rows())) * kSmallestScale),
        static_cast<int>(CircuitDrawing::Height(std::max(1, circuitry_.TubesPerRow())) * kSmallestScale));
    updateGeometry();
    update();
    emit changed();
}

QSize CircuitView::sizeHint() const {
    const int w = CircuitDrawing::Width(std::max(1, circuitry_.Rows()));
    const int h = CircuitDrawing::Height(std::max(1, circuitry_.TubesPerRow()));
    // Large coils are drawn smaller; a screen-high view is the most asked for.
    return QSize(std::max(w, 200), std::min(h, 640));
}

double CircuitView::scale() const {
    const double w = CircuitDrawing::Width(std::max(1, circuitry_.Rows()));
    const double h = CircuitDrawing::Height(std::max(1, circuitry_.TubesPerRow()));
    // Fits the widget, but never so small that a tube is hard to hit: the scroll area scrolls instead.
    return std::clamp(std::min(width() / w, height() / h), kSmallestScale, 2.0);
}

QPoint CircuitView::tubeCentre(TubePlace place) const {
    const double s = scale();
    return QPoint(static_cast<int>(std::lround(CircuitDrawing::X(place.row) * s)),
                  static_cast<int>(std::lround(CircuitDrawing::Y(place) * s)));
}

bool CircuitView::tubeAt(QPoint point, TubePlace* place) const {
    const double reach = CircuitDrawing::kTubeRadius * scale() * 1.2;
    for (int r = 1; r <= circuitry_.Rows(); ++r)
        for (int t = 1; t <= circuitry_.TubesPerRow(); ++t) {
            const QPoint d = point - tubeCentre({r, t});
            if (std::hypot(d.x(), d.y()) <= reach) {
                *place = {r, t};
                return true;
            }
        }
    return false;
}

void CircuitView::remember() {
    history_.push_back({circuitry_, circuitOpen_});
}

void CircuitView::endCircuit() {
    if (!circuitOpen_)
        return;
    remember();
    circuitOpen_ = false;
    emit changed();
}

void CircuitView::undo() {
    if (history_.empty())
        return;
    circuitry_ = history_.back().circuitry;
    circuitOpen_ = history_.back().circuitOpen;
    history_.pop_back();
    update();
    emit changed();
}

void CircuitView::replaceCircuitry(const Circuitry& circuitry) {
    remember();
    circuitry_ = circuitry;
    circuitOpen_ = false;
    updateGeometry();
    update();
    emit changed();
}

void CircuitView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        endCircuit();
        return;
    }
    TubePlace place;
    if (event->button() != Qt::LeftButton || !tubeAt(event->position().toPoint(), &place))
        return;
    Circuitry next = circuitry_;
    const bool ok = circuitOpen_ ? next.AppendToLastCircuit(place) : next.StartCircuit(place);
    if (!ok)
        return; // a tube in a circuit already
    remember();
    circuitry_ = std::move(next);
    circuitOpen_ = true;
    update();
    emit changed();
}

void CircuitView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const double s = scale();
    const double radius = CircuitDrawing::kTubeRadius * s;

    // The air's direction, across the rows.
    const int arrowY = static_cast<int>(22 * s);
    const int x0 = tubeCentre({1, 1}).x() - static_cast<int>(10 * s);
    const int x1 = tubeCentre({std::max(1, circuitry_.Rows()), 1}).x() + static_cast<int>(10 * s);
    p.setPen(QPen(palette().text().color(), 1));
    p.drawLine(x0, arrowY, x1, arrowY);
    p.drawText(QPoint(x0, arrowY - static_cast<int>(6 * s)), tr("air"));
    QPainterPath head;
    head.moveTo(x1, arrowY);
    head.lineTo(x1 - 7 * s, arrowY - 4 * s);
    head.lineTo(x1 - 7 * s, arrowY + 4 * s);
    head.closeSubpath();
    p.fillPath(head, palette().text());

    p.setPen(QPen(QColor("#888888"), 1));
    p.setBrush(QColor("#eeeeee"));
    for (int r = 1; r <= circuitry_.Rows(); ++r)
        for (int t = 1; t <= circuitry_.TubesPerRow(); ++t)
            p.drawEllipse(QPointF(tubeCentre({r, t})), radius, radius);

    const auto& circuits = circuitry_.Circuits();
    for (size_t c = 0; c < circuits.size(); ++c) {
        const QColor colour(CircuitDrawing::Colour(c));
        const bool open = circuitOpen_ && c + 1 == circuits.size();
        p.setPen(QPen(colour, std::max(2.0, 2.5 * s), open ? Qt::DashLine : Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPolygon line;
        for (const TubePlace& place : circuits[c])
            line << tubeCentre(place);
        p.drawPolyline(line);
        // Inlet: a filled tube with the circuit's number; outlet: a square.
        const QPoint in = tubeCentre(circuits[c].front());
        const QPoint out = tubeCentre(circuits[c].back());
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(in), radius * 0.55, radius * 0.55);
        p.drawRect(QRectF(out.x() - radius * 0.45, out.y() - radius * 0.45, radius * 0.9, radius * 0.9));
        p.setPen(colour);
        p.drawText(in + QPoint(static_cast<int>(radius + 2), static_cast<int>(-radius / 2)),
                   QString::number(c + 1));
    }
}

CircuitEditorDialog::CircuitEditorDialog(int rows, int tubesPerRow, int circuits, const std::string& text,
                                         QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Edit circuitry"));
    setObjectName("circuitEditor");

    view_ = new CircuitView;
    std::string error;
    if (auto parsed = Circuitry::Parse(text, rows, tubesPerRow, 0, &error))
        view_->setCircuitry(*parsed);
    else
        view_->setCircuitry(Circuitry(rows, tubesPerRow));
    auto* scroll = new QScrollArea;
    scroll->setWidget(view_);
    scroll->setWidgetResizable(true);

    presetCircuits_ = new QSpinBox;
    presetCircuits_->setObjectName("presetCircuits");
    presetCircuits_->setRange(1, std::max(1, tubesPerRow));
    presetCircuits_->setValue(std::clamp(circuits, 1, std::max(1, tubesPerRow)));
    presetKind_ = new QComboBox;
    presetKind_->setObjectName("presetKind");
    presetKind_->addItem(tr("Counter-cross (enters the air-leaving row)"));
    presetKind_->addItem(tr("Parallel-cross (enters the air-entering row)"));
    presetKind_->addItem(tr("Interlaced, counter-cross"));
    auto* applyPreset = new QPushButton(tr("&Lay equal circuits"));
    applyPreset->setObjectName("applyPreset");
    connect(applyPreset, &QPushButton::clicked, this, &CircuitEditorDialog::applyPreset);

    nextCircuit_ = new QPushButton(tr("&Next circuit"));
    nextCircuit_->setObjectName("nextCircuit");
    nextCircuit_->setToolTip(tr("The next tube clicked starts a new circuit (also a right click)"));
    connect(nextCircuit_, &QPushButton::clicked, view_, &CircuitView::endCircuit);
    undo_ = new QPushButton(tr("&Undo"));
    undo_->setObjectName("undo");
    undo_->setShortcut(QKeySequence::Undo);
    connect(undo_, &QPushButton::clicked, view_, &CircuitView::undo);
    auto* clear = new QPushButton(tr("&Clear"));
    connect(clear, &QPushButton::clicked, this, [this] {
        view_->replaceCircuitry(Circuitry(view_->circuitry().Rows(), view_->circuitry().TubesPerRow()));
    });

    state_ = new QLabel;
    state_->setObjectName("circuitState");
    state_->setWordWrap(true);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* presets = new QHBoxLayout;
    presets->addWidget(new QLabel(tr("Circuits:")));
    presets->addWidget(presetCircuits_);
    presets->addWidget(presetKind_, 1);
    presets->addWidget(applyPreset);
    auto* steps = new QHBoxLayout;
    steps->addWidget(new QLabel(tr("Click tubes in the order the flow passes them.")), 1);
    steps->addWidget(nextCircuit_);
    steps->addWidget(undo_);
    steps->addWidget(clear);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(presets);
    layout->addLayout(steps);
    layout->addWidget(scroll, 1);
    layout->addWidget(state_);
    layout->addWidget(buttons_);

    connect(view_, &CircuitView::changed, this, &CircuitEditorDialog::updateState);
    updateState();
}

void CircuitEditorDialog::applyPreset() {
    const Circuitry& now = view_->circuitry();
    const int kind = presetKind_->currentIndex();
    const auto preset = Circuitry::EqualCircuits(
        now.Rows(), now.TubesPerRow(), presetCircuits_->value(),
        kind == 1 ? CircuitArrangement::ParallelCross : CircuitArrangement::CounterCross, kind == 2);
    if (!preset) {
        state_->setText(tr("%1 tubes per row do not make %2 equal circuits.")
                            .arg(now.TubesPerRow())
                            .arg(presetCircuits_->value()));
        return;
    }
    view_->replaceCircuitry(*preset);
}

void CircuitEditorDialog::updateState() {
    const Circuitry& c = view_->circuitry();
    const int free = static_cast<int>(c.FreeTubes().size());
    QString text = tr("Circuits: %1.").arg(c.Circuits().size());
    if (free > 0)
        text += " " + tr("Tubes in no circuit yet: %1 of %2.").arg(free).arg(c.Rows() * c.TubesPerRow());
    else
        text += " " + tr("Every tube belongs to one circuit.");
    if (const int crossovers = c.CrossoverCount(); crossovers > 0)
        text += " " + tr("Crossovers between tubes that are not neighbours: %1.").arg(crossovers);
    state_->setText(text);
    undo_->setEnabled(view_->canUndo());
    nextCircuit_->setEnabled(view_->circuitOpen());
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(free == 0 && !c.Circuits().empty());
}

} // namespace cs::gui
