#include "settings/DirNode.h"

#include "platform/DirectoryListing.h"
#include "platform/Paths.h"
#include "platform/TextCoding.h"

#include <QCollator>
#include <QString>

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
    // Links to directories too: /bin or /lib are links on many systems and
    // still where a user looks for them.
    std::vector<std::string> names;
    platform::listSubdirectories(fullPath, names);
    for (std::string& name : names) {
        auto child = std::make_unique<DirNode>();
        child->name = std::move(name);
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

std::vector<DirNode*> sortedRows(std::vector<DirNode*> rows)
{
    // Names as people read them: the locale's collation, without regard
    // to case; names it cannot tell apart keep their byte order.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Named {
        DirNode* node;
        QString name;
    };
    std::vector<Named> named;
    named.reserve(rows.size());
    for (DirNode* node : rows)
        named.push_back({node, QString::fromStdU16String(platform::decodeLine(node->name, false).text)});
    std::stable_sort(named.begin(), named.end(), [&collator](const Named& a, const Named& b) {
        if (a.node->level != b.node->level)
            return a.node->level < b.node->level;
        if (const int order = collator.compare(a.name, b.name); order != 0)
            return order < 0;
        return a.node->name < b.node->name;
    });
    for (std::size_t i = 0; i < named.size(); ++i)
        rows[i] = named[i].node;
    return rows;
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
    listing.rows = sortedRows(std::move(listing.rows));
    return listing;
}

} // namespace quorliner
