#include "WorksheetView.h"

#include "ControlPeers.h"
#include "QtPlatform.h"
#include "ScreenFont.h"
#include "TextCodec.h"

#include "archive/ProgramTexts.h"
#include "calculation/WorksheetCircuitry.h"
#include "controls/CoilButton.h"
#include "controls/ComboControl.h"
#include "controls/EditControl.h"
#include "controls/LabelControl.h"
#include "controls/LookupButton.h"
#include "controls/ScreenPage.h"
#include "definitions/Catalogue.h"
#include "definitions/Field.h"
#include "definitions/FieldEntry.h"
#include "definitions/ScreenSet.h"
#include "platform/Platform.h"
#include "text/StringUtil.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

namespace cs::gui {

namespace {

constexpr int kFormMargin = 20;
// How often shown results are compared with the inputs, for changes that come from no edit of the
// user's (look-ups, scripts, unit conversion).
constexpr int kInputWatchMilliseconds = 400;
// How soon after a change the circuitry is checked against the coil's rows, tubes and circuits.
constexpr int kFitCheckMilliseconds = 250;

void NameFieldPeers(const Field& field, const QString& base,
                    const std::function<QWidget*(const Control*)>& peer) {
    auto name = [&](const Control* control, const char* suffix) {
        if (QWidget* w = control ? peer(control) : nullptr)
            w->setObjectName(base + suffix);
    };
    name(field.LabelWindow(), ".label");
    name(field.UnitWindow(), ".unit");
    name(field.Edit(), ".edit");
    name(field.Combo(), ".combo");
    if (field.TextPart())
        NameFieldPeers(*field.TextPart(), base + ".text", peer);
    if (field.ComboPart())
        NameFieldPeers(*field.ComboPart(), base + ".list", peer);
}

} // namespace

WorksheetView::WorksheetView(std::unique_ptr<Worksheet> doc, QWidget* parent)
    : QScrollArea(parent), doc_(std::move(doc)) {
    setObjectName("worksheetView");
    setWidgetResizable(false);
    form_ = new QWidget;
    form_->setObjectName("form");
    setWidget(form_);

    progress_ = new QProgressBar(viewport());
    progress_->setObjectName("progressBar");
    progress_->setTextVisible(false);
    progress_->hide();

    outOfDate_ = new QLabel(form_);
    outOfDate_->setObjectName("resultsOutOfDate");
    outOfDate_->setText(tr("The inputs have changed since these results were calculated: they are out of "
                           "date. Press Enter to calculate again."));
    outOfDate_->setStyleSheet("QLabel { color: #a00000; font-weight: bold; }");
    outOfDate_->setWordWrap(true);
    outOfDate_->hide();
    failureNote_ = new QLabel(form_);
    failureNote_->setObjectName("calculationFailure");
    failureNote_->setTextFormat(Qt::PlainText);
    failureNote_->setWordWrap(true);
    failureNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    failureNote_->setStyleSheet("QLabel { color: #a00000; }");
    failureNote_->hide();
    circuitResults_ = new QTableWidget(form_);
    circuitResults_->setObjectName("circuitResults");
    circuitResults_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    circuitResults_->setSelectionMode(QAbstractItemView::NoSelection);
    circuitResults_->setFocusPolicy(Qt::NoFocus);
    circuitResults_->verticalHeader()->hide();
    circuitResults_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    circuitResults_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    circuitResults_->hide();
    inputWatch_ = new QTimer(this);
    inputWatch_->setInterval(kInputWatchMilliseconds);
    connect(inputWatch_, &QTimer::timeout, this, &WorksheetView::UpdateResultsState);
    fitCheck_ = new QTimer(this);
    fitCheck_->setSingleShot(true);
    fitCheck_->setInterval(kFitCheckMilliseconds);
    connect(fitCheck_, &QTimer::timeout, this, &WorksheetView::CheckCircuitryFit);

    CreatePeers();
    doc_->Calculation().Results().onChanged = [this] { ShowResults(); };
    ShowResults();
    UpdateFormSize();
    ShowReading();
}

void WorksheetView::ShowReading() {
    const WorksheetReading& reading = doc_->Reading();
    ScreenSet* set = doc_->Calculation().GetScreenSet();
    if (!set)
        return;
    QStringList said;
    for (const std::string& error : reading.errors)
        said << FromBytes(cs::ProgramMessage(error));
    for (const SavedValueProblem& problem : reading.ruleBroken)
        said << FromBytes(cs::ProgramMessage(problem.message));
    const bool blocks = !said.isEmpty();
    if (!reading.notice.empty())
        said << FromBytes(cs::ProgramMessage(reading.notice));
    if (said.isEmpty())
        return;
    // The fields an earlier version's worksheet did not have are named in the note, not marked: their
    // defaults are sound values.
    std::vector<int> marked = reading.markedSlots;
    for (const SavedValueProblem& problem : reading.ruleBroken)
        marked.push_back(problem.slot);
    for (auto it = entryFields_.begin(); it != entryFields_.end(); ++it)
        for (int slot : marked) {
            Field* field = set->FieldAt(slot);
            if (field && (it.value() == field || field->TextPart() == it.value()))
                it.key()->SetRefusal(said.join(QStringLiteral("\n")));
        }
    if (blocks) {
        readingProblem_ = said.join(QStringLiteral("\n"));
        failure_ = readingProblem_ + "\n" +
                   tr("Check the marked fields: the worksheet calculates once a value has been changed.");
    } else {
        failure_ = said.join(QStringLiteral("\n"));
        failureIsNotice_ = true;
    }
    ShowFailure();
    emit EntryRefused(said.join(QStringLiteral(" ")));
}

WorksheetView::~WorksheetView() {
    // The objects go with the document: no widget may reach them afterwards.
    UnbindAll();
    doc_->Calculation().Results().onChanged = nullptr;
    delete takeWidget();
    doc_.reset();
}

QString WorksheetView::Title() const {
    const std::string& title = doc_->Title();
    if (!doc_->PathName().empty())
        return PathFromBytes(title);
    // An unsaved worksheet is named after its application, in the archive's language.
    const std::string& model = doc_->ModelTitle();
    if (!model.empty() && title.rfind(model, 0) == 0)
        return FromBytes(LocalizedModelTitle(model) + title.substr(model.size()));
    return FromBytes(title);
}

void WorksheetView::CreatePeers() {
    ScreenSet* set = doc_->Calculation().GetScreenSet();
    if (!set)
        return;
    for (int i = 0; i < set->ScreenCount(); ++i) {
        ScreenPage* window = set->PageAt(i);
        auto* screen = new ScreenPagePeer(window, form_);
        screen->setObjectName(QStringLiteral("screen%1").arg(i));
        screens_.append(screen);
        peerOf_.insert(window, screen);

        for (QWidget* peer : CreateScreenPeers(*window, screen, peers_, peerOf_)) {
            // Editing is a change of the worksheet, so closing it asks to save.
            // The shown results may no longer belong to the inputs.
            // A hint derived from the inputs ("now 468 fpm") follows them at once.
            auto edited = [this] {
                doc_->SetModifiedFlag(true);
                if (ScreenSet* screens = doc_->Calculation().GetScreenSet())
                    screens->RefreshDerivedTexts();
                UpdateResultsState();
                fitCheck_->start();
            };
            if (auto* edit = qobject_cast<EditPeer*>(peer)) {
                connect(edit, &QLineEdit::textEdited, this, [this, edit, edited] {
                    readingProblem_.clear(); // the user has looked at the worksheet and changed it
                    CheckTypedEntry(edit);
                    edited();
                });
                // A script that puts a value into a marked box (an emptied box that means 0) takes
                // the mark away when the box can take the value.
                connect(edit, &QLineEdit::textChanged, this, [this, edit] {
                    if (!edit->Refusal().isEmpty() && readingProblem_.isEmpty())
                        CheckTypedEntry(edit);
                });
            } else if (auto* button = qobject_cast<ArrowButtonPeer*>(peer)) {
                // After the look-up's own handler: a look-up (the circuit editor) may change values.
                connect(button, &QAbstractButton::clicked, this, [this] { CheckCircuitryFit(); });
            } else if (auto* combo = qobject_cast<ComboPeer*>(peer)) {
                connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, edited] {
                    if (!combo->Syncing())
                        edited();
                });
                connect(combo, &QComboBox::activated, this, [this] { readingProblem_.clear(); });
            }
        }
    }
    auto lookup = [this](const Control* control) { return PeerFor(control); };
    for (int slot = 0; slot < set->FieldCount(); ++slot)
        if (Field* field = set->FieldAt(slot)) {
            NameFieldPeers(*field, QStringLiteral("field%1").arg(slot + 1), lookup);
            Field* holder = field->TextPart() ? field->TextPart() : field;
            if (auto* edit = qobject_cast<EditPeer*>(holder->Edit() ? PeerFor(holder->Edit()) : nullptr))
                entryFields_.insert(edit, holder);
        }
    if (BuiltScreens* built = doc_->Calculation().Screens())
        for (size_t i = 0; i < built->titleWindows.size(); ++i)
            if (QWidget* title = PeerFor(built->titleWindows[i].get()))
                title->setObjectName(QStringLiteral("title%1").arg(i));
}

