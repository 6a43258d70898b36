#pragma once
// The widgets that show the control objects of an input screen. Each widget mirrors one object both
// ways: what the user does goes into the object before the object's event runs, and every change of
// the object (its onChanged callback) shows in the widget at once.
//
// Unbind() cuts the link before the objects go away; an unbound widget ignores every event.

#include <QAbstractButton>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QWidget>

class Control;
class CoilButton;
class LookupButton;
class ComboControl;
class EditControl;
class LabelControl;
class ScreenPage;

namespace cs::gui {

// Geometry, visibility, enabled state and font of any control object.
void ApplyCommonState(QWidget& widget, const Control& control);

// Creates one peer per control object of window on screen, in the window's tab order, appends them to
// peers and maps each object to its peer; returns the new peers.
QList<QWidget*> CreateScreenPeers(ScreenPage& window, QWidget* screen, QList<QWidget*>& peers,
                                  QHash<const Control*, QWidget*>& peerOf);

// The frame and padding of the screens' edit boxes.
void StyleScreenEdit(QLineEdit& edit);

// Cuts the link of any control peer (static, edit, combo, arrow button) to its object.
void UnbindPeer(QWidget* peer);

// A text painted at (0, 0) in the widget's font, tabs expanded, optionally on a background colour.
// Statics of the screens and of the results use it.
class TextPanel : public QWidget {
    Q_OBJECT
public:
    explicit TextPanel(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const { return text_; }
    void SetBackground(const QColor& colour); // invalid colour: transparent
    QColor Background() const { return background_; }
    // Long text broken at word boundaries within the panel's width (off: one line per line feed).
    void SetWordWrap(bool wrap);
    // The height the text needs at a width, with word wrap as set.
    int HeightForWidth(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor background_;
    bool wrap_ = false;
};

class ScreenPagePeer : public QWidget {
    Q_OBJECT
public:
    ScreenPagePeer(ScreenPage* screen, QWidget* parent);
    ~ScreenPagePeer() override;
    ScreenPage* Object() const { return object_; }
    void Sync();
    void Unbind();

private:
    ScreenPage* object_;
};

class StaticPeer : public TextPanel {
    Q_OBJECT
public:
    StaticPeer(LabelControl* object, QWidget* parent);
    ~StaticPeer() override;
    LabelControl* Object() const { return object_; }
    bool Highlighted() const;
    void Sync();
    void Unbind();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LabelControl* object_;
};

class EditPeer : public QLineEdit {
    Q_OBJECT
public:
    EditPeer(EditControl* object, QWidget* parent);
    ~EditPeer() override;
    EditControl* Object() const { return object_; }
    void Sync();
    void Unbind();
    // Whether the text is wider than the box: out of the keyboard focus it then shows elided in the
    // middle, with the whole text as its tooltip (never only its tail, which could read as another
    // value).
    bool Elided() const;
    // Marks the box as holding a value its field cannot take (a red frame, the reason as its tooltip);
    // an empty reason takes the mark away.
    void SetRefusal(const QString& why);
    QString Refusal() const { return refusal_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void TakeText();
    void UpdateTooltip();
    QRect TextRect() const;
    EditControl* object_;
    bool syncing_ = false;
    QString refusal_;
};

class ComboPeer : public QComboBox {
    Q_OBJECT
public:
    // The closed box is as high as an edit; the object's height includes its drop-down list.
    static constexpr int kClosedHeight = 22;

    ComboPeer(ComboControl* object, QWidget* parent);
    ~ComboPeer() override;
    ComboControl* Object() const { return object_; }
    // True while the box shows what its object holds (not a choice of the user's).
    bool Syncing() const { return syncing_; }
    void Sync();
    void Unbind();

    void hidePopup() override;
    // The list closed: the shown selection goes into the object and the object reacts (two-level list,
    // combo script). Runs just after the popup has closed and the chosen entry is current.
    void CloseUp();

private:
    ComboControl* object_;
    bool syncing_ = false;
};

// The small look-up and coil buttons: a framed white square with a downward double arrow.
class ArrowButtonPeer : public QAbstractButton {
    Q_OBJECT
public:
    ArrowButtonPeer(LookupButton* lookup, CoilButton* coil, QWidget* parent);
    ~ArrowButtonPeer() override;
    Control* Object() const;
    void Sync();
    void Unbind();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    LookupButton* lookup_;
    CoilButton* coil_;
};

} // namespace cs::gui
