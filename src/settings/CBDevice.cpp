#include "settings/CBDevice.h"

#include "framework/SystemColors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "settings/DirPictures.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace quorliner {

namespace {

constexpr int kItemPictureLeft = 5;
constexpr int kItemTextLeft = 30;
constexpr int kFacePictureLeft = 4;
constexpr int kFaceTextLeft = 29;
constexpr qsizetype kFaceTextLength = 30;

class DeviceDelegate final : public QStyledItemDelegate {
public:
    DeviceDelegate(const CCBDevice& box, const DirPictures*& pictures)
        : QStyledItemDelegate(const_cast<CCBDevice*>(&box)), m_pictures(pictures)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, systemColor(selected ? SystemColorHighlight : SystemColorWindow));
        const int size = pictureSizeOf(m_pictures);
        const int top = option.rect.top() + (option.rect.height() - size) / 2;
        if (m_pictures != nullptr)
            m_pictures->draw(*painter, option.rect.left() + scaledForPictures(m_pictures, kItemPictureLeft), top,
                             static_cast<DirPicture>(index.data(Qt::UserRole).toInt()));
        painter->setPen(systemColor(selected ? SystemColorHighlightText : SystemColorMenuText));
        const int textLeft = option.rect.left() + scaledForPictures(m_pictures, kItemTextLeft);
        const QRect textRect(QPoint(textLeft, option.rect.top()), option.rect.bottomRight());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int textWidth = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
        return {scaledForPictures(m_pictures, kItemTextLeft) + textWidth + 4,
                std::max(pictureSizeOf(m_pictures), option.fontMetrics.height()) + 2};
    }

private:
    const DirPictures*& m_pictures;
};

} // namespace

CCBDevice::CCBDevice(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new DeviceDelegate(*this, m_pictures));
}

void CCBDevice::setPictures(const DirPictures* pictures)
{
    m_pictures = pictures;
    updateGeometry();
    update();
}

void CCBDevice::fillDrives(const std::vector<platform::DriveRoot>& roots)
{
    clear();
    for (const platform::DriveRoot& root : roots) {
        if (root.type == platform::DriveType::Unknown || !platform::directoryExists(root.path))
            continue;
        addItem(QString::fromStdString(root.path), static_cast<int>(pictureForDrive(root.type)));
    }
}

DirPicture CCBDevice::pictureAt(int index) const
{
    const QVariant picture = itemData(index, Qt::UserRole);
    return picture.isValid() ? static_cast<DirPicture>(picture.toInt()) : DirPicture::None;
}

int CCBDevice::driveIndexOf(const std::string& directory) const
{
    const std::string withSeparator =
        platform::endsWithSeparator(directory) ? directory : directory + platform::kPathSeparator;
    int best = -1;
    std::size_t bestLength = 0;
    for (int index = 0; index < count(); ++index) {
        const std::string root = itemText(index).toStdString();
        if (withSeparator.starts_with(root) && (best < 0 || root.size() > bestLength)) {
            best = index;
            bestLength = root.size();
        }
    }
    return best;
}

void CCBDevice::paintEvent(QPaintEvent*)
{
    // The standard face without its text, then the drive's picture and root.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);

    const int index = currentIndex();
    if (index < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The edit field already stands inside the box's frame, where the
    // picture's own offset would begin.
    const int left = field.left() - kFacePictureLeft;
    if (m_pictures != nullptr)
        m_pictures->draw(painter, left + scaledForPictures(m_pictures, kFacePictureLeft),
                         field.top() + (field.height() - pictureSizeOf(m_pictures)) / 2, pictureAt(index));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QRect textRect(QPoint(left + scaledForPictures(m_pictures, kFaceTextLeft), field.top()), field.bottomRight());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     itemText(index).left(kFaceTextLength));
}

QSize CCBDevice::sizeHint() const
{
    QSize hint = QComboBox::sizeHint();
    hint.setHeight(std::max(hint.height(), pictureSizeOf(m_pictures) + 6));
    return hint;
}

QSize CCBDevice::minimumSizeHint() const
{
    QSize hint = QComboBox::minimumSizeHint();
    hint.setHeight(std::max(hint.height(), pictureSizeOf(m_pictures) + 6));
    return hint;
}

} // namespace quorliner
