#include "settings/DirNode.h"

#include "platform/DirectoryListing.h"
#include "platform/Paths.h"
#include "platform/TextCoding.h"

#include <algorithm>
#include <memory>

namespace quorliner {

DirPicture pictureForDrive(platform::DriveType type)
{
    switch (type) {
    case platform::DriveType::Removable:
        return DirPicture::Removable;
    case platform::DriveType::CdRom:
        return DirPicture::CdRom;
    case platform::DriveType::Remote:
        return DirPicture::Network;
    default:
        return DirPicture::Fixed;
    }
}

std::string DirNode::path() const
{
    if (parent == nullptr)
        return fullPath;
    return parent->fullPath + name;
}

void DirNode::open(const std::string& directoryPath)
{
    opened = true;
    hasOpenedChild = false;
    if (parent != nullptr)
        parent->hasOpenedChild = true;
    fullPath = platform::endsWithSeparator(directoryPath) ? directoryPath
                                                          : directoryPath + platform::kPathSeparator;

    children.clear();
    std::vector<platform::DirEntry> entries;
    platform::listDirectory(fullPath, entries);
    for (const platform::DirEntry& entry : entries) {
        if (!entry.isDirectory)
            continue;
        auto child = std::make_unique<DirNode>();
        child->name = entry.name;
        child->parent = this;
        children.addTail(std::move(child));
    }
}

void DirNode::close()
{
    if (opened)
        children.clear();
    opened = false;
    hasOpenedChild = false;
    if (parent != nullptr)
        parent->hasOpenedChild = false;
}

DirNode* DirNode::openedChild() const
{
    for (const auto& child : children) {
        if (child->opened)
            return child.get();
    }
    return nullptr;
}

bool DirNode::openOrCutBack()
{
    if (!opened)
        open(path());
    else if (hasOpenedChild)
        openedChild()->close();
    else
        return false;
    return true;
}

bool dirRowLess(const DirNode& a, const DirNode& b)
{
    if (a.level != b.level)
        return a.level < b.level;
    const std::string lowerA = platform::lowerNative(a.name);
    const std::string lowerB = platform::lowerNative(b.name);
    if (lowerA != lowerB)
        return lowerA < lowerB;
    return a.name < b.name;
}

DirListing listChain(DirNode& root)
{
    DirListing listing;
    int level = 1;
    for (DirNode* node = &root; node != nullptr; node = node->hasOpenedChild ? node->openedChild() : nullptr) {
        node->level = level++;
        if (node != &root)
            node->picture = DirPicture::OpenedFolder;
        listing.rows.push_back(node);
        listing.current = node;
    }
    for (const auto& child : listing.current->children) {
        child->level = level;
        child->picture = DirPicture::Folder;
        listing.rows.push_back(child.get());
    }
    std::stable_sort(listing.rows.begin(), listing.rows.end(),
                     [](const DirNode* a, const DirNode* b) { return dirRowLess(*a, *b); });
    return listing;
}

} // namespace quorliner