void WorksheetView::UnbindAll() {
    for (QWidget* peer : peers_)
        UnbindPeer(peer);
    for (ScreenPagePeer* screen : screens_)
        screen->Unbind();
}

QWidget* WorksheetView::PeerFor(const Control* control) const {
    return peerOf_.value(control, nullptr);
}

ScreenPagePeer* WorksheetView::ScreenPeer(int index) const {
    return index >= 0 && index < screens_.size() ? screens_[index] : nullptr;
}

int WorksheetView::ScreenCount() const {
    return doc_->Calculation().ScreenCount();
}

int WorksheetView::CurrentScreen() const {
    return doc_->Calculation().CurrentScreen();
}

QStringList WorksheetView::ScreenTitles() const {
    QStringList titles;
    if (BuiltScreens* built = doc_->Calculation().Screens())
        for (const std::string& title : built->screenTitles)
            titles.append(FromBytes(title));
    return titles;
}

bool WorksheetView::ShowScreen(int index) {
    if (!doc_->Calculation().ShowScreen(index))
        return false;
    emit ScreenChanged(index);
    return true;
}

bool WorksheetView::NextScreen() {
    if (!doc_->Calculation().NextScreen())
        return false;
    emit ScreenChanged(CurrentScreen());
    return true;
}

bool WorksheetView::PreviousScreen() {
    if (!doc_->Calculation().PreviousScreen())
        return false;
    emit ScreenChanged(CurrentScreen());
    return true;
}

