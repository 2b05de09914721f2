#include "results/HitListModel.h"

#include "filetext/DisplayLine.h"
#include "fileview/ShownLine.h"
#include "language/LanguageTable.h"
#include "results/ResultIds.h"
#include "search/FoundFile.h"

namespace quorliner {

namespace {

constexpr int kHeaderTexts[HitListModel::kColumnCount] = {kRowText, kColumnText, kSearchHitsText};

} // namespace

int HitListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_file == nullptr ? 0 : m_file->hitCount();
}

int HitListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant HitListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || m_file == nullptr || index.row() >= rowCount())
        return {};
    return cellText(index.row(), index.column());
}

QVariant HitListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return {};
    const char* text = LookupText(kCodeTextGroup, kHeaderTexts[section]);
    return QString::fromUtf8(text != nullptr ? text : "");
}

void HitListModel::setFile(const FoundFile* file)
{
    beginResetModel();
    m_file = file;
    endResetModel();
}

QString HitListModel::cellText(int row, int column) const
{
    const std::optional<SearchHit> hit = m_file != nullptr ? m_file->hit(row + 1) : std::nullopt;
    if (!hit)
        return {};
    switch (column) {
    case 0:
        return QString::number(hit->line);
    case 1:
        return QString::number(hit->lineColumn + 1);
    case 2:
        return shownText(DisplayLine(hit->lineText, m_dosText));
    default:
        return {};
    }
}

} // namespace quorliner
