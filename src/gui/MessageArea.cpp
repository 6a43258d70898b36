#include "MessageArea.h"

#include "ArchiveTranslator.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeWidget>

namespace cs::gui {

namespace {
constexpr int kMostRows = 500; // the oldest go first beyond this
enum Column { kTime, kWorksheet, kMessage };
} // namespace

MessageArea::MessageArea(QWidget* parent) : QDockWidget(tr("Messages"), parent) {
    setObjectName("messageArea");
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    list_ = new QTreeWidget(this);
    list_->setObjectName("messageList");
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(false);
    list_->setWordWrap(true);
    list_->setTextElideMode(Qt::ElideNone);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetTexts();
    list_->header()->setSectionResizeMode(kTime, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(kWorksheet, QHeaderView::ResizeToContents);
    list_->header()->setStretchLastSection(true);
    setWidget(list_);
}

void MessageArea::SetTexts() {
    setWindowTitle(tr("Messages"));
    list_->setHeaderLabels({tr("Time"), tr("Worksheet"), tr("Message")});
    toggleViewAction()->setText(tr("&Messages"));
}

void MessageArea::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        SetTexts();
    QDockWidget::changeEvent(event);
}

MessageArea::Kind MessageArea::KindOf(const QString& caption) {
    return caption.contains(QLatin1String("Error"), Qt::CaseInsensitive) ||
                   caption.contains(QLatin1String("Fehler"), Qt::CaseInsensitive)
               ? Kind::Failure
               : Kind::Note;
}

void MessageArea::Add(Kind kind, const QString& caption, const QString& text, const QString& worksheet) {
    // One row a message, with its own line breaks (so nothing is cut off at the right), the caption
    // before it unless that only says "Error".
    QString shown = text.trimmed();
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QRegularExpression(QStringLiteral("[ \\t]*\\n[ \\t]*")), QStringLiteral("\n"));
    QString title = caption.trimmed();
    while (title.endsWith('!'))
        title.chop(1);
    title = title.trimmed();
    const bool onlyError = title.compare(QLatin1String("Error"), Qt::CaseInsensitive) == 0 ||
                           title.compare(ProgramQText(QStringLiteral("Error")), Qt::CaseInsensitive) == 0;
    if (!title.isEmpty() && !onlyError)
        shown = title + QStringLiteral(": ") + shown;

    auto* item = new QTreeWidgetItem;
    item->setText(kTime, QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")));
    item->setText(kWorksheet, worksheet);
    item->setText(kMessage, shown);
    item->setToolTip(kMessage, text);
    item->setData(kTime, Qt::UserRole, static_cast<int>(kind));
    item->setIcon(kMessage, style()->standardIcon(kind == Kind::Failure ? QStyle::SP_MessageBoxCritical
                                                                        : QStyle::SP_MessageBoxInformation));
    list_->addTopLevelItem(item);
    while (list_->topLevelItemCount() > kMostRows)
        delete list_->takeTopLevelItem(0);
    list_->scrollToItem(item);
    if (kind == Kind::Failure && !isVisible())
        show();
}

void MessageArea::Clear() {
    list_->clear();
}

int MessageArea::Count() const {
    return list_->topLevelItemCount();
}

QString MessageArea::RowText(int row) const {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    return item ? item->text(kMessage) : QString();
}

MessageArea::Kind MessageArea::RowKind(int row) const {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    return item && item->data(kTime, Qt::UserRole).toInt() == static_cast<int>(Kind::Failure) ? Kind::Failure
                                                                                              : Kind::Note;
}

} // namespace cs::gui
