#pragma once
// An HTML view used as a control of a dialog. Before every navigation it looks at the address: "app:"
// addresses are not navigated but handed to the owner dialog as a command number (the text after the
// first "=", or after "app:" when there is none, read like atoi), and the owner dialog ends with OK.
// Pages are local: addresses of the network are neither navigated nor fetched. The view itself comes
// from the QtWebEngine module, loaded on first use (WebModule.h).

#include <QObject>
#include <QUrl>

class QWidget;

namespace cs::gui {

class HtmlView : public QObject {
    Q_OBJECT
public:
    // Creates the control in place of the placeholder widget: same parent, place, size and object name
    // (also its place in the parent's layout); the placeholder is deleted. nullptr (placeholder kept)
    // when the QtWebEngine module cannot be loaded; error then says why.
    static HtmlView* CreateFromPlaceholder(QWidget* placeholder, QString* error = nullptr);

    // The command number of an "app:" address (the text after the first "=", the whole text after
    // "app:" without one, read like atoi); false for any other address.
    [[nodiscard]] static bool AppCommandOf(const QUrl& url, int& command);

    // The view widget (a QWebEngineView), owned by the dialog.
    QWidget* Widget() const { return widget_; }
    void Load(const QUrl& url);

signals:
    // An "app:" address was clicked; the owner dialog ends with OK right after.
    void AppCommand(int command);

private:
    explicit HtmlView(QObject* parent) : QObject(parent) {}
    void HandleAppCommand(int command);

    QWidget* widget_ = nullptr;
};

} // namespace cs::gui
