#pragma once

// The file list: every found file, grouped under a row for its directory,
// with its hit count, size and dates. The rows point at records the results
// window owns.

#include "results/ReportList.h"

#include <functional>
#include <span>

namespace quorliner {

class FileListModel;
class FoundFile;

class CListFiles final : public CReportList {
public:
    explicit CListFiles(CQvConfig& config, QWidget* parent = nullptr);
    ~CListFiles() override;

    // Appends a row and numbers the record by its directory and its place
    // in it. Rows are always appended: an earlier sort order is not applied
    // to rows that arrive later.
    void AddRecord(FoundFile& record);
    // The same for several records in arrival order, in one insertion.
    void AddRecords(std::span<FoundFile* const> records);
    // Empties the list (the records stay with their owner).
    void clearRows();

    // Sorts by a command number 1152 … 1157; every order is ascending and
    // keeps each directory row directly above its files.
    void SortBy(int order);
    int sortOrder() const { return m_sortOrder; }

    // Takes the file list font of the configuration and redraws.
    void SetListFont();

    // Null outside the rows.
    FoundFile* recordAt(int row) const;

    // Change Color opens the options sheet; the window supplies how.
    void setColorHandler(std::function<void(int role)> handler) { m_colorHandler = std::move(handler); }

    // The current sort order carries the check mark.
    std::unique_ptr<QMenu> makeContextMenu() override;

    // The selected file's full path; every listed file's, in display order.
    QString selectedRowText() const override;
    QString allRowsText() const override;

    FileListModel& listModel() const { return *m_model; }

protected:
    const DispatchTable* dispatchTable() const override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int fittedColumnWidth(int column) const override;

private:
    void OnChangeFont();
    void OnChangeColor();
    void OnSort(int order) { SortBy(order); }
    void OnCopyAll() { copyText(allRowsText()); }

    FileListModel* m_model;
    int m_sortOrder;
    int m_directoryCounter = 0;
    int m_fileCounter = 0;
    std::function<void(int role)> m_colorHandler;
};

} // namespace quorliner
