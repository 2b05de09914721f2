#pragma once

// The hit list: one row per hit of the selected file with its line, its
// column and the line text, highlighted by the file's rule set with the hit
// itself marked.

#include "results/ReportList.h"

#include <functional>

namespace quorliner {

class FoundFile;
class HitListModel;

class CListText final : public CReportList {
public:
    explicit CListText(CQvConfig& config, QWidget* parent = nullptr);
    ~CListText() override;

    // Shows the hits of `file` (none: an empty list).
    void FillHits(const FoundFile* file);
    const FoundFile* currentFile() const;

    // Takes the hit list font of the configuration and redraws.
    void SetListFont();

    // Change Font changes the hit list font of every results window; the
    // window supplies how they all take it over.
    void setFontChangedHandler(std::function<void()> handler) { m_fontChanged = std::move(handler); }
    void setColorHandler(std::function<void(int role)> handler) { m_colorHandler = std::move(handler); }

    std::unique_ptr<QMenu> makeContextMenu() override;

    // "path:line:column: text" of the selected hit; of every hit of the file.
    QString selectedRowText() const override;
    QString allRowsText() const override;

    HitListModel& listModel() const { return *m_model; }

protected:
    const DispatchTable* dispatchTable() const override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int fittedColumnWidth(int column) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnChangeFont();
    void OnChangeColor();
    void OnCopyAll() { copyText(allRowsText()); }
    void fitTextColumn();
    QString hitText(int row) const;

    HitListModel* m_model;
    std::function<void()> m_fontChanged;
    std::function<void(int role)> m_colorHandler;
};

} // namespace quorliner