void WorksheetView::Calculate() {
    // Nothing is calculated from a file that did not say what would be calculated, until the user has
    // looked at the marked fields and changed what was wrong.
    if (!readingProblem_.isEmpty()) {
        failure_ = readingProblem_ + "\n" +
                   tr("Check the marked fields: the worksheet calculates once a value has been changed.");
        ShowFailure();
        emit EntryRefused(readingProblem_);
        return;
    }
    RunCalculation(
        [this] {
            const CalculateResult result = doc_->Calculation().Calculate();
            ShowMessages(::Platform().Messages(), result.told);
        },
        true);
}

void WorksheetView::RunCalculation(const std::function<void()>& work, bool reportFailure) {
    WorksheetCalculation& view = doc_->Calculation();
    if (busy_ || !view.IsBuilt())
        return;
    busy_ = true;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    view.viewWidth = viewport()->width();
    view.viewBottom = viewport()->height();
    failure_.clear();
    failureIsNotice_ = false;
    ShowFailure();
    view.progress = this;
    QtMessages* messages = DesktopMessages();
    const size_t before = messages ? messages->shown.size() : 0;
    work();
    view.progress = nullptr;
    busy_ = false;
    // Without results, what the calculation said stays beside the screens until the next one.
    failure_.clear();
    if (reportFailure && !view.Results().HasCaption()) {
        QStringList said;
        if (messages)
            for (size_t i = before; i < messages->shown.size(); ++i) {
                const QString text = FromBytes(cs::ProgramMessage(messages->shown[i].text)).trimmed();
                if (!text.isEmpty() && !said.contains(text))
                    said.append(text);
            }
        failure_ = said.isEmpty() ? tr("The calculation gave no results.") : said.join(QStringLiteral("\n"));
    }
    ShowFailure();
    UpdateResultsState();
    form_->update();
    emit CalculationEnded();
}

