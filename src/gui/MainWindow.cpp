#include "MainWindow.h"

#include "ArchiveTranslator.h"
#include "CalculatorDialog.h"
#include "ControlPeers.h"
#include "DesktopOpen.h"
#include "LockKeyIndicators.h"
#include "MessageArea.h"
#include "PickerDialogs.h"
#include "QtPlatform.h"
#include "ReportActions.h"
#include "SelectionDialog.h"
#include "TextCodec.h"
#include "WorksheetView.h"
#include "WorksheetWindow.h"

#include "document/Worksheet.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Platform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <cmath>

namespace cs::gui {

namespace {

bool g_makerMode = false;

QString RecentFilesPath() {
    QFileInfo settings(PathFromBytes(IniSettings::DefaultPath()));
    return settings.absolutePath() + "/recent-files.ini";
}

// The About box; a click on its own surface (not on a control) switches the maker mode on, silently.
class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget* parent) : QDialog(parent) {
        setObjectName("aboutDialog");
        setWindowTitle(tr("About %1").arg(QString::fromLatin1(MainWindow::kTitle)));
        // Laid out, so the texts keep their whole width and height in any font.
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(16, 16, 16, 16);
        grid->setHorizontalSpacing(16);
        auto* icon = new QLabel(this);
        icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
        grid->addWidget(icon, 0, 0, Qt::AlignTop);
        const char* lines[] = {"Coil sizing program Version 1.1",
                               "Open-source software; the data and the engine are part of the program.",
                               "Support: see the README of the program's source."};
        int row = 0;
        for (const char* line : lines) {
            auto* label = new QLabel(ProgramQText(QString::fromLatin1(line)), this);
            label->setObjectName(QStringLiteral("aboutLine%1").arg(row + 1));
            grid->addWidget(label, row++, 1);
        }
        auto* ok = new QPushButton(tr("OK"), this);
        ok->setObjectName("okButton");
        ok->setDefault(true);
        grid->addWidget(ok, row, 1, Qt::AlignRight);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        grid->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            g_makerMode = true;
        QDialog::mousePressEvent(event);
    }
};

// Keeps the main window's shortcuts quiet while a modal dialog is open over it, whatever window holds
// the keyboard then (an HTML page in a dialog passes the keys it does not use back up to the program).
class ModalShortcutGuard : public QObject {
public:
    explicit ModalShortcutGuard(QMainWindow* frame) : QObject(frame), frame_(frame) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Shortcut && watched->parent() == frame_) {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != frame_)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMainWindow* frame_;
};

// The combo box's own search: the first entry beginning with text (letter case ignored), starting
// after the first entry and wrapping to the start; -1 when none.
int FindTitle(const QComboBox& combo, const QString& text) {
    const int n = combo.count();
    for (int k = 1; k <= n; ++k) {
        int index = k % n;
        if (combo.itemText(index).startsWith(text, Qt::CaseInsensitive))
            return index;
    }
    return -1;
}

int g_startDelayMs = MainWindow::kStartTimerMs;

} // namespace

bool MainWindow::MakerMode() {
    return g_makerMode;
}

MainWindow::MainWindow(cs::ProgramFolders folders, QWidget* parent)
    : QMainWindow(parent), folders_(std::move(folders)) {
    setObjectName("mainWindow");
    setWindowTitle(QString::fromLatin1(kTitle));

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName("mdiArea");
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] {
        UpdateMenus();
        UpdateNavigator();
        statusBar()->clearMessage();
    });

    CreateActions();
    CreateMessageArea();
    new ModalShortcutGuard(this);
    CreateToolBar();
    CreateMenus();
    statusBar()->setObjectName("statusBar");
    // The message pane shows a command's prompt while the pointer is on it, otherwise "Ready" or why the
    // worksheet's last calculation gave no results.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty())
            statusBar()->showMessage(IdleText());
    });
    statusBar()->showMessage(tr(kIdleMessage));
    new LockKeyIndicators(statusBar());
    KeepEnglishTexts();

    startTimer_ = new QTimer(this);
    startTimer_->setObjectName("startTimer");
    startTimer_->setSingleShot(true);
    startTimer_->setInterval(g_startDelayMs);
    connect(startTimer_, &QTimer::timeout, this, &MainWindow::StartTimerExpired);

    LoadRecentFiles();
    RebuildRecentMenus();
    UpdateMenus();
}

MainWindow::~MainWindow() {
    // The child windows go with the frame: nothing may update the half-destroyed frame meanwhile.
    disconnect(mdi_, nullptr, this, nullptr);
    for (QMdiSubWindow* child : mdi_->subWindowList())
        disconnect(child, nullptr, this, nullptr);
    delete mdi_;
}

QAction* MainWindow::MakeAction(int command, const QString& text, const char* name, const QKeySequence& key) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setData(command);
    if (!key.isEmpty())
        action->setShortcut(key);
    actions_.insert(command, action);
    return action;
}

