#pragma once
// The window of one worksheet: its input screens (one shown at a time) with the results below, in a
// scroll area. It owns the worksheet document and one widget per control object of its screens, and
// shows the engine run with a progress bar.

#include "controls/ControlTypes.h"
#include "document/Worksheet.h"
#include "platform/Process.h"

#include <QHash>
#include <QList>
#include <QScrollArea>

#include <functional>

#include <memory>

class Control;
class Field;
class QLabel;
class QProgressBar;
class QTimer;

namespace cs::gui {

class EditPeer;
class ScreenPagePeer;
class TextPanel;

class WorksheetView : public QScrollArea, public cs::IEngineProgress {
    Q_OBJECT
public:
    explicit WorksheetView(std::unique_ptr<Worksheet> doc, QWidget* parent = nullptr);
    ~WorksheetView() override;

    Worksheet& Doc() { return *doc_; }
    const Worksheet& Doc() const { return *doc_; }
    QString Title() const;

    // Screens.
    int ScreenCount() const;
    int CurrentScreen() const;
    QStringList ScreenTitles() const;
    bool ShowScreen(int index);
    bool NextScreen();
    bool PreviousScreen();

    // Calculate (menu, toolbar, Enter). Ignored while a calculation runs.
    void Calculate();
    // Runs work, which calculates with the document's view one or more times, as Calculate does: with
    // the progress bar, marked busy, the results shown afterwards. Ignored while a calculation runs.
    // With reportFailure, a run that leaves no results keeps what it said beside the screens (a series
    // leaves none on purpose: its results are in its file).
    void RunCalculation(const std::function<void()>& work, bool reportFailure = false);
    /// Shows what opening the worksheet found (values cut short, not readable, changed by a script,
    /// fields an earlier version lacked) beside the screens, and marks the fields concerned.
    void ShowReading();
    bool Busy() const { return busy_; }

    // Save and Save As; false when nothing was written (cancelled or failed).
    bool Save();
    bool SaveAs();

    // The widget that shows a control object (nullptr when there is none).
    QWidget* PeerFor(const Control* control) const;
    ScreenPagePeer* ScreenPeer(int index) const;
    const QList<TextPanel*>& ResultLabels() const { return resultLabels_; }
    const QList<TextPanel*>& ResultValues() const { return resultValues_; }
    QProgressBar* ProgressBar() const { return progress_; }
    // The note shown under results that no longer match the inputs (hidden otherwise).
    QWidget* OutOfDateNote() const;
    // Why the last calculation gave no results (what it said), empty after one that gave results; shown
    // where the results would be until the next calculation.
    QString FailureText() const { return failure_; }
    QWidget* FailureNote() const;
    // Greys the results and shows the note when an input has changed since they were calculated.
    void UpdateResultsState();
    QWidget* Form() const { return form_; }

    // IEngineProgress: the bar during the engine run.
    void Begin(int low, int high, int step) override;
    void Position(int position) override;
    void End() override;

signals:
    void ScreenChanged(int index);
    void TitleChanged();
    // A calculation (or a series) has ended, with results or with FailureText.
    void CalculationEnded();
    // What was just typed into a box is not a value its field takes (why, in the worksheet's units and the
    // archive's language); empty once the box holds one again.
    void EntryRefused(const QString& why);
    // A path was written or read under this worksheet (for the recent-file list).
    void PathUsed(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreatePeers();
    void UnbindAll();
    void ShowResults();
    void UpdateFormSize();
    void PlaceProgressBar();
    void ShowFailure();
    // Marks a box whose text its field cannot take, and says why.
    void CheckTypedEntry(EditPeer* edit);
    int NoteWidth() const;
    void PlaceNotes();
    void PlaceResults();
    cs::FontSpec ScreenFont() const;

    std::unique_ptr<Worksheet> doc_;
    QWidget* form_;
    QProgressBar* progress_;
    QList<ScreenPagePeer*> screens_;
    QList<QWidget*> peers_;
    QHash<const Control*, QWidget*> peerOf_;
    QHash<EditPeer*, Field*> entryFields_; // the field whose value each box holds
    QList<TextPanel*> resultLabels_;
    QList<TextPanel*> resultValues_;
    QList<TextPanel*> resultNotes_;
    QLabel* outOfDate_;
    QLabel* failureNote_;
    int resultsTop_ = 0;
    QString failure_;
    bool failureIsNotice_ = false; // failure_ holds what opening the worksheet noticed, not a failure
    // What opening the file found that keeps it from saying what would be calculated; empty once the
    // user has changed a value.
    QString readingProblem_;
    QTimer* inputWatch_;
    bool busy_ = false;
};

} // namespace cs::gui
