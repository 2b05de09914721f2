#include "results/ReportList.h"

#include "config/QvConfig.h"
#include "fileview/FileViewIds.h"
#include "fileview/ViewMetrics.h"
#include "framework/Clipboard.h"
#include "framework/Dialogs.h"
#include "framework/Fonts.h"
#include "framework/Menus.h"
#include "framework/SystemColors.h"
#include "results/ResultIds.h"
#include "results/RowPainting.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace quorliner {

CReportList::CReportList(CQvConfig& config, int backgroundRole, int firstColumnSetting, QPoint menuOffset,
                         QWidget* parent)
    : CommandWidget<QTreeView>(parent), m_config(config), m_delegate(new FixedRowHeightDelegate(this)),
      m_backgroundRole(backgroundRole), m_firstColumnSetting(firstColumnSetting), m_menuOffset(menuOffset)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setItemDelegate(m_delegate);
    // The list paints its own background in its role's colour.
    viewport()->setAutoFillBackground(false);
    // The header keeps the font headers have, whatever font the list
    // takes: a large list font would otherwise cut its texts.
    QFont headerFont = QApplication::font(header());
    headerFont.setResolveMask(QFont::AllPropertiesResolved);
    header()->setFont(headerFont);
}

CReportList::~CReportList() = default;

void CReportList::attachModel(QAbstractItemModel* model)
{
    setModel(model);
    QHeaderView* columns = header();
    columns->setStretchLastSection(false);
    columns->setSectionsMovable(false);
    columns->setMinimumSectionSize(0);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < model->columnCount(); ++column) {
        const auto setting = static_cast<std::size_t>(m_firstColumnSetting + column);
        const int stored = m_config.columnSettings()[setting];
        columns->resizeSection(column, stored == kBuiltInColumnSettings[setting] ? fittedColumnWidth(column) : stored);
    }
}

int CReportList::columnWidthFor(int column, std::initializer_list<QString> samples) const
{
    // The cell's text ends its margin before the column's right edge and
    // keeps as much from the column on its left.
    constexpr int kCellPadding = 2 * kCellMargin;
    const QFontMetrics metrics(font());
    int width = header()->sectionSizeHint(column);
    for (const QString& sample : samples)
        width = std::max(width, metrics.horizontalAdvance(sample) + kCellPadding);
    return width;
}

void CReportList::applyListFont(const FontDescription& description)
{
    setFont(makeFont(description));
    m_delegate->setRowHeight(std::max(QFontMetrics(font()).height() + 1, lineHeightOf(font())));
    doItemsLayout();
    viewport()->update();
}

int CReportList::rowCount() const
{
    return model() != nullptr ? model()->rowCount() : 0;
}

int CReportList::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CReportList::selectRow(int row)
{
    const QModelIndex index = model()->index(row, 0);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CReportList::saveColumnWidths() const
{
    for (int column = 0; column < header()->count(); ++column)
        m_config.columnSettings()[static_cast<std::size_t>(m_firstColumnSetting + column)] =
            header()->sectionSize(column);
}

void CReportList::copyText(const QString& text)
{
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toUtf8();
    if (!writeClipboardText(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), text))
        dialogs().messageBox(this, kCopyErrorText, MessageButtons::Ok);
}

QRect CReportList::rowRect(const QStyleOptionViewItem& option) const
{
    const int left = header()->sectionViewportPosition(0);
    return {left, option.rect.top(), std::max(header()->length(), viewport()->width() - left), option.rect.height()};
}

bool CReportList::isFocusedRow(const QModelIndex& index) const
{
    return hasFocus() && currentIndex().row() == index.row();
}

void CReportList::enableOpenCommands(const QMenu* menu) const
{
    const int row = selectedRow();
    for (const int command : {kOpenInEditorCommand, kOpenFolderCommand})
        enableMenuCommand(menu, command, row >= 0 && m_opening.available && m_opening.available(command, row));
}

void CReportList::OnOpen(int command)
{
    const int row = selectedRow();
    if (row >= 0 && m_opening.available && m_opening.open && m_opening.available(command, row))
        m_opening.open(command, row);
}

QPoint CReportList::contextMenuPoint(const QPoint& globalMouse, bool fromKeyboard) const
{
    if (!fromKeyboard && contentsRect().contains(mapFromGlobal(globalMouse)))
        return globalMouse;
    return mapToGlobal(contentsRect().topLeft() + m_menuOffset);
}

void CReportList::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), toQColor(m_config.controlBrush(m_backgroundRole, hasFocus())));
    }
    CommandWidget<QTreeView>::paintEvent(event);
}

void CReportList::focusInEvent(QFocusEvent* event)
{
    CommandWidget<QTreeView>::focusInEvent(event);
    // The focused colours differ only with UseFocus.
    if (m_config.useFocus() != 0)
        viewport()->update();
}

void CReportList::focusOutEvent(QFocusEvent* event)
{
    CommandWidget<QTreeView>::focusOutEvent(event);
    if (m_config.useFocus() != 0)
        viewport()->update();
}

void CReportList::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu = makeContextMenu();
    if (!menu)
        return;
    trackPopupMenu(*menu, contextMenuPoint(event->globalPos(), event->reason() == QContextMenuEvent::Keyboard),
                   *this);
}

} // namespace quorliner
