#pragma once
// An HTML view used as a control of a dialog (QtWebEngine). Before every navigation it looks at the
// address: "app:" addresses are not navigated but handed to the owner dialog as a command number (the
// text after the first "=", or after "app:" when there is none, read like atoi), and the owner dialog
// ends with OK. Pages are local: addresses of the network are neither navigated nor fetched.

#include <QWebEngineView>

class QWebEngineProfile;

namespace cs::gui {

class HtmlView : public QWebEngineView {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);

    // Creates the control in place of the placeholder widget: same parent, place, size and object name
    // (also its place in the parent's layout); the placeholder is deleted.
    static HtmlView* CreateFromPlaceholder(QWidget* placeholder);

    // The command number of an "app:" address (the text after the first "=", the whole text after
    // "app:" without one, read like atoi); false for any other address.
    [[nodiscard]] static bool AppCommandOf(const QUrl& url, int& command);

    // The profile of every such control: kept in memory only (no cache or cookies on disk), with
    // requests to the network refused.
    static QWebEngineProfile* LocalProfile();

signals:
    // An "app:" address was clicked; the owner dialog ends with OK right after.
    void AppCommand(int command);

private:
    friend class HtmlViewPage;
    void HandleAppCommand(int command);
};

} // namespace cs::gui
