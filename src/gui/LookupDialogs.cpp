#include "LookupDialogs.h"

#include "ArchiveTranslator.h"
#include "CircuitEditor.h"
#include "ControlPeers.h"
#include "MainWindow.h"
#include "QtPlatform.h"
#include "TextCodec.h"

#include "controls/CoilButton.h"
#include "controls/ComboControl.h"
#include "controls/EditControl.h"
#include "controls/LabelControl.h"
#include "controls/LookupButton.h"
#include "controls/ScreenPage.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "platform/Platform.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace cs::gui {

namespace {

// A text of the program, in the archive's language.
QString Latin(const char* text) {
    return ProgramQText(QString::fromLatin1(text));
}

// The filter words "All" and "None" in the archive's language; any other entry as it stands.
QString ShownFilterWord(const std::string& entry) {
    return entry == "All" || entry == "None" ? ProgramQText(FromBytes(entry)) : FromBytes(entry);
}

// An editable combo box whose list is kept sorted, showing text in its edit part.
QComboBox* SortedCombo(const std::vector<std::string>& entries, const std::string& text, const char* name,
                       QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(Latin(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& entry : entries)
        combo->addItem(ShownFilterWord(entry));
    combo->model()->sort(0);
    combo->setEditText(ShownFilterWord(text));
    return combo;
}

// A filter's text as the selection reads it: the words "All" and "None" are shown in the archive's
// language but stay themselves for the filter.
std::string FilterText(const QComboBox* combo) {
    const QString shown = combo->currentText();
    for (const char* word : {"All", "None"})
        if (shown == ShownFilterWord(word))
            return word;
    return ToBytes(shown);
}

QLineEdit* Edit(const std::string& text, const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(FromBytes(text), parent);
    edit->setObjectName(Latin(name));
    return edit;
}

QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(Latin(name));
    button->setAutoDefault(false);
    return button;
}

// The search criteria of a table dialog: two groups of criteria and the "Search" (default) and "Close"
// buttons beside them.
QHBoxLayout* CriteriaRow(QWidget* first, QWidget* second, QWidget* parent, QPushButton*& search,
                         QPushButton*& close) {
    search = Button(QObject::tr("Search"), "searchButton", parent);
    search->setDefault(true);
    close = Button(QObject::tr("Close"), "closeButton", parent);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(search);
    buttons->addWidget(close);
    buttons->addStretch();
    auto* criteria = new QHBoxLayout;
    criteria->addWidget(first);
    criteria->addWidget(second);
    criteria->addLayout(buttons);
    return criteria;
}

// A label above its control, for a grid of criteria.
void AddCriterion(QGridLayout* grid, int row, int column, const char* caption, QWidget* control) {
    auto* label = new QLabel(Latin(caption));
    label->setBuddy(control);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row + 1, column);
}

// A value as shown in a list: its line ends cut off (the value itself keeps them).
QString ShownValue(const std::string& value) {
    QString text = FromBytes(value);
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}

} // namespace

// ---- HotTrackList ----

HotTrackList::HotTrackList(const std::vector<std::string>& headers, QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->installEventFilter(this);
    QStringList labels;
    for (const std::string& header : headers)
        labels.append(ProgramQText(FromBytes(header)));
    setHeaderLabels(labels);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < columnCount(); ++c)
        resizeColumnToContents(c);
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int column) { emit HeaderClicked(column, hotRow_); });
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit RowActivated(index.row());
    });
}

void HotTrackList::SetRows(const std::vector<std::vector<std::string>>& rows) {
    clear();
    hotRow_ = -1;
    QList<QTreeWidgetItem*> items;
    for (const auto& cells : rows) {
        QStringList texts;
        for (const std::string& cell : cells)
            texts.append(FromBytes(cell));
        items.append(new QTreeWidgetItem(texts));
    }
    addTopLevelItems(items);
    for (int c = 0; c < columnCount(); ++c)
        resizeColumnToContents(c);
}

