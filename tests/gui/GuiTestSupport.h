#pragma once
// Helpers shared by the desktop program's tests.

#include "ControlPeers.h"
#include "WorksheetView.h"

#include "definitions/Field.h"
#include "definitions/ScreenSet.h"

#include "TimedMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace guitest {

// Runs action on the modal dialog of type T as soon as it is the active modal window. Modal dialogs
// run their own event loop, so whatever answers them has to be waiting before they open. With
// closeIfLeftOpen, a dialog that the action left open (a check failed half-way) is cancelled so the test
// goes on; without it the dialog may go on (it ends later by itself, or after a page has loaded).
template <typename T> void WhenModal(std::function<void(T*)> action, bool closeIfLeftOpen = false) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action, closeIfLeftOpen] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            QPointer<T> guard(dialog);
            action(dialog);
            if (closeIfLeftOpen && guard && guard->isVisible())
                guard->reject();
        }
    });
    poll->start();
}

// WhenModal for an action that ends its dialog before it returns.
template <typename T> void WhenModalClosing(std::function<void(T*)> action) {
    WhenModal<T>(std::move(action), true);
}

// The whole file, empty when it cannot be read.
inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QPushButton* ButtonCaptioned(QDialog* dialog, const QString& caption) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

// The field numbered number (as in the screen definitions) of the view's worksheet.
inline Field* FieldOf(cs::gui::WorksheetView* view, int number) {
    return view->Doc().Calculation().GetScreenSet()->FieldAt(number - 1);
}

// The edit widget of that field.
inline cs::gui::EditPeer* EditOf(cs::gui::WorksheetView* view, int number) {
    return view->findChild<cs::gui::EditPeer*>(QStringLiteral("field%1.edit").arg(number));
}

// Replaces the text of an edit as a user would: select all, delete, type.
inline void Retype(cs::gui::EditPeer* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Settings and working files in the test's own folder, short timed messages; false when the program
// folder holds no data archive (the build has not made it).
inline bool PrepareEnvironment(const QTemporaryDir& home) {
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_STATE_HOME", home.filePath("state").toLocal8Bit());
    TimedMessageBox::SetTimeoutForAll(200);
    return QFile::exists(QStringLiteral(COILSIZER_TEST_PROGRAM_DIR "/Data.Dat"));
}

} // namespace guitest
