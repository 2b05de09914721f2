#pragma once

// The rows of the file list: borrowed `FoundFile` records (the results
// window owns them) in display order. Rows are only appended or reordered
// as a whole, so a list of many thousand rows costs one pointer a row.

#include <QAbstractTableModel>

#include <span>
#include <string>
#include <vector>

namespace quorliner {

class FoundFile;

class FileListModel final : public QAbstractTableModel {
public:
    static constexpr int kColumnCount = 5;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The list view asks for every row's index and flags each time it
    // lays its rows out (each append): these answer without the base
    // class's round of virtual checks.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Null outside the rows.
    FoundFile* record(int row) const;
    int rowOf(const FoundFile* record) const;

    // Appends the records at the end, in one insertion.
    void append(std::span<FoundFile* const> records);
    void clear();

    // Reorders all rows by the sort order (a command number 1152 … 1157),
    // keeping the selection and the current row on their records.
    void sortRows(int order);

    // The text a cell shows (before any fitting into its column): a file
    // row's name (two blanks first when it has hits), hit count, size and
    // dates; a directory row's path in column 0 only.
    static std::string cellText(const FoundFile& record, int column);

    // The row comparison of a sort order: < 0 when a comes before b. Paths
    // and names compare locale-aware and case-sensitively, which the caller
    // supplies as ranks (equal strings, equal ranks).
    struct SortKey {
        FoundFile* record = nullptr;
        int directoryRank = 0;
        int nameRank = 0;
    };
    static int compareRows(const SortKey& a, const SortKey& b, int order);

private:
    std::vector<FoundFile*> m_rows;
};

} // namespace quorliner
