#include "settings/LBDir.h"

#include "framework/SystemColors.h"
#include "settings/DirPictures.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QStyledItemDelegate>

namespace quorliner {

namespace {

constexpr int kIndentPerLevel = 5;
constexpr int kTextAfterPicture = 20;

class DirDelegate final : public QStyledItemDelegate {
public:
    DirDelegate(const DirPictures*& pictures, QObject* parent) : QStyledItemDelegate(parent), m_pictures(pictures) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* node = static_cast<const DirNode*>(index.data(Qt::UserRole).value<void*>());
        if (node == nullptr)
            return;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, systemColor(selected ? SystemColorHighlight : SystemColorWindow));
        const int x = option.rect.left() + scaledForPictures(m_pictures, node->level * kIndentPerLevel);
        const int top = option.rect.top();
        if (m_pictures != nullptr)
            m_pictures->draw(*painter, x, top, node->picture);
        painter->setPen(systemColor(selected ? SystemColorHighlightText : SystemColorMenuText));
        const QRect textRect(QPoint(x + scaledForPictures(m_pictures, kTextAfterPicture), top + 1),
                             option.rect.bottomRight());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QString::fromStdString(node->name));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* node = static_cast<const DirNode*>(index.data(Qt::UserRole).value<void*>());
        const int textWidth =
            node != nullptr ? option.fontMetrics.horizontalAdvance(QString::fromStdString(node->name)) : 0;
        const int indent =
            node != nullptr ? scaledForPictures(m_pictures, node->level * kIndentPerLevel + kTextAfterPicture) : 0;
        return {indent + textWidth + 4, std::max(pictureSizeOf(m_pictures), option.fontMetrics.height() + 2)};
    }

private:
    const DirPictures*& m_pictures;
};

} // namespace

class DirListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<DirNode*> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        DirNode* node = nodeAt(index.row());
        if (node == nullptr)
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromStdString(node->name);
        if (role == Qt::UserRole)
            return QVariant::fromValue(static_cast<void*>(node));
        return {};
    }
    DirNode* nodeAt(int row) const
    {
        return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)] : nullptr;
    }

    const DirPictures* pictures = nullptr;

private:
    std::vector<DirNode*> m_rows;
};

CLBDir::CLBDir(QWidget* parent) : QListView(parent), m_model(new DirListModel(this))
{
    setModel(m_model);
    setItemDelegate(new DirDelegate(m_model->pictures, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(false);
}

CLBDir::~CLBDir() = default;

void CLBDir::setPictures(const DirPictures* pictures)
{
    m_model->pictures = pictures;
    viewport()->update();
}

void CLBDir::setRows(std::vector<DirNode*> rows)
{
    m_model->setRows(std::move(rows));
}

int CLBDir::rowCount() const
{
    return m_model->rowCount();
}

DirNode* CLBDir::nodeAt(int row) const
{
    return m_model->nodeAt(row);
}

DirNode* CLBDir::selectedNode() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : m_model->nodeAt(selected.front().row());
}

void CLBDir::selectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}

} // namespace quorliner
