#pragma once

// What the file list and the hit list share: a report-style list over a
// model whose rows the list paints itself, a fixed row height from the
// list's font, column widths kept in the configuration, colours read from
// the configuration at every paint, and a context menu of its own.

#include "framework/CommandTarget.h"

#include <QTreeView>

#include <functional>
#include <initializer_list>
#include <memory>

class QMenu;

namespace quorliner {

class CQvConfig;
class FixedRowHeightDelegate;
struct FontDescription;

class CReportList : public CommandWidget<QTreeView> {
public:
    ~CReportList() override;

    int rowCount() const;
    // -1 when nothing is selected.
    int selectedRow() const;
    // Selects the row and makes it the current (focused) row.
    void selectRow(int row);

    // The context menu as it would open.
    virtual std::unique_ptr<QMenu> makeContextMenu() = 0;
    // Where it opens: at the mouse, or for a keyboard request (or a point
    // outside the list) at the menu offset from the client area's top-left
    // corner. Global coordinates.
    QPoint contextMenuPoint(const QPoint& globalMouse, bool fromKeyboard) const;

    // The column widths into the configuration's column settings.
    void saveColumnWidths() const;

    // Open in Editor and Open Containing Folder (the command) for the
    // selected row: whether the row allows it, and doing it. The window
    // supplies both; without them the items are grayed.
    struct RowOpening {
        std::function<bool(int command, int row)> available;
        std::function<void(int command, int row)> open;
    };
    void setRowOpening(RowOpening opening) { m_opening = std::move(opening); }

    // Ctrl+C: the selected row as text, and "Copy all": every row, one a
    // line. Empty when there is nothing to copy.
    virtual QString selectedRowText() const = 0;
    virtual QString allRowsText() const = 0;
    // Puts the text on the clipboard; a clipboard that refuses is told.
    // Nothing happens for an empty text.
    void copyText(const QString& text);

protected:
    // `backgroundRole` fills the list where no row is; `firstColumnSetting`
    // is the column settings entry of column 0.
    CReportList(CQvConfig& config, int backgroundRole, int firstColumnSetting, QPoint menuOffset, QWidget* parent);

    // After the model is set and the list has its font: the column widths
    // from the configuration. A column whose setting is still the built-in
    // width gets the width its usual contents need (`fittedColumnWidth`):
    // every run that kept the built-in widths wrote them back, so they are
    // no choice of the user's, and they are too narrow for what the lists
    // show.
    void attachModel(QAbstractItemModel* model);
    virtual int fittedColumnWidth(int column) const = 0;
    // The width that cells with these texts need in the list's font, or
    // that the column's header needs in its own font, whichever is wider.
    int columnWidthFor(int column, std::initializer_list<QString> samples) const;
    void applyListFont(const FontDescription& description);
    // The whole row: from column 0's left edge across the columns, at least
    // to the right end of the visible area.
    QRect rowRect(const QStyleOptionViewItem& option) const;
    bool isFocusedRow(const QModelIndex& index) const;
    // Grays the open items of a menu the selected row does not allow.
    void enableOpenCommands(const QMenu* menu) const;
    void OnOpen(int command);

    CQvConfig& config() const { return m_config; }

    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CQvConfig& m_config;
    FixedRowHeightDelegate* m_delegate;
    int m_backgroundRole;
    int m_firstColumnSetting;
    QPoint m_menuOffset;
    RowOpening m_opening;
};

} // namespace quorliner