void MainWindow::CreateActions() {
    QStyle* st = style();
    MakeAction(ID_FILE_NEW, tr("&New"), "actionNew", QKeySequence(Qt::CTRL | Qt::Key_N))
        ->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    MakeAction(ID_FILE_OPEN, tr("&Open..."), "actionOpen", QKeySequence(Qt::CTRL | Qt::Key_O))
        ->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    MakeAction(ID_FILE_PRINT_SETUP, tr("P&rint Setup..."), "actionPrintSetup");
    MakeAction(ID_FILE_CLOSE, tr("&Close"), "actionClose", QKeySequence(Qt::CTRL | Qt::Key_W));
    MakeAction(ID_FILE_SAVE, tr("&Save"), "actionSave", QKeySequence(Qt::CTRL | Qt::Key_S))
        ->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    MakeAction(ID_FILE_SAVE_AS, tr("Save &As..."), "actionSaveAs");
    MakeAction(ID_MAKE_HTML, tr("&Make HTML"), "actionMakeHtml");
    MakeAction(ID_FILE_SEND_MAIL, tr("Sen&d HTML as Mail"), "actionSendMail");
    MakeAction(ID_FILE_PRINT, tr("&Print..."), "actionPrint", QKeySequence(Qt::CTRL | Qt::Key_P))
        ->setIcon(QIcon::fromTheme("document-print", st->standardIcon(QStyle::SP_FileDialogDetailedView)));
    MakeAction(ID_APP_EXIT, tr("E&xit"), "actionExit");
    MakeAction(ID_EDIT_UNDO, tr("&Undo"), "actionUndo", QKeySequence(Qt::CTRL | Qt::Key_Z))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    MakeAction(ID_EDIT_CUT, tr("Cu&t"), "actionCut", QKeySequence(Qt::CTRL | Qt::Key_X))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    MakeAction(ID_EDIT_COPY, tr("&Copy"), "actionCopy", QKeySequence(Qt::CTRL | Qt::Key_C))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    MakeAction(ID_EDIT_PASTE, tr("&Paste"), "actionPaste", QKeySequence(Qt::CTRL | Qt::Key_V))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    QAction* calc = MakeAction(ID_CALCULATE, tr("&Calculate"), "actionCalculate");
    calc->setStatusTip(tr("Calculate a Coil"));
    calc->setToolTip(tr("Calculate(Enter)"));
    calc->setIcon(st->standardIcon(QStyle::SP_MediaPlay));
    MakeAction(ID_OPEN_CALCULATOR, tr("&Open Calculator"), "actionOpenCalculator");
    MakeAction(ID_MULTIPLE_CALC, tr("&Multiple Calc"), "actionMultipleCalc");
    MakeAction(ID_SELECT_COIL, tr("&Select coil..."), "actionSelectCoil")
        ->setStatusTip(tr("Every coil of a family that meets the duty"));
    MakeAction(ID_EXPORT_RESULTS, tr("&Export Results..."), "actionExportResults");
    MakeAction(ID_COMPRESSOR_TABLE, tr("Compressor &Table..."), "actionCompressorTable");
    MakeAction(ID_ADVANCED_DATA, tr("&Advanced Data..."), "actionAdvancedData");
    QAction* toolbar = MakeAction(ID_VIEW_TOOLBAR, tr("&Toolbar"), "actionToolbar");
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    QAction* status = MakeAction(ID_VIEW_STATUS_BAR, tr("&Status Bar"), "actionStatusBar");
    status->setCheckable(true);
    status->setChecked(true);
    QAction* next = MakeAction(ID_NEXT_SCREEN, tr("&Next Screen"), "actionNextScreen");
    next->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    next->setStatusTip(tr("Show Next Screen"));
    next->setToolTip(tr("Show Next Screen(Ctrl-Tab)"));
    next->setIcon(st->standardIcon(QStyle::SP_ArrowForward));
    QAction* previous = MakeAction(ID_PREVIOUS_SCREEN, tr("&Previous Screen"), "actionPreviousScreen");
    previous->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    previous->setStatusTip(tr("Show Previous Screen"));
    previous->setToolTip(tr("Show Previous Screen(Shift-Ctrl-Tab)"));
    previous->setIcon(st->standardIcon(QStyle::SP_ArrowBack));
    MakeAction(ID_SET_DEFAULT_FONT, tr("Set &Default Font"), "actionSetDefaultFont");
    MakeAction(ID_SET_FONT, tr("&Set Font"), "actionSetFont");
    MakeAction(ID_WINDOW_CASCADE, tr("&Cascade"), "actionCascade");
    MakeAction(ID_WINDOW_TILE, tr("&Tile"), "actionTile");
    MakeAction(ID_WINDOW_ARRANGE, tr("&Arrange Icons"), "actionArrangeIcons");
    MakeAction(ID_NEW_WINDOW, tr("&New Window"), "actionNewWindow");
    MakeAction(ID_WINDOW_NEXT, tr("Ne&xt Window"), "actionNextWindow", QKeySequence(Qt::CTRL | Qt::Key_F6));
    MakeAction(ID_WINDOW_PREVIOUS, tr("Pre&vious Window"), "actionPreviousWindow",
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6));
    MakeAction(ID_APP_ABOUT, tr("&About..."), "actionAbout")
        ->setIcon(st->standardIcon(QStyle::SP_MessageBoxQuestion));
    MakeAction(ID_QUICK_HELP, tr("&Quick Help"), "actionQuickHelp");
    SetStandardPrompts();

    // The shortcuts work wherever the focus is in the main window.
    for (QAction* action : std::as_const(actions_))
        addAction(action);

    connect(Action(ID_FILE_NEW), &QAction::triggered, this, [this] { (void)NewWorksheet(); });
    connect(Action(ID_FILE_OPEN), &QAction::triggered, this, &MainWindow::OpenWithDialog);
    connect(Action(ID_FILE_PRINT_SETUP), &QAction::triggered, this, &MainWindow::PrintSetup);
    connect(Action(ID_FILE_CLOSE), &QAction::triggered, this, [this] {
        if (QMdiSubWindow* child = mdi_->currentSubWindow())
            child->close();
    });
    connect(Action(ID_FILE_SAVE), &QAction::triggered, this, &MainWindow::Save);
    connect(Action(ID_FILE_SAVE_AS), &QAction::triggered, this, &MainWindow::SaveAs);
    connect(Action(ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);
    for (int command : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
        connect(Action(command), &QAction::triggered, this, [this, command] { EditCommand(command); });
    connect(calc, &QAction::triggered, this, &MainWindow::Calculate);
    connect(toolbar, &QAction::toggled, this, [this](bool on) {
        if (auto* bar = findChild<QToolBar*>("mainToolBar"))
            bar->setVisible(on);
    });
    connect(status, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    connect(next, &QAction::triggered, this, &MainWindow::NextScreen);
    connect(previous, &QAction::triggered, this, &MainWindow::PreviousScreen);
    connect(Action(ID_SET_DEFAULT_FONT), &QAction::triggered, this, &MainWindow::SetDefaultFont);
    connect(Action(ID_SET_FONT), &QAction::triggered, this, &MainWindow::SetFont);
    connect(Action(ID_WINDOW_CASCADE), &QAction::triggered, this, &MainWindow::Cascade);
    connect(Action(ID_WINDOW_TILE), &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);
    connect(Action(ID_WINDOW_ARRANGE), &QAction::triggered, this, &MainWindow::ArrangeIcons);
    connect(Action(ID_NEW_WINDOW), &QAction::triggered, this, &MainWindow::NewWindow);
    connect(Action(ID_WINDOW_NEXT), &QAction::triggered, mdi_, &QMdiArea::activateNextSubWindow);
    connect(Action(ID_WINDOW_PREVIOUS), &QAction::triggered, mdi_, &QMdiArea::activatePreviousSubWindow);
    connect(Action(ID_APP_ABOUT), &QAction::triggered, this, &MainWindow::ShowAbout);
    connect(Action(ID_QUICK_HELP), &QAction::triggered, this, &MainWindow::QuickHelp);

    // Reports, printing, mail, the multiple calculation, the results export and the look-up commands.
    // The active worksheet's view receives them; a busy view ignores them.
    auto onView = [this](int command, void (*run)(WorksheetView&)) {
        connect(Action(command), &QAction::triggered, this, [this, run] {
            WorksheetView* view = ActiveView();
            if (view && !view->Busy())
                run(*view);
        });
    };
    onView(ID_MAKE_HTML, MakeHtmlCommand);
    onView(ID_FILE_PRINT, PrintCommand);
    onView(ID_FILE_SEND_MAIL, SendMailCommand);
    onView(ID_MULTIPLE_CALC, MultipleCalcCommand);
    onView(ID_EXPORT_RESULTS, ExportResultsCommand);
    connect(Action(ID_COMPRESSOR_TABLE), &QAction::triggered, this, [] { CompressorTableCommand(); });
    connect(Action(ID_ADVANCED_DATA), &QAction::triggered, this, [] { AdvancedDataCommand(); });

    connect(Action(ID_OPEN_CALCULATOR), &QAction::triggered, this, &MainWindow::OpenCalculator);
    connect(Action(ID_SELECT_COIL), &QAction::triggered, this, &MainWindow::SelectCoil);
}

void MainWindow::SelectCoil() {
    WorksheetView* view = ActiveView();
    if (!view || view->Busy())
        return;
    // A row opens as a new worksheet, calculated at once.
    auto* dialog = new SelectionDialog(
        view->Doc(),
        [this](std::unique_ptr<Worksheet> sheet) {
            if (WorksheetWindow* child = AddChild(std::move(sheet)))
                child->View()->Calculate();
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!dialog->Problem().isEmpty()) {
        Platform().Messages().ShowMessage(ToBytes(dialog->Problem()), "");
        delete dialog;
        return;
    }
    dialog->show();
}

void MainWindow::SetStandardPrompts() {
    // The status bar prompt and, for the toolbar's buttons, the tip of the standard commands.
    const struct {
        int command;
        const char* prompt;
        const char* tip;
    } prompts[] = {
        {ID_FILE_NEW, "Create a new document", "New"},
        {ID_FILE_OPEN, "Open an existing document", "Open"},
        {ID_FILE_CLOSE, "Close the active document", "Close"},
        {ID_FILE_SAVE, "Save the active document", "Save"},
        {ID_FILE_SAVE_AS, "Save the active document with a new name", "Save As"},
        {ID_FILE_PRINT_SETUP, "Change the printer and printing options", "Page Setup"},
        {ID_FILE_PRINT, "Print the active document", "Print"},
        {ID_FILE_SEND_MAIL, "Send the active document through electronic mail", "Send Mail"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents", "Exit"},
        {ID_EDIT_UNDO, "Undo the last action", "Undo"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard", "Cut"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard", "Copy"},
        {ID_EDIT_PASTE, "Insert Clipboard contents", "Paste"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar", "Toggle ToolBar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar", "Toggle StatusBar"},
        {ID_WINDOW_CASCADE, "Arrange windows so they overlap", "Cascade Windows"},
        {ID_WINDOW_TILE, "Arrange windows as non-overlapping tiles", "Tile Windows"},
        {ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window", "Arrange Icons"},
        {ID_NEW_WINDOW, "Open another window for the active document", "New Window"},
        {ID_APP_ABOUT, "Display program information, version number and copyright", "About"},
    };
    for (const auto& p : prompts) {
        QAction* action = Action(p.command);
        action->setStatusTip(tr(p.prompt));
        action->setToolTip(tr(p.tip));
    }
}

void MainWindow::CreateMessageArea() {
    messages_ = new MessageArea(this);
    addDockWidget(Qt::BottomDockWidgetArea, messages_);
    messages_->hide();
    QAction* toggle = messages_->toggleViewAction();
    toggle->setObjectName("actionMessages");
    toggle->setStatusTip(tr("Show or hide the messages of this run"));
    if (QtMessages* shown = DesktopMessages())
        shown->onShown = [this](const std::string& text, const std::string& caption) {
            WorksheetView* view = ActiveView();
            const QString title = FromBytes(caption);
            messages_->Add(MessageArea::KindOf(title), title, FromBytes(text),
                           view ? view->Title() : QString());
        };
}

void MainWindow::KeepEnglishTexts() {
    for (QAction* action : std::as_const(actions_)) {
        action->setProperty("englishText", action->text());
        action->setProperty("englishStatusTip", action->statusTip());
        action->setProperty("englishToolTip", action->toolTip());
    }
    for (QMenu* menu : findChildren<QMenu*>())
        menu->setProperty("englishTitle", menu->title());
    for (QLabel* indicator : statusBar()->findChildren<QLabel*>())
        indicator->setProperty("englishText", indicator->text());
}

void MainWindow::RetranslateTexts() {
    auto again = [](QObject* object, const char* property) {
        return ProgramQText(object->property(property).toString());
    };
    for (QAction* action : std::as_const(actions_)) {
        if (!action->property("englishText").isValid())
            continue;
        action->setText(again(action, "englishText"));
        action->setStatusTip(again(action, "englishStatusTip"));
        action->setToolTip(again(action, "englishToolTip"));
    }
    for (QMenu* menu : findChildren<QMenu*>())
        if (menu->property("englishTitle").isValid())
            menu->setTitle(again(menu, "englishTitle"));
    for (QLabel* indicator : statusBar()->findChildren<QLabel*>())
        if (indicator->property("englishText").isValid()) {
            indicator->setText(again(indicator, "englishText"));
            indicator->setMinimumWidth(indicator->fontMetrics().horizontalAdvance(indicator->text()) + 8);
        }
    RebuildRecentMenus();
    statusBar()->clearMessage();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        RetranslateTexts();
    QMainWindow::changeEvent(event);
}

QString MainWindow::IdleText() const {
    WorksheetView* view = ActiveView();
    if (!view || view->FailureText().isEmpty())
        return tr(kIdleMessage);
    return tr("No results: %1").arg(view->FailureText().simplified());
}

void MainWindow::Cascade() {
    // Each window one title bar below and to the right of the one before, all as large as the area
    // leaves for the last of them: the screens stay readable (the toolkit's own cascade shrinks them).
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* child : mdi_->subWindowList(QMdiArea::StackingOrder))
        if (!child->isMinimized() && child->isVisible())
            windows.append(child);
    if (windows.isEmpty())
        return;
    const QSize area = mdi_->viewport()->size();
    const int step = std::max(24, windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4);
    const int count = static_cast<int>(windows.size());
    const int width = std::max(area.width() * 2 / 3, area.width() - step * (count - 1));
    const int height = std::max(area.height() * 2 / 3, area.height() - step * (count - 1));
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* child = windows[i];
        child->showNormal();
        const int offset = step * i;
        child->setGeometry(std::min(offset, std::max(0, area.width() - width)),
                           std::min(offset, std::max(0, area.height() - height)), width, height);
        child->raise();
    }
    mdi_->setActiveSubWindow(windows.last());
}

void MainWindow::ArrangeIcons() {
    // The minimised windows in a row along the bottom of the area, left to right in the order they were
    // opened, a further row above when one is full; the other windows stay where they are.
    const QSize area = mdi_->viewport()->size();
    int x = 0;
    int bottom = area.height();
    for (QMdiSubWindow* child : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!child->isMinimized())
            continue;
        const QSize size = child->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            bottom -= size.height();
        }
        child->move(x, bottom - size.height());
        x += size.width();
    }
}

void MainWindow::CreateToolBar() {
    QToolBar* bar = addToolBar(tr("Toolbar"));
    bar->setObjectName("mainToolBar");
    bar->setIconSize(QSize(20, 16));
    bar->addAction(Action(ID_FILE_NEW));
    bar->addAction(Action(ID_FILE_OPEN));
    bar->addAction(Action(ID_FILE_SAVE));
    bar->addSeparator();
    bar->addAction(Action(ID_FILE_PRINT));
    bar->addSeparator();
    bar->addAction(Action(ID_CALCULATE));
    bar->addSeparator();
    bar->addAction(Action(ID_APP_ABOUT));
    bar->addSeparator();
    bar->addAction(Action(ID_PREVIOUS_SCREEN));
    bar->addAction(Action(ID_NEXT_SCREEN));
    bar->addSeparator();
    navigator_ = new QComboBox(bar);
    navigator_->setObjectName("screenNavigator");
    navigator_->setFixedWidth(205);
    navigator_->setFocusPolicy(Qt::ClickFocus);
    bar->addWidget(navigator_);
    connect(navigator_, &QComboBox::activated, this, &MainWindow::NavigatorChosen);
}

void MainWindow::CreateMenus() {
    auto recentMenu = [this](QMenu* file) {
        QMenu* recent = file->addMenu(tr("Recent &File"));
        recent->setObjectName("menuRecentFiles");
        recentMenus_.append(recent);
    };
    auto addView = [this](QMenu* view) {
        view->addAction(Action(ID_VIEW_TOOLBAR));
        view->addAction(Action(ID_VIEW_STATUS_BAR));
        view->addAction(messages_->toggleViewAction());
    };
    auto addHelp = [this](QMenu* help) {
        help->addAction(Action(ID_APP_ABOUT));
        help->addAction(Action(ID_QUICK_HELP));
    };

    // Menu 128: no worksheet open.
    {
        auto* file = new QMenu(tr("&File"), this);
        file->addAction(Action(ID_FILE_NEW));
        file->addAction(Action(ID_FILE_OPEN));
        file->addAction(Action(ID_FILE_PRINT_SETUP));
        file->addSeparator();
        recentMenu(file);
        file->addSeparator();
        file->addAction(Action(ID_FILE_CLOSE));
        file->addAction(Action(ID_APP_EXIT));
        auto* view = new QMenu(tr("&View"), this);
        addView(view);
        auto* help = new QMenu(tr("&Help"), this);
        addHelp(help);
        frameMenus_ = {file, view, help};
    }
    // Menu 129: a worksheet is active.
    {
        auto* file = new QMenu(tr("&File"), this);
        file->setObjectName("menuFile");
        for (int command : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS})
            file->addAction(Action(command));
        file->addSeparator();
        file->addAction(Action(ID_MAKE_HTML));
        file->addAction(Action(ID_FILE_SEND_MAIL));
        file->addAction(Action(ID_FILE_PRINT));
        file->addSeparator();
        recentMenu(file);
        file->addSeparator();
        file->addAction(Action(ID_APP_EXIT));
        auto* edit = new QMenu(tr("&Edit"), this);
        for (int command : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
            edit->addAction(Action(command));
        auto* action = new QMenu(tr("&Action"), this);
        action->addAction(Action(ID_CALCULATE));
        action->addAction(Action(ID_OPEN_CALCULATOR));
        action->addAction(Action(ID_MULTIPLE_CALC));
        action->addAction(Action(ID_SELECT_COIL));
        action->addAction(Action(ID_EXPORT_RESULTS));
        action->addSeparator();
        action->addAction(Action(ID_COMPRESSOR_TABLE));
        auto* view = new QMenu(tr("&View"), this);
        addView(view);
        view->addAction(Action(ID_NEXT_SCREEN));
        view->addAction(Action(ID_PREVIOUS_SCREEN));
        QMenu* fonts = view->addMenu(tr("F&onts"));
        fonts->addAction(Action(ID_SET_DEFAULT_FONT));
        fonts->addAction(Action(ID_SET_FONT));
        auto* window = new QMenu(tr("&Window"), this);
        window->setObjectName("menuWindow");
        for (int command : {ID_WINDOW_CASCADE, ID_WINDOW_TILE, ID_WINDOW_ARRANGE, ID_NEW_WINDOW,
                            ID_WINDOW_NEXT, ID_WINDOW_PREVIOUS})
            window->addAction(Action(command));
        windowMenu_ = window;
        connect(window, &QMenu::aboutToShow, this, &MainWindow::FillWindowList);
        auto* help = new QMenu(tr("&Help"), this);
        addHelp(help);
        worksheetMenus_List_ = {file, edit, action, view, window, help};
    }
}

void MainWindow::UpdateMenus() {
    bool worksheet = ActiveView() != nullptr;
    if (worksheet == worksheetMenus_ && !menuBar()->actions().isEmpty())
        return;
    worksheetMenus_ = worksheet;
    menuBar()->clear();
    for (QMenu* menu : worksheet ? worksheetMenus_List_ : frameMenus_)
        menuBar()->addMenu(menu);
    for (int command :
         {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_CALCULATE, ID_NEXT_SCREEN, ID_PREVIOUS_SCREEN, ID_NEW_WINDOW,
          ID_WINDOW_NEXT, ID_WINDOW_PREVIOUS, ID_FILE_CLOSE, ID_MAKE_HTML, ID_FILE_PRINT, ID_FILE_SEND_MAIL,
          ID_MULTIPLE_CALC, ID_SELECT_COIL, ID_EXPORT_RESULTS, ID_COMPRESSOR_TABLE, ID_ADVANCED_DATA})
        Action(command)->setEnabled(worksheet);
}

// The open worksheets at the foot of the Window menu, the active one checked; a choice activates it.
void MainWindow::FillWindowList() {
    for (QAction* item : std::as_const(windowListItems_))
        delete item;
    windowListItems_.clear();
    const QList<QMdiSubWindow*> children = mdi_->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty())
        return;
    windowListItems_.append(windowMenu_->addSeparator());
    for (int i = 0; i < children.size(); ++i) {
        QMdiSubWindow* child = children[i];
        QString text = child->windowTitle();
        text.replace('&', QStringLiteral("&&"));
        QString label = i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(text) : text;
        QAction* item = windowMenu_->addAction(label);
        item->setObjectName(QStringLiteral("actionWindow%1").arg(i + 1));
        item->setCheckable(true);
        item->setChecked(child == mdi_->currentSubWindow());
        connect(item, &QAction::triggered, this, [this, child = QPointer<QMdiSubWindow>(child)] {
            if (child)
                mdi_->setActiveSubWindow(child);
        });
        windowListItems_.append(item);
    }
}

WorksheetView* MainWindow::ActiveView() const {
    QMdiSubWindow* child = mdi_->currentSubWindow();
    if (!child) {
        QList<QMdiSubWindow*> list = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!list.isEmpty())
            child = list.last();
    }
    auto* frame = qobject_cast<WorksheetWindow*>(child);
    return frame ? frame->View() : nullptr;
}

