#include "settings/ColorControls.h"

#include "framework/SystemColors.h"

#include <QAbstractListModel>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cassert>

namespace quorliner {

class RoleListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(items.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return QString::fromStdString(items[static_cast<std::size_t>(index.row())].text);
        return {};
    }

    void append(ColorRoleItem item)
    {
        const int row = rowCount();
        beginInsertRows({}, row, row);
        items.push_back(std::move(item));
        endInsertRows();
    }

    void clear()
    {
        beginResetModel();
        items.clear();
        endResetModel();
    }

    void changedAll()
    {
        if (!items.empty())
            emit dataChanged(index(0), index(rowCount() - 1));
    }

    std::vector<ColorRoleItem> items;
    const CColorPalette* palette = nullptr;
};

namespace {

class RoleDelegate final : public QStyledItemDelegate {
public:
    RoleDelegate(const RoleListModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), option.fontMetrics.height() + 2};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_model.palette == nullptr || index.row() >= m_model.rowCount())
            return;
        const ColorRoleItem& item = m_model.items[static_cast<std::size_t>(index.row())];
        const CColorPalette& palette = *m_model.palette;
        const QRect rect = option.rect;
        const int strip = CLBPPColor::kStripWidth;
        const QColor stripColor = systemColor(option.state & QStyle::State_Selected ? SystemColorHighlight
                                                                                     : SystemColorWindow);
        painter->save();
        painter->fillRect(QRect(rect.left(), rect.top(), strip, rect.height()), stripColor);
        painter->fillRect(QRect(rect.right() - strip + 1, rect.top(), strip, rect.height()), stripColor);
        const QRect middle = rect.adjusted(strip, 0, -strip, 0);
        painter->fillRect(middle, toQColor(palette.color(item.background)));
        painter->setPen(toQColor(palette.color(item.foreground)));
        painter->setFont(option.font);
        painter->drawText(middle.adjusted(0, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          QString::fromStdString(item.text));
        if (option.state & QStyle::State_HasFocus) {
            QPen pen(toQColor(palette.color(item.foreground)));
            pen.setStyle(Qt::DotLine);
            painter->setPen(pen);
            painter->drawRect(middle.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

private:
    const RoleListModel& m_model;
};

void drawSlotFrame(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& frame)
{
    painter.fillRect(rect, fill);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

} // namespace

CColorButton::CColorButton(int slot, const CColorPalette& palette, QWidget* parent)
    : QAbstractButton(parent), m_slot(slot), m_palette(palette)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("%1").arg(slot));
}

void CColorButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawSlotFrame(painter, rect(), toQColor(m_palette.color(m_slot)), m_selected ? Qt::white : Qt::black);
}

void CColorButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_doubleClick) {
        m_doubleClick(m_slot);
        return;
    }
    QAbstractButton::mouseDoubleClickEvent(event);
}

void CColorButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    updateFocusMark();
}

void CColorButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    updateFocusMark();
}

void CColorButton::updateFocusMark()
{
    if (QWidget* page = parentWidget())
        page->update(geometry().adjusted(-4, -4, 4, 4));
}

CColorSample::CColorSample(const CColorPalette& palette, QWidget* parent) : QWidget(parent), m_palette(palette) {}

void CColorSample::showSlot(int slot)
{
    m_slot = slot;
    update();
}

void CColorSample::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawSlotFrame(painter, rect(), toQColor(m_palette.color(m_slot)), Qt::black);
}

CColorEdit::CColorEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(kMaxLength);
    setReadOnly(true);
}

void CColorEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_left)
        m_left();
}

CLBPPColor::CLBPPColor(QWidget* parent) : QListView(parent), m_model(new RoleListModel(this))
{
    setModel(m_model);
    setItemDelegate(new RoleDelegate(*m_model, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

CLBPPColor::~CLBPPColor() = default;

void CLBPPColor::setColorPalette(const CColorPalette* palette)
{
    m_model->palette = palette;
    viewport()->update();
}

const CColorPalette* CLBPPColor::colorPalette() const
{
    return m_model->palette;
}

void CLBPPColor::addItem(ColorRoleItem item)
{
    m_model->append(std::move(item));
}

void CLBPPColor::clearItems()
{
    m_model->clear();
}

int CLBPPColor::count() const
{
    return m_model->rowCount();
}

ColorRoleItem& CLBPPColor::itemAt(int row)
{
    assert(row >= 0 && row < count() && "role list row out of range");
    return m_model->items[static_cast<std::size_t>(row)];
}

const ColorRoleItem& CLBPPColor::itemAt(int row) const
{
    assert(row >= 0 && row < count() && "role list row out of range");
    return m_model->items[static_cast<std::size_t>(row)];
}

int CLBPPColor::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CLBPPColor::selectRow(int row)
{
    if (row < 0 || row >= count()) {
        clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row);
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void CLBPPColor::repaintItems()
{
    m_model->changedAll();
    viewport()->update();
}

} // namespace quorliner