void WorksheetView::CheckTypedEntry(EditPeer* edit) {
    Field* field = entryFields_.value(edit, nullptr);
    if (!field)
        return;
    QString why;
    const cs::EntryCheck check = cs::CheckEntry(*field, ToBytes(edit->text()));
    if (!check.accepted && field->TakesNumber()) {
        // Said with the label and unit the user sees, in the archive's language.
        const QString label = FromBytes(cs::Trim(field->Label()));
        const QString unit = FromBytes(cs::Trim(field->Unit()));
        why = unit.isEmpty() ? tr("%1 takes a number, not \"%2\"").arg(label, edit->text())
                             : tr("%1 takes a number in %2, not \"%3\"").arg(label, unit, edit->text());
    } else if (!check.accepted) {
        why = FromBytes(check.refusal);
    }
    if (why == edit->Refusal())
        return;
    edit->SetRefusal(why);
    emit EntryRefused(why);
}

QWidget* WorksheetView::FailureNote() const {
    return failureNote_;
}

void WorksheetView::ShowFailure() {
    if (failure_.isEmpty()) {
        failureNote_->hide();
        return;
    }
    int top = kFormMargin;
    if (BuiltScreens* built = doc_->Calculation().Screens())
        top = built->screenArea.bottom + 20;
    const int width = NoteWidth();
    // A notice from opening the worksheet (fields an earlier version did not have) is no failure.
    failureNote_->setText(failureIsNotice_ ? failure_ : tr("No results: %1").arg(failure_));
    failureNote_->setStyleSheet(failureIsNotice_ ? QStringLiteral("QLabel { color: #204080; }")
                                                 : QStringLiteral("QLabel { color: #a00000; }"));
    failureNote_->setFixedWidth(width);
    failureNote_->setFixedHeight(failureNote_->heightForWidth(width));
    failureNote_->move(50, top);
    failureNote_->show();
}

void WorksheetView::ShowResults() {
    qDeleteAll(resultLabels_);
    qDeleteAll(resultValues_);
    qDeleteAll(resultNotes_);
    resultLabels_.clear();
    resultValues_.clear();
    resultNotes_.clear();
    ResultsTable& table = doc_->Calculation().Results();
    // The results speak in the worksheet's screen font, at its size (the table's fonts are made for the
    // standard 15 pixels).
    const cs::FontSpec screenFont = ScreenFont();
    auto make = [this, &screenFont](const ResultStatic& entry, const QString& name) {
        auto* panel = new TextPanel(form_);
        panel->setObjectName(name);
        const int height = std::max(1, entry.font.height * screenFont.height / 15);
        panel->setFont(MakeFont(screenFont.face, height, entry.bold));
        panel->SetText(FromBytes(entry.note.empty() ? entry.text : entry.text + "  " + entry.note));
        if (!entry.note.empty()) {
            // Beyond a limit the user set: it must not read as an ordinary value.
            panel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
            panel->setToolTip(FromBytes(entry.note));
        }
        panel->setGeometry(entry.rect.left, entry.rect.top, std::max(0, entry.rect.Width()),
                           std::max(0, entry.rect.Height()));
        panel->show();
        return panel;
    };
    for (size_t i = 0; i < table.Labels().size(); ++i)
        resultLabels_.append(make(table.Labels()[i], i == 0 ? QStringLiteral("resultCaption")
                                                            : QStringLiteral("resultLabel%1").arg(i)));
    for (size_t i = 0; i < table.Values().size(); ++i)
        resultValues_.append(make(table.Values()[i], QStringLiteral("resultValue%1").arg(i + 1)));
    // The engine's warnings below the results, across both columns.
    for (size_t i = 0; i < table.Notes().size(); ++i) {
        ResultStatic note;
        note.text = table.Notes()[i];
        note.font = table.Values().empty() ? cs::FontSpec{"Arial", 15} : table.Values()[0].font;
        TextPanel* panel = make(note, QStringLiteral("resultNote%1").arg(i + 1));
        panel->setStyleSheet(QStringLiteral("color: #8a4b00;"));
        panel->setToolTip(FromBytes(note.text));
        panel->SetWordWrap(true);
        resultNotes_.append(panel);
    }
    ShowCircuitResults();
    resultsTop_ = table.Labels().empty() ? 0 : table.Labels()[0].rect.top;
    PlaceResults();
    UpdateResultsState();
}