QList<WorksheetView*> MainWindow::Views() const {
    QList<WorksheetView*> views;
    for (QMdiSubWindow* child : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (auto* frame = qobject_cast<WorksheetWindow*>(child))
            views.append(frame->View());
    return views;
}

void MainWindow::UpdateNavigator() {
    WorksheetView* view = ActiveView();
    if (!view) {
        if (!listedView_) {
            navigator_->clear();
        }
        return;
    }
    if (view == listedView_)
        return;
    listedView_ = view;
    const QStringList titles = view->ScreenTitles();
    navigator_->clear();
    navigator_->addItems(titles);
    int current = view->CurrentScreen();
    QString title = current < titles.size() ? titles[current] : QString();
    navigator_->setCurrentIndex(FindTitle(*navigator_, title));
}

void MainWindow::NavigatorChosen(int index) {
    if (listedView_ && index >= 0)
        listedView_->ShowScreen(index);
}

std::unique_ptr<Worksheet> MainWindow::MakeDocument() const {
    auto doc = std::make_unique<Worksheet>(folders_);
    QSize area = mdi_->viewport()->size();
    // The screens are as wide as the child window when it is maximised, less its scroll bar and the
    // margins the layout adds, so that no horizontal scrolling is needed.
    doc->buildOptions.frameWidth = std::max(800, area.width() - 80);
    doc->buildOptions.frameHeight = std::max(500, area.height());
    doc->buildOptions.viewWidth = doc->buildOptions.frameWidth;
    return doc;
}

WorksheetWindow* MainWindow::AddChild(std::unique_ptr<Worksheet> doc) {
    auto* view = new WorksheetView(std::move(doc));
    auto* frame = new WorksheetWindow(view);
    mdi_->addSubWindow(frame);
    connect(view, &WorksheetView::PathUsed, this, &MainWindow::AddRecentFile);
    connect(view, &WorksheetView::CalculationEnded, this, [this] { statusBar()->clearMessage(); });
    connect(view, &WorksheetView::EntryRefused, this, [this](const QString& why) {
        if (why.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(why);
    });
    connect(frame, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            UpdateMenus();
            UpdateNavigator();
        });
    });
    frame->showMaximized();
    mdi_->setActiveSubWindow(frame);
    // The keyboard goes to the new worksheet at once: its first control that takes the Tab key.
    view->setFocus(Qt::OtherFocusReason);
    if (QWidget* screen = view->ScreenPeer(view->CurrentScreen()))
        for (QWidget* w = screen->nextInFocusChain(); w && w != screen && screen->isAncestorOf(w);
             w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(screen) && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
    UpdateMenus();
    UpdateNavigator();
    return frame;
}

