#pragma once
// The main window: the worksheets as child windows of a multiple-document area, the menus (one set
// while no worksheet is open, one while a worksheet is active), the toolbar with the screen navigator,
// the status bar, the recent-file list and the start sequence.

#include "platform/ProgramFolders.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class Worksheet;
class QComboBox;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

namespace cs::gui {

class MessageArea;
class WorksheetWindow;
class WorksheetView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Coil sizing program";
    static constexpr int kStartTimerMs = 500;
    // The pause before each step of the start sequence for windows made from now on (tests shorten
    // it; 0 or less: kStartTimerMs).
    static void SetStartDelayForAll(int milliseconds);
    static constexpr int kRecentFileCount = 10;
    static constexpr const char* kIdleMessage = "Ready";

    // Command numbers of the menus, toolbar and accelerators.
    enum Command {
        ID_FILE_NEW = 57600,
        ID_FILE_OPEN = 57601,
        ID_FILE_CLOSE = 57602,
        ID_FILE_SAVE = 57603,
        ID_FILE_SAVE_AS = 57604,
        ID_FILE_PRINT_SETUP = 57606,
        ID_FILE_PRINT = 57607,
        ID_FILE_SEND_MAIL = 57612,
        ID_FILE_MRU_FILE1 = 57616,
        ID_APP_ABOUT = 57664,
        ID_APP_EXIT = 57665,
        ID_EDIT_UNDO = 57643,
        ID_EDIT_CUT = 57635,
        ID_EDIT_COPY = 57634,
        ID_EDIT_PASTE = 57637,
        ID_WINDOW_CASCADE = 57650,
        ID_WINDOW_TILE = 57651,
        ID_WINDOW_ARRANGE = 57649,
        ID_VIEW_TOOLBAR = 59392,
        ID_VIEW_STATUS_BAR = 59393,
        ID_NEXT_SCREEN = 130,
        ID_PREVIOUS_SCREEN = 131,
        ID_COMPRESSOR_TABLE = 132,
        ID_EXPORT_RESULTS = 139,
        ID_ADVANCED_DATA = 148,
        ID_CALCULATE = 136,
        ID_MAKE_HTML = 138,
        ID_OPEN_CALCULATOR = 144,
        ID_SET_FONT = 151,
        ID_SET_DEFAULT_FONT = 152,
        ID_NEW_WINDOW = 154,
        ID_MULTIPLE_CALC = 162,
        ID_SELECT_COIL = 163,
        ID_QUICK_HELP = 174,
        ID_WINDOW_NEXT = 33001,
        ID_WINDOW_PREVIOUS = 33002,
    };

    explicit MainWindow(cs::ProgramFolders folders, QWidget* parent = nullptr);
    ~MainWindow() override;

    const cs::ProgramFolders& Folders() const { return folders_; }
    QMdiArea* MdiArea() const { return mdi_; }
    QComboBox* Navigator() const { return navigator_; }
    QAction* Action(int command) const { return actions_.value(command, nullptr); }
    // The dock that keeps the messages shown during this run.
    MessageArea* Messages() const { return messages_; }
    // The menus shown now: true for the worksheet menus (129), false for the frame's own (128).
    bool WorksheetMenusShown() const { return worksheetMenus_; }

    // The worksheet of the active child window, nullptr when none is open.
    WorksheetView* ActiveView() const;
    QList<WorksheetView*> Views() const;

    // Commands. New: the model picker then the chosen application; Open: a worksheet file.
    bool NewWorksheet();
    bool OpenWorksheet(const QString& path);
    void OpenWithDialog();
    void NewWindow();
    void Calculate();
    void NextScreen();
    void PreviousScreen();
    void Save();
    void SaveAs();
    // "Open Calculator": the calculator page, modal.
    void OpenCalculator();
    // Action > Select coil...: the selection dialog on the active worksheet.
    void SelectCoil();

    // The start sequence: the start timer fires twice, 500 ms apart: first the start screen, then a new
    // worksheet.
    void StartTimer();
    bool StartTimerActive() const;
    // What the first expiry shows (the start screen); nothing when not set.
    std::function<void()> startScreen;

    QStringList RecentFiles() const { return recent_; }
    void AddRecentFile(const QString& path);

    // The maker mode, switched on by a click on the About box's surface.
    static bool MakerMode();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A language change (another data archive) shows the menus and prompts in the new language.
    void changeEvent(QEvent* event) override;

private:
    // On exit with several modified worksheets: one question, "Save all", "Discard all" or Cancel.
    // False when the program is to keep running (Cancel, or a worksheet that could not be saved).
    bool SaveOrDiscardAll();
    QAction* MakeAction(int command, const QString& text, const char* name, const QKeySequence& key = {});
    void CreateActions();
    void SetStandardPrompts();
    void CreateMenus();
    void CreateToolBar();
    void UpdateMenus();
    void FillWindowList();
    void UpdateNavigator();
    void NavigatorChosen(int index);
    void RebuildRecentMenus();
    void LoadRecentFiles();
    void SaveRecentFiles() const;
    WorksheetWindow* AddChild(std::unique_ptr<Worksheet> doc);
    std::unique_ptr<Worksheet> MakeDocument() const;
    void StartTimerExpired();
    void ShowAbout();
    void SetFont();
    void SetDefaultFont();
    void QuickHelp();
    void PrintSetup();
    void EditCommand(int command);
    // Window > Cascade: the windows overlapping, each offset by a title bar and kept large.
    void Cascade();
    // Window > Arrange Icons: lines up the minimised child windows at the bottom of the area.
    void ArrangeIcons();
    void CreateMessageArea();
    // Keeps the English texts of the actions and menus, so that each language change starts from them.
    void KeepEnglishTexts();
    void RetranslateTexts();
    // The status bar's resting text: why the active worksheet's last calculation gave no results, else
    // "Ready".
    QString IdleText() const;

    cs::ProgramFolders folders_;
    QMdiArea* mdi_;
    QComboBox* navigator_ = nullptr;
    QTimer* startTimer_;
    bool startScreenShown_ = false;
    QHash<int, QAction*> actions_;
    QList<QMenu*> frameMenus_;
    QList<QMenu*> worksheetMenus_List_;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowListItems_;
    QList<QMenu*> recentMenus_;
    bool worksheetMenus_ = false;
    QStringList recent_;
    QPointer<WorksheetView> listedView_;
    MessageArea* messages_ = nullptr;
};

} // namespace cs::gui