void WorksheetView::ShowCircuitResults() {
    const cs::CircuitTable& circuits = doc_->Calculation().Results().Circuits();
    circuitResults_->clear();
    circuitResults_->setVisible(!circuits.Empty());
    if (circuits.Empty())
        return;
    auto text = [](const std::string& english) { return FromBytes(cs::ProgramText(english)); };
    auto head = [&](const std::string& english, const std::string& unit) {
        return unit.empty() ? text(english) : text(english) + "\n" + FromBytes(unit);
    };
    const QStringList heads{text("Circuit"),
                            text("Tubes"),
                            head("Flow share", "%"),
                            head(circuits.outletLabel, circuits.outletUnit),
                            head("Capacity", circuits.capacityUnit),
                            head("Pressure drop", circuits.pressureDropUnit)};
    circuitResults_->setFont(MakeFont(ScreenFont().face, ScreenFont().height, false));
    circuitResults_->setColumnCount(static_cast<int>(heads.size()));
    circuitResults_->setHorizontalHeaderLabels(heads);
    circuitResults_->setRowCount(static_cast<int>(circuits.rows.size()));
    for (int r = 0; r < static_cast<int>(circuits.rows.size()); ++r) {
        const cs::CircuitTable::Row& row = circuits.rows[static_cast<size_t>(r)];
        const QStringList cells{QString::number(row.circuit), QString::number(row.tubes),
                                FromBytes(row.flowShare),     text(row.outlet),
                                FromBytes(row.capacity),      FromBytes(row.pressureDrop)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            circuitResults_->setItem(r, c, item);
        }
    }
    circuitResults_->resizeColumnsToContents();
    circuitResults_->resizeRowsToContents();
    // As large as its cells: the form scrolls, the table never does.
    int width = 2 * circuitResults_->frameWidth();
    for (int c = 0; c < circuitResults_->columnCount(); ++c)
        width += circuitResults_->columnWidth(c);
    int height = 2 * circuitResults_->frameWidth() + circuitResults_->horizontalHeader()->height();
    for (int r = 0; r < circuitResults_->rowCount(); ++r)
        height += circuitResults_->rowHeight(r);
    circuitResults_->setFixedSize(width, height);
}

cs::FontSpec WorksheetView::ScreenFont() const {
    ScreenSet* set = doc_->Calculation().GetScreenSet();
    if (set && set->ScreenCount() > 0 && set->PageAt(0))
        return set->PageAt(0)->Font();
    return {};
}