bool MainWindow::NewWorksheet() {
    // One application picker at a time: a second New (the start timer, a key) brings the open one forward.
    static bool picking = false;
    if (picking) {
        if (auto* open = findChild<ApplicationPickerDialog*>()) {
            open->raise();
            open->activateWindow();
        }
        return false;
    }
    std::unique_ptr<Worksheet> doc = MakeDocument();
    picking = true;
    DocumentResult result =
        doc->New([this](ApplicationPicker& picker) { return RunModelPicker(picker, this); });
    picking = false;
    ShowMessages(Platform().Messages(), doc->Told());
    if (result != DocumentResult::Ok)
        return false;
    AddChild(std::move(doc));
    return true;
}

bool MainWindow::OpenWorksheet(const QString& path) {
    std::unique_ptr<Worksheet> doc = MakeDocument();
    DocumentResult result = doc->Open(PathToBytes(path));
    ShowMessages(Platform().Messages(), doc->Told());
    if (result == DocumentResult::CannotRead) {
        Platform().Messages().MessageBox(
            "Cannot open the worksheet file.\n" +
                ToBytes(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
            kTitle, MessageButtons::Ok);
        return false;
    }
    if (result != DocumentResult::Ok && result != DocumentResult::CatalogueMissing)
        return false;
    AddChild(std::move(doc));
    AddRecentFile(QFileInfo(path).absoluteFilePath());
    return true;
}

void MainWindow::OpenWithDialog() {
    QString path = AskOpenFileName(this, tr("Open"), tr("Worksheets (*.tav)"));
    if (!path.isEmpty())
        (void)OpenWorksheet(path);
}

void MainWindow::NewWindow() {
    WorksheetView* view = ActiveView();
    if (!view)
        return;
    std::unique_ptr<Worksheet> copy = view->Doc().NewWindow();
    if (copy)
        ShowMessages(Platform().Messages(), copy->Told());
    if (!copy || !copy->Calculation().IsBuilt())
        return;
    AddChild(std::move(copy));
}

void MainWindow::Calculate() {
    if (WorksheetView* view = ActiveView())
        view->Calculate();
}

void MainWindow::NextScreen() {
    WorksheetView* view = ActiveView();
    if (view && view->NextScreen() && view == listedView_)
        navigator_->setCurrentIndex(
            FindTitle(*navigator_, view->ScreenTitles().value(view->CurrentScreen())));
}

void MainWindow::PreviousScreen() {
    WorksheetView* view = ActiveView();
    if (view && view->PreviousScreen() && view == listedView_)
        navigator_->setCurrentIndex(
            FindTitle(*navigator_, view->ScreenTitles().value(view->CurrentScreen())));
}

void MainWindow::Save() {
    if (WorksheetView* view = ActiveView())
        (void)view->Save();
}

void MainWindow::SaveAs() {
    if (WorksheetView* view = ActiveView())
        (void)view->SaveAs();
}

void MainWindow::SetStartDelayForAll(int milliseconds) {
    g_startDelayMs = milliseconds > 0 ? milliseconds : kStartTimerMs;
}

void MainWindow::StartTimer() {
    startScreenShown_ = false;
    startTimer_->start();
}

bool MainWindow::StartTimerActive() const {
    return startTimer_->isActive();
}

void MainWindow::StartTimerExpired() {
    // A dialog the user opened meanwhile (the calculator, About) is not covered by the next step.
    if (QApplication::activeModalWidget()) {
        startTimer_->start();
        return;
    }
    if (!startScreenShown_) {
        if (startScreen)
            startScreen();
        startScreenShown_ = true;
        startTimer_->start();
        return;
    }
    (void)NewWorksheet();
    Platform().Messages().Beep();
}

void MainWindow::AddRecentFile(const QString& path) {
    if (path.isEmpty())
        return;
    recent_.removeAll(path);
    recent_.prepend(path);
    while (recent_.size() > kRecentFileCount)
        recent_.removeLast();
    SaveRecentFiles();
    RebuildRecentMenus();
}

void MainWindow::RebuildRecentMenus() {
    for (QMenu* menu : recentMenus_) {
        menu->clear();
        if (recent_.isEmpty()) {
            menu->addAction(tr("(empty)"))->setEnabled(false);
            continue;
        }
        for (int i = 0; i < recent_.size(); ++i) {
            QString path = recent_[i];
            QAction* item =
                menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
            item->setObjectName(QStringLiteral("actionRecentFile%1").arg(i + 1));
            item->setData(ID_FILE_MRU_FILE1 + i);
            item->setStatusTip(path);
            connect(item, &QAction::triggered, this, [this, path] {
                if (!OpenWorksheet(path)) {
                    recent_.removeAll(path);
                    SaveRecentFiles();
                    RebuildRecentMenus();
                }
            });
        }
    }
}

void MainWindow::LoadRecentFiles() {
    QSettings settings(RecentFilesPath(), QSettings::IniFormat);
    recent_.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString path = settings.value(QStringLiteral("Recent File List/File%1").arg(i)).toString();
        if (!path.isEmpty())
            recent_.append(path);
    }
}

