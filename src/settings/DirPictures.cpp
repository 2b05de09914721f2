#include "settings/DirPictures.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QPainter>
#include <QSvgRenderer>

namespace quorliner {

namespace {

std::size_t indexOf(DirPicture which)
{
    return static_cast<std::size_t>(which);
}

QPixmap render(const std::string& path, int size, qreal ratio)
{
    if (!platform::fileExists(path))
        return {};
    QSvgRenderer renderer(QString::fromStdString(path));
    if (!renderer.isValid())
        return {};
    const int pixels = qRound(size * ratio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

const char* DirPictures::fileName(DirPicture which)
{
    switch (which) {
    case DirPicture::OpenedFolder:
        return "drive-folder-open.svg";
    case DirPicture::Folder:
        return "drive-folder.svg";
    case DirPicture::Removable:
        return "drive-removable.svg";
    case DirPicture::Fixed:
        return "drive-fixed.svg";
    case DirPicture::CdRom:
        return "drive-cdrom.svg";
    case DirPicture::Network:
        return "drive-network.svg";
    case DirPicture::None:
        break;
    }
    return nullptr;
}

DirPictures::DirPictures(const std::string& directory, int size, qreal devicePixelRatio) : m_size(size)
{
    for (std::size_t index = 0; index < m_pictures.size(); ++index) {
        const char* name = fileName(static_cast<DirPicture>(index));
        if (name != nullptr)
            m_pictures[index] = render(platform::joinPath(directory, name), size, devicePixelRatio);
    }
}

const QPixmap& DirPictures::picture(DirPicture which) const
{
    return m_pictures[indexOf(which)];
}

void DirPictures::draw(QPainter& painter, int x, int y, DirPicture which) const
{
    const QPixmap& pixmap = picture(which);
    if (!pixmap.isNull())
        painter.drawPixmap(x, y, pixmap);
}

} // namespace quorliner
