#pragma once

// The directory tree of the directory picker, built lazily: one listing per
// opened directory. Only one chain of opened directories exists, from the
// drive's root down to the current directory.

#include "common/PtrList.h"
#include "platform/Drives.h"

#include <string>
#include <vector>

namespace quorliner {

// The picture drawn before a name: folders of the chain and of the listing,
// and drives by their type.
enum class DirPicture {
    None,
    OpenedFolder,
    Folder,
    Removable,
    Fixed,
    CdRom,
    Network,
};

// Fixed disks and every type without a picture of its own share one.
DirPicture pictureForDrive(platform::DriveType type);

struct DirNode {
    // Subdirectories in listing order.
    OwnedPtrList<DirNode> children;
    // The directory's own name; for the root, the drive's root text.
    std::string name;
    // Set when the node is opened: its path, ending in the separator.
    std::string fullPath;
    bool opened = false;
    // One of the children is opened, so this node is not the current one.
    bool hasOpenedChild = false;
    DirNode* parent = nullptr;
    DirPicture picture = DirPicture::None;
    // 1 for the root; set when the list is filled.
    int level = 0;

    // The root's full path; for any other node its parent's full path and
    // its name, without a trailing separator.
    std::string path() const;

    // Lists `directoryPath` and makes a child of every subdirectory. A
    // directory that cannot be listed simply gets no children.
    void open(const std::string& directoryPath);
    // Destroys the children (and theirs) and tells the parent.
    void close();

    DirNode* openedChild() const;
    // Open as the picker's button does it: a node that is not opened is
    // opened (it becomes the current directory); an ancestor of the current
    // directory closes its opened child (it becomes current again). False
    // when nothing changed (the node is the current directory).
    bool openOrCutBack();
};

// What the list shows: the chain of opened nodes from the root (levels 1,
// 2, ...), then the current directory's children one level deeper, in the
// list's sort order. Levels and folder pictures are set on the way.
struct DirListing {
    std::vector<DirNode*> rows;
    DirNode* current = nullptr;
};
DirListing listChain(DirNode& root);

// The list's order: smaller level first, within a level by name in the
// locale's collation regardless of case, ties by bytes.
std::vector<DirNode*> sortedRows(std::vector<DirNode*> rows);

} // namespace quorliner
