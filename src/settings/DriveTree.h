#pragma once

// What both directory pickers show: the drives in a combo box and, for the
// chosen drive, the chain of opened directories from its root with the
// current directory's subdirectories in a list. The tree is built lazily,
// one listing per opened directory, and made anew when the drive changes.

#include "platform/Drives.h"
#include "settings/DirNode.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace quorliner {

class CCBDevice;
class CLBDir;
class DirPictures;

class DriveTree {
public:
    // Makes the list and the combo box as children of `owner`, drawn with
    // the pictures of `pictureDirectory`.
    DriveTree(QWidget* owner, const std::string& pictureDirectory);
    ~DriveTree();
    DriveTree(const DriveTree&) = delete;
    DriveTree& operator=(const DriveTree&) = delete;

    CLBDir* list() const { return m_list; }
    CCBDevice* drives() const { return m_drives; }
    // Null before the drives are shown and after `clear`.
    DirNode* root() const { return m_root.get(); }
    DirNode* current() const { return m_current; }

    // Called with the current directory whenever the list is filled anew.
    void setFilledHandler(std::function<void(const DirNode& current)> handler) { m_filled = std::move(handler); }

    // Fills the combo box from `roots` and shows the drive that
    // `chooseDrive` picks (the first when it picks none; "/" without drives).
    void showDrives(const std::vector<platform::DriveRoot>& roots,
                    const std::function<int(const CCBDevice&)>& chooseDrive);
    // Open on the selected node; false when nothing changed.
    bool openSelected();
    // Gives the tree up; the list shows nothing.
    void clear();

private:
    void newRoot(const std::string& rootPath, DirPicture picture);
    void fill();

    std::unique_ptr<DirPictures> m_pictures;
    CLBDir* m_list;
    CCBDevice* m_drives;
    std::unique_ptr<DirNode> m_root;
    DirNode* m_current = nullptr;
    std::function<void(const DirNode&)> m_filled;
    bool m_filling = false;
};

} // namespace quorliner
