#include "results/ListFiles.h"

#include "common/DateText.h"
#include "config/QvConfig.h"
#include "framework/Dialogs.h"
#include "framework/Menus.h"
#include "framework/SystemColors.h"
#include "results/FileListModel.h"
#include "results/ResultIds.h"
#include "results/ResultMenus.h"
#include "results/RowPainting.h"
#include "search/FoundFile.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStringList>

namespace quorliner {

namespace {

constexpr int kFirstColumnSetting = 0;
constexpr int kMaxNameCharacters = 250;
// The popup's third item is the "Sort by" submenu.
constexpr int kSortSubmenuPosition = 2;
// What the columns are made wide enough for without stored widths: file
// names this long, up to 99,999 hits, sizes below 10 GB, dates of the
// date format.
constexpr int kUsualNameLength = 24;
constexpr FileTime kSampleDate = 978303540;  // the last minute of 2000

} // namespace

CListFiles::CListFiles(CQvConfig& config, QWidget* parent)
    : CReportList(config, RoleFileListFiles, kFirstColumnSetting, QPoint(2, 10), parent),
      m_model(new FileListModel(this)), m_sortOrder(kSortNone)
{
    SetListFont();
    header()->setSectionsClickable(true);
    // The platform's arrow shows the order; every order sorts ascending.
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    attachModel(m_model);
}

int CListFiles::fittedColumnWidth(int column) const
{
    switch (column) {
    case 0:
        return columnWidthFor(column, {QString(kUsualNameLength, QLatin1Char('x'))});
    case 1:
        return columnWidthFor(column, {QStringLiteral("99999")});
    case 2:
        return columnWidthFor(column, {QStringLiteral("9999999999")});
    default:
        // Digits are as wide as each other in the fonts lists use.
        return columnWidthFor(column, {QString::fromStdString(formatDateTime(kSampleDate, config().dateFormat()))});
    }
}

CListFiles::~CListFiles() = default;

const DispatchTable* CListFiles::dispatchTable() const
{
    static const auto table = CommandMap<CListFiles>()
                                  .command(kFileListFontCommand, &CListFiles::OnChangeFont)
                                  .command(kFileListColorCommand, &CListFiles::OnChangeColor)
                                  .commandRange(kSortNone, kSortByCreation, &CListFiles::OnSort)
                                  .commandRange(kOpenInEditorCommand, kOpenFolderCommand, &CListFiles::OnOpen)
                                  .command(kFileListCopyAllCommand, &CListFiles::OnCopyAll);
    return &table;
}

void CListFiles::AddRecord(FoundFile& record)
{
    FoundFile* one[] = {&record};
    AddRecords(one);
}

void CListFiles::AddRecords(std::span<FoundFile* const> records)
{
    for (FoundFile* record : records) {
        if (record->isFile()) {
            record->setListState(m_directoryCounter, m_fileCounter);
            ++m_fileCounter;
        } else {
            ++m_directoryCounter;
            m_fileCounter = 1;
            record->setListState(m_directoryCounter, 0);
        }
    }
    m_model->append(records);
}

void CListFiles::clearRows()
{
    m_model->clear();
}

void CListFiles::SortBy(int order)
{
    m_sortOrder = order;
    m_model->sortRows(order);
    const bool byColumn = order >= kSortByName && order <= kSortByCreation;
    header()->setSortIndicator(byColumn ? order - kSortByName : -1, Qt::AscendingOrder);
}

void CListFiles::SetListFont()
{
    applyListFont(config().fileListFont());
}

FoundFile* CListFiles::recordAt(int row) const
{
    return m_model->record(row);
}

void CListFiles::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const FoundFile* record = m_model->record(index.row());
    if (record == nullptr)
        return;
    const CQvConfig& settings = config();
    const QRect row = rowRect(option);
    const bool selected = selectionModel()->isSelected(index);
    const int role = selected ? RoleFileListCursor : (record->isFile() ? RoleFileListFiles : RoleFileListDirectories);
    const QColor textColor = toQColor(settings.roleColor(role, RoleForeground));

    painter->save();
    painter->fillRect(row, toQColor(settings.controlBrush(role, hasFocus())));
    if (isFocusedRow(index))
        drawFocusFrame(*painter, row, textColor);
    painter->setPen(textColor);
    painter->setFont(font());

    const QString name = nativeDisplayText(FileListModel::cellText(*record, 0)).left(kMaxNameCharacters);
    const int top = row.top() - 1;
    if (!record->isFile()) {
        // A directory row's path may run across all columns.
        drawCellText(*painter, row.left(), top, name);
        painter->restore();
        return;
    }
    // A long name ends at its column, as every cell does.
    painter->save();
    painter->setClipRect(QRect(row.left(), row.top(), header()->sectionSize(0), row.height()), Qt::IntersectClip);
    drawCellText(*painter, row.left() + 4, top, name);
    painter->restore();
    const QFontMetrics metrics(font());
    int right = row.left() + header()->sectionSize(0);
    for (int column = 1; column < FileListModel::kColumnCount; ++column) {
        const int width = header()->sectionSize(column);
        right += width;
        drawRightAlignedCell(*painter, metrics, nativeDisplayText(FileListModel::cellText(*record, column)), right,
                             width, top);
    }
    painter->restore();
}

QString CListFiles::selectedRowText() const
{
    const FoundFile* record = m_model->record(selectedRow());
    return record != nullptr && record->isFile() ? nativeDisplayText(record->fullPath()) : QString();
}

QString CListFiles::allRowsText() const
{
    QStringList paths;
    for (int row = 0; row < rowCount(); ++row) {
        const FoundFile* record = m_model->record(row);
        if (record->isFile())
            paths.push_back(nativeDisplayText(record->fullPath()));
    }
    return paths.join(QLatin1Char('\n'));
}

std::unique_ptr<QMenu> CListFiles::makeContextMenu()
{
    registerResultMenus();
    std::unique_ptr<QMenu> menu = loadPopupMenu(menuResourceFor(kFileListMenuGerman, kFileListMenuEnglish), 0, this);
    if (!menu)
        return menu;
    checkMenuCommand(submenuAt(menu.get(), kSortSubmenuPosition), m_sortOrder, true);
    enableOpenCommands(menu.get());
    return menu;
}

void CListFiles::OnChangeFont()
{
    const std::optional<FontDescription> chosen = dialogs().chooseFont(this, config().fileListFont());
    // Only this list takes the new font now; the others at their next
    // ApplySettings.
    if (chosen && config().setFileListFont(*chosen))
        SetListFont();
}

void CListFiles::OnChangeColor()
{
    if (m_colorHandler)
        m_colorHandler(kNoPreselectedRole);
}

} // namespace quorliner
