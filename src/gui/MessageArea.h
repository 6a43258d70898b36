#pragma once
// The message area: a closable dock at the foot of the main window that keeps every message the
// program showed (script warnings, failed calculations, engine and file errors) with its time and
// worksheet, so that nothing a box said is lost when the box closes.

#include <QDockWidget>
#include <QString>

class QTreeWidget;

namespace cs::gui {

class MessageArea : public QDockWidget {
    Q_OBJECT
public:
    enum class Kind { Note, Failure };

    explicit MessageArea(QWidget* parent = nullptr);

    // Adds one message at the end with the time now; a failure also opens the area when it was closed.
    void Add(Kind kind, const QString& caption, const QString& text, const QString& worksheet);
    void Clear();

    int Count() const;
    // The message of a row as shown ("caption: text").
    QString RowText(int row) const;
    Kind RowKind(int row) const;
    QTreeWidget* List() const { return list_; }

    // Whether a caption marks a failure (the error captions of the program's messages).
    static Kind KindOf(const QString& caption);

protected:
    void changeEvent(QEvent* event) override;

private:
    void SetTexts();
    QTreeWidget* list_;
};

} // namespace cs::gui