bool HotTrackList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport()) {
        if (event->type() == QEvent::MouseMove) {
            QModelIndex index = indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            hotRow_ = index.isValid() ? index.row() : -1;
        } else if (event->type() == QEvent::Leave) {
            hotRow_ = -1;
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

void HotTrackList::keyPressEvent(QKeyEvent* event) {
    // Enter takes the current row, as a click would; the dialog's default button does not see it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        event->accept();
        emit RowActivated(currentIndex().row());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// ---- CloseUpCombo ----

void CloseUpCombo::hidePopup() {
    // Called also when the box is hidden with its dialog: only a list that was open closes up.
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    if (!wasOpen)
        return;
    // The list hides before it makes the clicked entry current: report once that has happened.
    QTimer::singleShot(0, this, [this] { emit ClosedUp(); });
}

// The dialog at least at its template's size, and large enough in its font for the criteria and about
// ten rows of the list.
static void ResizeToShowRows(QDialog& dialog, QWidget& list, const QSize& least) {
    list.setMinimumHeight(list.fontMetrics().height() * 12);
    const QSize needed = dialog.sizeHint();
    dialog.resize(std::max(least.width(), needed.width()), std::max(least.height(), needed.height()));
}

// ---- CoilSelectionDialog ----

CoilSelectionDialog::CoilSelectionDialog(CoilSelection& table, QWidget* parent)
    : QDialog(parent), table_(table) {
    setObjectName("CoilSelection");
    setWindowTitle(Latin(CoilSelection::kCaption));
    ShowMessages(::Platform().Messages(), table_.Initialise());

    diameter_ = SortedCombo(CoilSelection::DiameterEntries(), table_.diameterText, "diameterCombo", this);
    heightMin_ = Edit(table_.heightMinText, "heightMinEdit", this);
    heightMax_ = Edit(table_.heightMaxText, "heightMaxEdit", this);
    depthMin_ = Edit(table_.depthMinText, "depthMinEdit", this);
    depthMax_ = Edit(table_.depthMaxText, "depthMaxEdit", this);
    makerOnly_ = new QCheckBox(Latin(CoilSelection::kMakerOnlyCaption), this);
    makerOnly_->setObjectName("makerOnlyCheck");
    makerOnly_->setChecked(table_.makerOnlyChecked);

    auto* tube = new QGroupBox(this);
    auto* tubeGrid = new QGridLayout(tube);
    AddCriterion(tubeGrid, 0, 0, "O.D", diameter_);
    tubeGrid->addWidget(makerOnly_, 2, 0);
    auto* sizes = new QGroupBox(this);
    auto* sizeGrid = new QGridLayout(sizes);
    AddCriterion(sizeGrid, 0, 0, "HEIGHT Min", heightMin_);
    AddCriterion(sizeGrid, 0, 1, "HEIGHT Max", heightMax_);
    AddCriterion(sizeGrid, 2, 0, "DEPTH min", depthMin_);
    AddCriterion(sizeGrid, 2, 1, "DEPTH Max", depthMax_);

    QPushButton* search = nullptr;
    QPushButton* close = nullptr;
    QHBoxLayout* criteria = CriteriaRow(tube, sizes, this, search, close);

    list_ = new HotTrackList(CoilSelection::ColumnHeaders(), this);
    list_->setObjectName("coilList");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(list_, 1);
    ResizeToShowRows(*this, *list_, QSize(760, 460));

    // Shown only in the maker mode; Alt+F3 works on it all the same.
    makerOnly_->setVisible(table_.MakerOnlyVisible());
    connect(makerOnly_, &QCheckBox::clicked, this, [this, search] {
        search->setFocus();
        Search();
    });
    connect(search, &QPushButton::clicked, this, &CoilSelectionDialog::Search);
    connect(close, &QPushButton::clicked, this, &CoilSelectionDialog::reject);
    connect(list_, &HotTrackList::RowActivated, this, [this](int row) { Finish(table_.OnActivate(row)); });
    connect(list_, &HotTrackList::HeaderClicked, this,
            [this](int, int hot) { Finish(table_.OnHeaderClick(hot)); });
    auto* toggle = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F3), this);
    connect(toggle, &QShortcut::activated, this, &CoilSelectionDialog::ToggleMakerOnly);

    ShowRows();
}

void CoilSelectionDialog::TakeControls() {
    table_.diameterText = FilterText(diameter_);
    table_.heightMinText = ToBytes(heightMin_->text());
    table_.heightMaxText = ToBytes(heightMax_->text());
    table_.depthMinText = ToBytes(depthMin_->text());
    table_.depthMaxText = ToBytes(depthMax_->text());
    table_.makerOnlyChecked = makerOnly_->isChecked();
}

void CoilSelectionDialog::Search() {
    TakeControls();
    ShowMessages(::Platform().Messages(), table_.Search());
    ShowRows();
}

void CoilSelectionDialog::ToggleMakerOnly() {
    TakeControls();
    ShowMessages(::Platform().Messages(), table_.OnToggleMakerOnly());
    makerOnly_->setChecked(table_.makerOnlyChecked);
    ShowRows();
}

void CoilSelectionDialog::ShowRows() {
    std::vector<std::vector<std::string>> rows;
    for (const CoilTableRow& row : table_.Rows())
        rows.push_back(row.cells);
    list_->SetRows(rows);
    list_->setVisible(table_.ListVisible());
}

void CoilSelectionDialog::Finish(PickerEnd end) {
    if (end == PickerEnd::Ok)
        accept();
    else if (end == PickerEnd::Cancel)
        QDialog::reject();
}

void CoilSelectionDialog::reject() {
    Finish(table_.OnClose());
}

// ---- CompressorSelectionDialog ----

CompressorSelectionDialog::CompressorSelectionDialog(CompressorSelection& select, QWidget* parent)
    : QDialog(parent), select_(select) {
    setObjectName("CompressorSelection");
    setWindowTitle(Latin(CompressorSelection::kCaption));
    select_.Initialise();

    refrigerant_ = SortedCombo(CompressorSelection::RefrigerantEntries(), select_.refrigerantText,
                               "refrigerantCombo", this);
    make_ = SortedCombo(CompressorSelection::MakeEntries(), select_.makeText, "makeCombo", this);
    operatingTemp_ = SortedCombo(CompressorSelection::OperatingTempEntries(), select_.operatingTempText,
                                 "operatingTempCombo", this);
    model_ = Edit(select_.modelText, "modelEdit", this);
    btuMin_ = Edit(select_.btuMinText, "btuMinEdit", this);
    btuMax_ = Edit(select_.btuMaxText, "btuMaxEdit", this);
    powerMin_ = Edit(select_.powerMinText, "powerMinEdit", this);
    powerMax_ = Edit(select_.powerMaxText, "powerMaxEdit", this);

    auto* kind = new QGroupBox(this);
    auto* kindGrid = new QGridLayout(kind);
    AddCriterion(kindGrid, 0, 0, "Refrigerant", refrigerant_);
    AddCriterion(kindGrid, 0, 1, "Make", make_);
    AddCriterion(kindGrid, 2, 0, "Operating Temp", operatingTemp_);
    AddCriterion(kindGrid, 2, 1, "Model", model_);
    auto* ranges = new QGroupBox(this);
    auto* rangeGrid = new QGridLayout(ranges);
    AddCriterion(rangeGrid, 0, 0, "BTU Min", btuMin_);
    AddCriterion(rangeGrid, 0, 1, "BTU Max", btuMax_);
    AddCriterion(rangeGrid, 2, 0, "Kw min", powerMin_);
    AddCriterion(rangeGrid, 2, 1, "Kw Max", powerMax_);

    QPushButton* search = nullptr;
    QPushButton* close = nullptr;
    QHBoxLayout* criteria = CriteriaRow(kind, ranges, this, search, close);

    list_ = new HotTrackList(CompressorSelection::ColumnHeaders(), this);
    list_->setObjectName("compressorList");
    list_->setVisible(select_.ListVisible());
    // The criteria keep their own height; the list takes the room below them, and while it is hidden
    // (before the first search) the room stays empty.
    kind->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    ranges->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(list_, 1);
    layout->addStretch();
    ResizeToShowRows(*this, *list_, QSize(760, 480));

    connect(search, &QPushButton::clicked, this, &CompressorSelectionDialog::Search);
    connect(close, &QPushButton::clicked, this, [this] { Finish(select_.OnClose()); });
    connect(list_, &HotTrackList::RowActivated, this, [this](int row) { Finish(select_.OnActivate(row)); });
    connect(list_, &HotTrackList::HeaderClicked, this, [this](int column, int) {
        select_.OnHeaderClick(column);
        ShowRows();
    });
}

void CompressorSelectionDialog::Search() {
    select_.refrigerantText = FilterText(refrigerant_);
    select_.makeText = FilterText(make_);
    select_.operatingTempText = FilterText(operatingTemp_);
    select_.modelText = ToBytes(model_->text());
    select_.btuMinText = ToBytes(btuMin_->text());
    select_.btuMaxText = ToBytes(btuMax_->text());
    select_.powerMinText = ToBytes(powerMin_->text());
    select_.powerMaxText = ToBytes(powerMax_->text());
    ShowMessages(::Platform().Messages(), select_.Search());
    ShowRows();
}

void CompressorSelectionDialog::ShowRows() {
    std::vector<std::vector<std::string>> rows;
    for (const CompressorRow& row : select_.Rows())
        rows.push_back(row.cells);
    list_->SetRows(rows);
    if (select_.SortColumn() >= 0) {
        list_->header()->setSortIndicatorShown(true);
        list_->header()->setSortIndicator(select_.SortColumn(),
                                          select_.SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    list_->setVisible(select_.ListVisible());
}

void CompressorSelectionDialog::Finish(PickerEnd end) {
    if (end == PickerEnd::Ok)
        accept();
    else if (end == PickerEnd::Cancel)
        reject();
}

// ---- UnitConverterDialog ----

UnitConverterDialog::UnitConverterDialog(UnitConverter& translate, QWidget* parent)
    : QDialog(parent), translate_(translate) {
    setObjectName("UnitConverter");
    setWindowTitle(Latin(UnitConverter::kCaption));
    translate_.Initialise();

    units_ = new QComboBox(this);
    units_->setObjectName("unitCombo");
    units_->setEditable(true);
    units_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& unit : translate_.UnitList())
        units_->addItem(FromBytes(unit));
    units_->setEditText(FromBytes(translate_.unitText));

    QPushButton* ok = Button(tr("OK"), "okButton", this);
    ok->setDefault(true);
    QPushButton* cancel = Button(tr("Cancel"), "cancelButton", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Latin(UnitConverter::kPrompt), this));
    layout->addWidget(units_);
    layout->addLayout(buttons);
    setMinimumWidth(280);

    connect(ok, &QPushButton::clicked, this, [this] {
        translate_.unitText = ToBytes(units_->currentText());
        if (translate_.Ok() == PickerEnd::Ok)
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- MultipleChoiceDialog ----

MultipleChoiceDialog::MultipleChoiceDialog(MultipleChoice& choice, QWidget* parent)
    : QDialog(parent), choice_(choice) {
    setObjectName("MultipleChoice");
    setWindowTitle(tr("Choose an Item"));
    choice_.Initialise();

    main_ = new CloseUpCombo(this);
    main_->setObjectName("mainCombo");
    main_->setEditable(true);
    main_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& entry : choice_.MainEntries())
        main_->addItem(FromBytes(entry));
    main_->setCurrentIndex(-1);
    sub_ = new QComboBox(this);
    sub_->setObjectName("subCombo");
    sub_->setEditable(true);
    sub_->setInsertPolicy(QComboBox::NoInsert);

    QPushButton* ok = Button(tr("OK"), "okButton", this);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Latin(MultipleChoice::kMainPrompt), this));
    layout->addWidget(main_);
    auto* subPrompt = new QLabel(Latin(MultipleChoice::kSubPrompt), this);
    subPrompt->setObjectName("subPrompt");
    layout->addWidget(subPrompt);
    layout->addWidget(sub_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(main_, &CloseUpCombo::ClosedUp, this, [this] {
        choice_.OnMainCloseUp(main_->currentIndex());
        sub_->clear();
        for (const std::string& value : choice_.SubEntries())
            sub_->addItem(ShownValue(value));
        sub_->setCurrentIndex(-1);
        sub_->setEditText(FromBytes(choice_.subText));
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        // An entry taken from the list keeps its exact value (line ends included); a typed text is
        // taken as typed.
        const int index = sub_->currentIndex();
        const auto& values = choice_.SubEntries();
        if (index >= 0 && static_cast<size_t>(index) < values.size() &&
            sub_->currentText() == sub_->itemText(index))
            choice_.subText = values[static_cast<size_t>(index)];
        else
            choice_.subText = ToBytes(sub_->currentText());
        if (choice_.Ok() == PickerEnd::Ok)
            accept();
    });
}

// ---- AdvancedDataDialog ----

namespace {
// The template's 566 x 366 dialog units in the usual 8-point dialog font.
constexpr int kAdvancedDataWidth = AdvancedData::kTemplateWidth * 3 / 2;
constexpr int kAdvancedDataHeight = AdvancedData::kTemplateHeight * 13 / 8;
} // namespace

AdvancedDataDialog::AdvancedDataDialog(AdvancedData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName("AdvancedData");
    setWindowTitle(Latin(AdvancedData::kCaption));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(kAdvancedDataWidth, kAdvancedDataHeight);

    data_.Initialise({0, 0, kAdvancedDataWidth, kAdvancedDataHeight});
    ShowMessages(::Platform().Messages(), data_.Told());
    if (ScreenPage* window = data_.Page()) {
        screen_ = new ScreenPagePeer(window, this);
        screen_->setObjectName("screen0");
        peerOf_.insert(window, screen_);
        CreateScreenPeers(*window, screen_, peers_, peerOf_);
    }
    if (ScreenSet* set = data_.GetScreenSet())
        for (int slot = 0; slot < set->FieldCount(); ++slot)
            if (Field* field = set->FieldAt(slot)) {
                const QString base = QStringLiteral("field%1").arg(slot + 1);
                if (QWidget* edit = PeerFor(field->Edit()))
                    edit->setObjectName(base + ".edit");
                if (QWidget* combo = PeerFor(field->Combo()))
                    combo->setObjectName(base + ".combo");
            }

    // "OK" stays above the screen window.
    QPushButton* ok = Button(tr("OK"), "okButton", this);
    ok->setDefault(true);
    ok->setGeometry(kAdvancedDataWidth - 100, kAdvancedDataHeight - 40, 80, 28);
    ok->raise();
    connect(ok, &QPushButton::clicked, this, [this] {
        if (data_.Ok() == PickerEnd::Ok)
            accept();
    });
}

AdvancedDataDialog::~AdvancedDataDialog() {
    UnbindAll();
}

QWidget* AdvancedDataDialog::PeerFor(const Control* control) const {
    return control ? peerOf_.value(control, nullptr) : nullptr;
}

void AdvancedDataDialog::UnbindAll() {
    for (QWidget* peer : peers_)
        UnbindPeer(peer);
    if (screen_)
        screen_->Unbind();
}

// ---- QtDialogs: the look-up dialogs with their windows ----

namespace {
bool Scripted() {
    return !Platform().Answers().Empty();
}
} // namespace

bool QtDialogs::SelectCoil(int& lineNumber) {
    if (Scripted())
        return ScriptedLookupDialogs::SelectCoil(lineNumber);
    CoilSelection table;
    table.makerMode = MainWindow::MakerMode();
    CoilSelectionDialog dialog(table, DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    lineNumber = table.Result();
    return true;
}

bool QtDialogs::SelectCompressor(int& identifier) {
    if (Scripted())
        return ScriptedLookupDialogs::SelectCompressor(identifier);
    CompressorSelection select;
    CompressorSelectionDialog dialog(select, DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    identifier = select.Result();
    return true;
}

bool QtDialogs::ChooseItem(const std::string& lookupData, std::string& chosen) {
    if (Scripted())
        return ScriptedLookupDialogs::ChooseItem(lookupData, chosen);
    MultipleChoice choice;
    choice.listFileName = lookupData;
    MultipleChoiceDialog dialog(choice, DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = choice.Chosen();
    return true;
}

bool QtDialogs::EditCircuitry(int rows, int tubesPerRow, int& circuits, std::string& text) {
    if (Scripted())
        return ScriptedLookupDialogs::EditCircuitry(rows, tubesPerRow, circuits, text);
    CircuitEditorDialog dialog(rows, tubesPerRow, circuits, text, DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.circuitryText();
    circuits = dialog.circuitCount();
    return true;
}

bool QtDialogs::EnterAdvancedData(const std::string& definitionFile, std::string& result) {
    if (Scripted())
        return ScriptedLookupDialogs::EnterAdvancedData(definitionFile, result);
    AdvancedData data;
    data.definitionFileName = definitionFile;
    AdvancedDataDialog dialog(data, DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = data.Output();
    return true;
}

std::string QtDialogs::ConvertUnit(const std::string& unit, const std::string& value) {
    if (Scripted())
        return ScriptedLookupDialogs::ConvertUnit(unit, value);
    UnitConverter translate;
    translate.targetUnit = unit;
    translate.value = value;
    UnitConverterDialog dialog(translate, DialogParent());
    (void)dialog.exec();
    return translate.value;
}

} // namespace cs::gui
