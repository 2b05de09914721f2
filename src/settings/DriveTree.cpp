#include "settings/DriveTree.h"

#include "platform/Paths.h"
#include "settings/CBDevice.h"
#include "settings/DirPictures.h"
#include "settings/LBDir.h"

#include <QWidget>

#include <algorithm>

namespace quorliner {

DriveTree::DriveTree(QWidget* owner, const std::string& pictureDirectory)
    : m_pictures(std::make_unique<DirPictures>(pictureDirectory, std::max(16, owner->fontMetrics().height()),
                                               owner->devicePixelRatioF())),
      m_list(new CLBDir(owner)), m_drives(new CCBDevice(owner))
{
    m_list->setPictures(m_pictures.get());
    m_list->setMinimumSize(owner->fontMetrics().averageCharWidth() * 40, owner->fontMetrics().height() * 12);
    m_drives->setPictures(m_pictures.get());
    QObject::connect(m_drives, &QComboBox::currentIndexChanged, owner, [this](int index) {
        if (!m_filling && index >= 0)
            newRoot(m_drives->itemText(index).toStdString(), m_drives->pictureAt(index));
    });
}

DriveTree::~DriveTree()
{
    clear();
}

void DriveTree::showDrives(const std::vector<platform::DriveRoot>& roots,
                           const std::function<int(const CCBDevice&)>& chooseDrive)
{
    m_filling = true;
    m_drives->fillDrives(roots);
    int drive = chooseDrive(*m_drives);
    if (drive < 0 && m_drives->count() > 0)
        drive = 0;
    m_drives->setCurrentIndex(drive);
    m_filling = false;

    if (drive >= 0)
        newRoot(m_drives->itemText(drive).toStdString(), m_drives->pictureAt(drive));
    else
        newRoot(std::string(platform::kPathSeparatorText), DirPicture::Fixed);
}

void DriveTree::newRoot(const std::string& rootPath, DirPicture picture)
{
    clear();
    m_root = std::make_unique<DirNode>();
    m_root->name = rootPath;
    m_root->open(rootPath);
    m_root->picture = picture;
    fill();
}

void DriveTree::fill()
{
    m_list->clearRows();
    DirListing listing = listChain(*m_root);
    m_current = listing.current;
    m_list->setRows(std::move(listing.rows));
    // The chain from the root starts the list; a list filled anew shows it.
    m_list->scrollToTop();
    if (m_filled)
        m_filled(*m_current);
}

bool DriveTree::openSelected()
{
    DirNode* node = m_list->selectedNode();
    if (node == nullptr || !node->openOrCutBack())
        return false;
    fill();
    return true;
}

void DriveTree::clear()
{
    // The list borrows the tree's nodes.
    m_list->clearRows();
    m_current = nullptr;
    m_root.reset();
}

} // namespace quorliner
