#include "results/ListText.h"

#include "config/QvConfig.h"
#include "filetext/DisplayLine.h"
#include "fileview/LinePainter.h"
#include "fileview/ShownLine.h"
#include "fileview/ViewMetrics.h"
#include "framework/Dialogs.h"
#include "framework/Menus.h"
#include "results/HitListModel.h"
#include "results/ResultIds.h"
#include "results/ResultMenus.h"
#include "results/RowPainting.h"
#include "search/FoundFile.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace quorliner {

namespace {

constexpr int kFirstColumnSetting = 5;
constexpr int kTextColumnMargin = 4;

// How far a line is drawn to the left so that its hit shows in a column
// `width` wide: not at all while the hit fits, else so that the hit starts
// a quarter into the column, or the line's end meets the column's.
qreal hitShift(const ViewMetrics& metrics, const DisplayLine& line, const SearchHit& hit, qreal width)
{
    if (hit.startColumn < 0 || hit.endColumn <= hit.startColumn || width <= 0)
        return 0;
    const qreal start = widthTo(metrics, line, hit.startColumn);
    const qreal end = widthTo(metrics, line, hit.endColumn);
    if (end <= width)
        return 0;
    const qreal wanted = end - start > width ? start : start - width / 4;
    return std::clamp(wanted, qreal{0}, std::max(qreal{0}, widthTo(metrics, line, line.length()) - width));
}

} // namespace

CListText::CListText(CQvConfig& config, QWidget* parent)
    : CReportList(config, RoleHitListText, kFirstColumnSetting, QPoint(2, 2), parent),
      m_model(new HitListModel(config.showASCII() != 0, this))
{
    SetListFont();
    attachModel(m_model);
}

int CListText::fittedColumnWidth(int column) const
{
    switch (column) {
    case 0:
        return columnWidthFor(column, {QStringLiteral("9999999")});
    case 1:
        return columnWidthFor(column, {QStringLiteral("99999")});
    default:
        // The text column fills the rest of the row.
        return kBuiltInColumnSettings[static_cast<std::size_t>(kFirstColumnSetting + column)];
    }
}

CListText::~CListText() = default;

const DispatchTable* CListText::dispatchTable() const
{
    static const auto table = CommandMap<CListText>()
                                  .command(kHitListFontCommand, &CListText::OnChangeFont)
                                  .command(kHitListColorCommand, &CListText::OnChangeColor)
                                  .commandRange(kOpenInEditorCommand, kOpenFolderCommand, &CListText::OnOpen)
                                  .command(kHitListCopyAllCommand, &CListText::OnCopyAll);
    return &table;
}

void CListText::FillHits(const FoundFile* file)
{
    m_model->setDosText(config().showASCII() != 0);
    m_model->setFile(file);
}

const FoundFile* CListText::currentFile() const
{
    return m_model->file();
}

void CListText::SetListFont()
{
    applyListFont(config().hitListFont());
}

void CListText::resizeEvent(QResizeEvent* event)
{
    CommandWidget<QTreeView>::resizeEvent(event);
    fitTextColumn();
}

void CListText::fitTextColumn()
{
    QHeaderView* columns = header();
    columns->resizeSection(2, std::max(0, viewport()->width() - columns->sectionSize(0) - columns->sectionSize(1)
                                              - kTextColumnMargin));
}

void CListText::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const FoundFile* file = m_model->file();
    const std::optional<SearchHit> hit = file != nullptr ? file->hit(index.row() + 1) : std::nullopt;
    if (!hit)
        return;
    const CQvConfig& settings = config();
    const HighlightSet* rules = settings.useHilighting() != 0 ? file->highlightSet() : nullptr;
    const QHeaderView* columns = header();
    const QRect row = rowRect(option);
    const int width0 = columns->sectionSize(0);
    const int width1 = columns->sectionSize(1);
    const bool selected = selectionModel()->isSelected(index);

    painter->save();
    painter->setFont(font());
    LinePainter lines(*painter, font(), row.height(), settings, hasFocus());
    painter->fillRect(row, lines.background(RoleHitListText));
    // With highlighting the line text keeps its token colours; only the
    // number columns show the cursor.
    QRect cursor = row;
    if (rules != nullptr)
        cursor.setWidth(width0 + width1);
    if (selected)
        painter->fillRect(cursor, lines.background(RoleHitListCursor));
    const int textRole = selected ? RoleHitListCursor : RoleHitListText;
    painter->setPen(lines.foreground(textRole));

    const QFontMetrics metrics(font());
    drawRightAlignedCell(*painter, metrics, m_model->cellText(index.row(), 0), row.left() + width0, width0, row.top());
    drawRightAlignedCell(*painter, metrics, m_model->cellText(index.row(), 1), row.left() + width0 + width1, width1,
                         row.top());

    // The line text stays in its column; a line wider than the column shows
    // the part around its hit.
    const int textLeft = row.left() + width0 + width1;
    const int textWidth = std::max(0, std::min(columns->sectionSize(2), viewport()->width() - textLeft));
    const DisplayLine line(hit->lineText, settings.showASCII() != 0);
    const qreal x0 = textLeft - hitShift(ViewMetrics::of(font()), line, *hit, textWidth);
    painter->save();
    painter->setClipRect(QRect(textLeft, row.top(), textWidth, row.height()), Qt::IntersectClip);
    lines.setVisibleRange(textLeft, textLeft + textWidth);
    lines.paintLine(line, rules, hit->offset - hit->startColumn, file->commentRanges(), textRole, x0, row.top());
    // The read-error marker has no valid columns and gets no mark.
    if (hit->startColumn >= 0 && hit->endColumn > hit->startColumn) {
        const int markRole = selected ? RoleViewCurrentHit : RoleViewSearchHit;
        lines.paintMark(line, hit->startColumn, hit->endColumn, lines.background(markRole), lines.foreground(markRole),
                        x0, row.top());
    }
    painter->restore();

    if (isFocusedRow(index))
        drawFocusFrame(*painter, row, lines.foreground(textRole));
    painter->restore();
}

QString CListText::hitText(int row) const
{
    const FoundFile* file = m_model->file();
    if (file == nullptr || row < 0 || row >= rowCount())
        return {};
    // The line as the row shows it, but with its tabs.
    const std::optional<SearchHit> hit = file->hit(row + 1);
    return nativeDisplayText(file->fullPath()) + QLatin1Char(':') + m_model->cellText(row, 0) + QLatin1Char(':')
           + m_model->cellText(row, 1) + QStringLiteral(": ") + decodedText(hit->lineText, m_model->dosText());
}

QString CListText::selectedRowText() const
{
    return hitText(selectedRow());
}

QString CListText::allRowsText() const
{
    QStringList lines;
    for (int row = 0; row < rowCount(); ++row)
        lines.push_back(hitText(row));
    return lines.join(QLatin1Char('\n'));
}

std::unique_ptr<QMenu> CListText::makeContextMenu()
{
    registerResultMenus();
    std::unique_ptr<QMenu> menu = loadPopupMenu(menuResourceFor(kHitListMenuGerman, kHitListMenuEnglish), 0, this);
    if (menu)
        enableOpenCommands(menu.get());
    return menu;
}

void CListText::OnChangeFont()
{
    const std::optional<FontDescription> chosen = dialogs().chooseFont(this, config().hitListFont());
    if (!chosen || !config().setHitListFont(*chosen))
        return;
    if (m_fontChanged)
        m_fontChanged();
    else
        SetListFont();
}

void CListText::OnChangeColor()
{
    if (m_colorHandler)
        m_colorHandler(RoleHitListText);
}

} // namespace quorliner