void WorksheetView::PlaceResults() {
    // The caption centred over the window; the pairs in two columns as wide as their texts need, or in
    // one when two do not fit the window's width; the engine's notes below them.
    const int windowWidth = viewport()->width();
    int top = resultsTop_;
    if (!resultLabels_.isEmpty()) {
        TextPanel* caption = resultLabels_.first();
        const QFontMetrics metrics(caption->font());
        const int width = metrics.horizontalAdvance(caption->Text());
        caption->setGeometry(std::max(0, (windowWidth - width) / 2), top, width + 4, metrics.height() + 4);
        top = caption->geometry().bottom() + 1;
    }
    const int pairs = static_cast<int>(std::min(resultLabels_.size() - 1, resultValues_.size()));
    if (pairs > 0) {
        auto needed = [](const TextPanel* panel) {
            return QFontMetrics(panel->font())
                .boundingRect(QRect(0, 0, 100000, 1000), Qt::TextExpandTabs, panel->Text())
                .width();
        };
        int labelWidth = 150;
        int valueWidth = 120;
        int rowHeight = 20;
        for (int i = 0; i < pairs; ++i) {
            labelWidth = std::max(labelWidth, needed(resultLabels_[i + 1]) + 16);
            valueWidth = std::max(valueWidth, needed(resultValues_[i]) + 16);
            rowHeight = std::max(rowHeight, QFontMetrics(resultLabels_[i + 1]->font()).height() + 5);
        }
        const int pitch = labelWidth + valueWidth + 40;
        const int columns = 50 + 2 * pitch - 40 <= windowWidth ? 2 : 1;
        for (int i = 0; i < pairs; ++i) {
            const int x = 50 + pitch * (i % columns);
            const int y = top + rowHeight * (i / columns);
            resultLabels_[i + 1]->setGeometry(x, y, labelWidth, rowHeight);
            resultValues_[i]->setGeometry(x + labelWidth, y, valueWidth, rowHeight);
        }
    }
    PlaceNotes();
}

int WorksheetView::NoteWidth() const {
    return std::max(300, viewport()->width() - 100);
}

void WorksheetView::PlaceNotes() {
    // Each note as wide as the window shows, wrapped at words, one below the other under the values.
    int top = 0;
    for (const QList<TextPanel*>* list : {&resultLabels_, &resultValues_})
        for (TextPanel* panel : *list)
            top = std::max(top, panel->geometry().bottom() + 1);
    top += 8;
    if (circuitResults_->isVisibleTo(form_)) {
        circuitResults_->move(50, top);
        top = circuitResults_->geometry().bottom() + 8;
    }
    const int width = NoteWidth();
    for (TextPanel* panel : std::as_const(resultNotes_)) {
        panel->setGeometry(50, top, width, panel->HeightForWidth(width));
        top = panel->geometry().bottom() + 3;
    }
}

QWidget* WorksheetView::OutOfDateNote() const {
    return outOfDate_;
}

void WorksheetView::CheckCircuitryFit() {
    ScreenSet* set = doc_->Calculation().GetScreenSet();
    if (!set)
        return;
    const cs::WorksheetCircuitry circuitry = cs::ReadWorksheetCircuitry(*set);
    for (int slot = 0; slot < set->FieldCount(); ++slot) {
        Field* field = set->FieldAt(slot);
        auto* edit = qobject_cast<EditPeer*>(
            field && field->FillsEngineLine() && field->Edit() ? PeerFor(field->Edit()) : nullptr);
        if (!edit)
            continue;
        const QString why =
            slot == circuitry.problemSlot ? FromBytes(cs::ProgramMessage(circuitry.problem)) : QString();
        if (why == edit->Refusal())
            continue;
        edit->SetRefusal(why);
        if (!why.isEmpty())
            emit EntryRefused(why);
    }
}

void WorksheetView::UpdateResultsState() {
    CheckCircuitryFit();
    WorksheetCalculation& view = doc_->Calculation();
    // While the engine runs the fields change under the calculation's own scripts.
    const bool outOfDate = !busy_ && view.ResultsOutOfDate();
    for (const QList<TextPanel*>* list : {&resultLabels_, &resultValues_})
        for (TextPanel* panel : *list)
            panel->setEnabled(!outOfDate);
    circuitResults_->setEnabled(!outOfDate);
    if (outOfDate) {
        // Below the values and the engine's notes, never over them.
        int bottom = 0;
        for (const QList<TextPanel*>* list : {&resultLabels_, &resultValues_, &resultNotes_})
            for (TextPanel* panel : *list)
                bottom = std::max(bottom, panel->geometry().bottom());
        if (circuitResults_->isVisibleTo(form_))
            bottom = std::max(bottom, circuitResults_->geometry().bottom());
        const int width = NoteWidth();
        outOfDate_->setFixedWidth(width);
        outOfDate_->setFixedHeight(outOfDate_->heightForWidth(width));
        outOfDate_->move(50, bottom + 8);
        outOfDate_->show();
    } else {
        outOfDate_->hide();
    }
    // Watch for changes that come from elsewhere for as long as current results are shown.
    if (view.Results().HasCaption() && !outOfDate)
        inputWatch_->start();
    else
        inputWatch_->stop();
    UpdateFormSize();
}

