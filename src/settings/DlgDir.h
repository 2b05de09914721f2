#pragma once

// The directory picker: drives in a combo box, the chain of opened
// directories with the current directory's subdirectories in a list, and
// an edit where the user collects one or more directories. On OK its
// result is the collected text, or the selected or the current directory.

#include "framework/LanguageDialogs.h"
#include "platform/Drives.h"
#include "settings/DirNode.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace quorliner {

class CCBDevice;
class CLBDir;
class DriveTree;

class CDlgDir final : public CDlgLanguage {
public:
    static constexpr int kTemplateNumber = 139;

    // Control and command numbers.
    static constexpr int kDirectoryLabel = 204;
    static constexpr int kVolumeLabel = 205;
    static constexpr int kSelectedLabel = 207;
    static constexpr int kCurrentDirectoryText = 140;
    static constexpr int kDirectoryList = 141;
    static constexpr int kSelectedEdit = 143;
    static constexpr int kOpenButton = 144;
    static constexpr int kAddButton = 145;
    static constexpr int kDriveCombo = 147;
    static constexpr int kNewSelectionButton = 148;

    // The result holds at most this many bytes.
    static constexpr std::size_t kMaxResult = 255;

    using DriveRootSource = std::function<std::vector<platform::DriveRoot>()>;

    // Starts at the root of the drive that holds `startDirectory` (not at
    // the directory itself). Without `roots` the drives are the roots of
    // the whole computer.
    CDlgDir(QWidget* parent, std::string startDirectory, std::string pictureDirectory, DriveRootSource roots = {});
    ~CDlgDir() override;

    // The selected directories after OK ("," between them); empty after
    // Cancel.
    const std::string& resultText() const { return m_result; }

    // For tests and the owner: the tree's root and the list.
    DirNode* root() const;
    CLBDir* directoryList() const;
    CCBDevice* driveCombo() const;

    void OnOpen();
    void OnAddDirectory();
    void OnNewSelection();
    // The list's double-click on `row`: Open on a node that is not the
    // current directory, Add Directory on the current one.
    void OnDoubleClick(int row);

protected:
    const DispatchTable* dispatchTable() const override;
    bool onInitDialog() override;
    void onOk() override;
    void onCancel() override;

private:
    void buildControls();
    // The selected node's path, or the current directory's full path.
    std::string chosenPath() const;

    std::string m_startDirectory;
    std::string m_pictureDirectory;
    DriveRootSource m_roots;
    std::unique_ptr<DriveTree> m_tree;
    QLabel* m_currentText = nullptr;
    QLineEdit* m_selected = nullptr;
    std::string m_result;
};

} // namespace quorliner