void MainWindow::SaveRecentFiles() const {
    QSettings settings(RecentFilesPath(), QSettings::IniFormat);
    settings.remove("Recent File List");
    for (int i = 0; i < recent_.size(); ++i)
        settings.setValue(QStringLiteral("Recent File List/File%1").arg(i + 1), recent_[i]);
}

void MainWindow::ShowAbout() {
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::SetFont() {
    bool ok = false;
    ISettings& settings = Platform().Settings();
    QFont initial(FromBytes(settings.GetProfileString("FontName", "Arial", 81)));
    QFont font = QFontDialog::getFont(&ok, initial, this, tr("Font"));
    if (!ok)
        return;
    // Whole points, rounded down from the dialog's tenths of a point (10.5 points are stored as 10).
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    const int points = static_cast<int>(std::lround(size * 10.0) / 10);
    (void)settings.WriteProfileString("FontName", ToBytes(font.family()));
    (void)settings.WriteProfileString("FontSize", std::to_string(points));
    ApplyProgramFont();
    Platform().Messages().MessageBox("This setting takes effect\nwhen you open a new model", "",
                                     MessageButtons::Ok);
}

void MainWindow::SetDefaultFont() {
    ISettings& settings = Platform().Settings();
    (void)settings.WriteProfileString("FontName", "Arial");
    (void)settings.WriteProfileString("FontSize", "15");
    ApplyProgramFont();
}

void MainWindow::QuickHelp() {
    QString path = PathFromBytes(folders_.program) + "/help.html";
    if (!OpenWithDesktop(QUrl::fromLocalFile(path)))
        Platform().Messages().MessageBox("No program could be started to show the help page\n" +
                                             ToBytes(QDir::toNativeSeparators(path)),
                                         kTitle, MessageButtons::Ok);
}

void MainWindow::OpenCalculator() {
    CalculatorDialog dialog(folders_.program, this);
    dialog.exec();
}

void MainWindow::PrintSetup() {
    QPageSetupDialog dialog(&ReportPrinter(), this);
    dialog.exec();
}

void MainWindow::EditCommand(int command) {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit)
        return;
    switch (command) {
    case ID_EDIT_UNDO:
        edit->undo();
        break;
    case ID_EDIT_CUT:
        edit->cut();
        break;
    case ID_EDIT_COPY:
        edit->copy();
        break;
    case ID_EDIT_PASTE:
        edit->paste();
        break;
    default:
        break;
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    for (WorksheetView* view : Views())
        if (view->Busy()) {
            event->ignore();
            return;
        }
    // Several modified worksheets: one question for all of them. One: the question of that worksheet.
    // Cancel (or a failed save) keeps every worksheet not yet closed open, and the program running.
    if (!SaveOrDiscardAll()) {
        event->ignore();
        return;
    }
    for (QMdiSubWindow* window : mdi_->subWindowList())
        if (!window->close()) {
            event->ignore();
            return;
        }
    startTimer_->stop();
    QMainWindow::closeEvent(event);
}

bool MainWindow::SaveOrDiscardAll() {
    std::vector<WorksheetView*> modified;
    for (WorksheetView* view : Views())
        if (view->Doc().IsModified())
            modified.push_back(view);
    if (modified.size() < 2)
        return true;
    const std::string question =
        "Save the changes to the " + std::to_string(modified.size()) + " modified worksheets?";
    switch (Platform().Messages().MessageBox(question, kTitle, MessageButtons::SaveAllDiscardAllCancel)) {
    case MessageResult::Yes:
        for (WorksheetView* view : modified)
            if (!view->Save())
                return false;
        return true;
    case MessageResult::No:
        for (WorksheetView* view : modified)
            view->Doc().SetModifiedFlag(false);
        return true;
    default:
        return false;
    }
}

} // namespace cs::gui