void WorksheetView::UpdateFormSize() {
    // Across, what the screens show (their controls), not the room their pages were given: a page as
    // wide as the window it was built for must not make a scroll bar in a narrower one.
    int right = 0;
    int bottom = 0;
    if (BuiltScreens* built = doc_->Calculation().Screens())
        bottom = built->screenArea.bottom;
    if (ScreenSet* set = doc_->Calculation().GetScreenSet())
        bottom = std::max(bottom, set->ContentHeight());
    for (ScreenPagePeer* screen : screens_) {
        const QRect shown = screen->childrenRect();
        if (!shown.isEmpty())
            right = std::max(right, screen->x() + shown.right());
        bottom = std::max(bottom, screen->geometry().bottom());
    }
    for (const QList<TextPanel*>* list : {&resultLabels_, &resultValues_, &resultNotes_})
        for (TextPanel* panel : *list) {
            right = std::max(right, panel->geometry().right());
            bottom = std::max(bottom, panel->geometry().bottom());
        }
    for (QWidget* note : {static_cast<QWidget*>(outOfDate_), static_cast<QWidget*>(failureNote_),
                          static_cast<QWidget*>(circuitResults_)})
        if (note->isVisibleTo(form_)) {
            right = std::max(right, note->geometry().right());
            bottom = std::max(bottom, note->geometry().bottom());
        }
    // The margin never makes a scroll bar by itself: content that fits the viewport keeps the form
    // within it.
    int width = right + kFormMargin;
    if (right <= viewport()->width())
        width = std::min(width, viewport()->width());
    QSize size(width, bottom + kFormMargin);
    if (form_->size() != size)
        form_->resize(size);
}

namespace {

std::string CannotWriteMessage(const Worksheet& doc) {
    return doc.LastError().empty() ? "The worksheet could not be written." : doc.LastError();
}

} // namespace

bool WorksheetView::Save() {
    switch (doc_->Save()) {
    case DocumentResult::Ok:
        doc_->SetModifiedFlag(false);
        return true;
    case DocumentResult::NeedsFileName:
        return SaveAs();
    default:
        Platform().Messages().ShowMessage(CannotWriteMessage(*doc_), "Error !!!");
        return false;
    }
}

bool WorksheetView::SaveAs() {
    QString path = AskSaveFileName(this, tr("Save As"), QStringLiteral("Data File (*.tav)"),
                                   QStringLiteral("*.tav"), QStringLiteral("tav"), true);
    if (path.isEmpty())
        return false;
    if (doc_->SaveAs(PathToBytes(path)) != DocumentResult::Ok) {
        Platform().Messages().ShowMessage(CannotWriteMessage(*doc_), "Error !!!");
        return false;
    }
    doc_->SetModifiedFlag(false);
    emit TitleChanged();
    emit PathUsed(PathFromBytes(doc_->PathName()));
    return true;
}

void WorksheetView::Begin(int low, int high, int step) {
    Q_UNUSED(step);
    progress_->setRange(low, high);
    progress_->setValue(low);
    PlaceProgressBar();
    progress_->show();
    progress_->raise();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    progress_->repaint();
}

void WorksheetView::Position(int position) {
    progress_->setValue(position);
    progress_->repaint();
    // Paint what is pending; keys and clicks wait until the run has ended.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WorksheetView::End() {
    progress_->hide();
    QApplication::restoreOverrideCursor();
}

void WorksheetView::PlaceProgressBar() {
    const int width = 270;
    const int height = 20;
    progress_->setGeometry(207, std::max(0, viewport()->height() - height - 10), width, height);
}

void WorksheetView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        Calculate();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void WorksheetView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    PlaceProgressBar();
    PlaceResults();
    ShowFailure();
    UpdateResultsState();
}

} // namespace cs::gui
