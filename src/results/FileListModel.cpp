#include "results/FileListModel.h"

#include "language/LanguageTable.h"
#include "results/ResultIds.h"
#include "results/RowPainting.h"
#include "search/FoundFile.h"

#include <QCollator>

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace quorliner {

namespace {

constexpr int kHeaderTexts[FileListModel::kColumnCount] = {kFileHeaderText, 0, kSizeHeaderText,
                                                           kLastChangeHeaderText, kCreationHeaderText};

int sign(std::int64_t value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int compareTimes(FileTime a, FileTime b)
{
    // Seconds compared as the unsigned numbers the dates were stored as.
    const auto ua = static_cast<std::uint64_t>(a);
    const auto ub = static_cast<std::uint64_t>(b);
    return ua > ub ? 1 : (ua < ub ? -1 : 0);
}

// Ranks of strings under the locale's collation, computed once per sort so
// that sorting many rows does not collate the same strings again and again.
template <class Text>
std::map<std::string, int> collationRanks(const std::vector<FoundFile*>& rows, Text text)
{
    std::vector<std::string> distinct;
    distinct.reserve(rows.size());
    for (const FoundFile* record : rows)
        distinct.push_back(text(*record));
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::vector<std::pair<QCollatorSortKey, std::size_t>> keys;
    keys.reserve(distinct.size());
    for (std::size_t i = 0; i < distinct.size(); ++i)
        keys.emplace_back(collator.sortKey(nativeDisplayText(distinct[i])), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });

    std::map<std::string, int> ranks;
    int rank = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i - 1].first.compare(keys[i].first) != 0)
            ++rank;
        ranks.emplace(distinct[keys[i].second], rank);
    }
    return ranks;
}

} // namespace

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QModelIndex FileListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0 || column >= kColumnCount)
        return {};
    return createIndex(row, column);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= static_cast<int>(m_rows.size()))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    const FoundFile* row = record(index.row());
    if (row == nullptr || role != Qt::DisplayRole)
        return {};
    return nativeDisplayText(cellText(*row, index.column()));
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return {};
    if (kHeaderTexts[section] == 0)
        return QStringLiteral("#");
    const char* text = LookupText(kCodeTextGroup, kHeaderTexts[section]);
    return QString::fromUtf8(text != nullptr ? text : "");
}

FoundFile* FileListModel::record(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<std::size_t>(row)];
}

int FileListModel::rowOf(const FoundFile* record) const
{
    const auto found = std::find(m_rows.begin(), m_rows.end(), record);
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

void FileListModel::append(std::span<FoundFile* const> records)
{
    if (records.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(records.size()) - 1);
    m_rows.insert(m_rows.end(), records.begin(), records.end());
    endInsertRows();
}

void FileListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

std::string FileListModel::cellText(const FoundFile& record, int column)
{
    if (!record.isFile())
        return column == 0 ? record.fullPath() : std::string();
    switch (column) {
    case 0:
        return record.hitCount() > 0 ? "  " + record.fileName() : record.fileName();
    case 1:
        return record.hitCountText();
    case 2:
        return record.sizeText();
    case 3:
        return record.lastWriteText();
    case 4:
        return record.creationText();
    default:
        return {};
    }
}

int FileListModel::compareRows(const SortKey& a, const SortKey& b, int order)
{
    const FoundFile& fa = *a.record;
    const FoundFile& fb = *b.record;
    if (fa.listState1() != fb.listState1()) {
        if (order == kSortNone)
            return fa.listState1() - fb.listState1();
        return a.directoryRank - b.directoryRank;
    }
    if (!fa.isFile())
        return -1;
    if (!fb.isFile())
        return 1;
    switch (order) {
    case kSortNone:
        return fa.listState2() >= fb.listState2() ? 1 : -1;
    case kSortByHitCount:
        return fa.hitCount() - fb.hitCount();
    case kSortBySize:
        return sign(fa.size() - fb.size());
    case kSortByLastWrite:
        return compareTimes(fa.lastWriteTime(), fb.lastWriteTime());
    case kSortByCreation:
        return compareTimes(fa.creationTime(), fb.creationTime());
    default:
        return a.nameRank - b.nameRank;
    }
}

void FileListModel::sortRows(int order)
{
    if (m_rows.empty())
        return;
    const auto directoryRanks = collationRanks(m_rows, [](const FoundFile& f) { return f.directory(); });
    const auto nameRanks = collationRanks(m_rows, [](const FoundFile& f) { return f.fileName(); });

    std::vector<SortKey> keys;
    keys.reserve(m_rows.size());
    for (FoundFile* row : m_rows)
        keys.push_back({row, directoryRanks.at(row->directory()), nameRanks.at(row->fileName())});

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<const FoundFile*> persistentRecords;
    persistentRecords.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        persistentRecords.push_back(record(index.row()));

    std::stable_sort(keys.begin(), keys.end(),
                     [order](const SortKey& a, const SortKey& b) { return compareRows(a, b, order) < 0; });
    std::unordered_map<const FoundFile*, int> newRow;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        m_rows[i] = keys[i].record;
        newRow.emplace(keys[i].record, static_cast<int>(i));
    }

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.push_back(index(newRow.at(persistentRecords[static_cast<std::size_t>(i)]), before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace quorliner
