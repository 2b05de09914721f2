#pragma once

// The set-up's directory picker: drives in a combo box, the chain of opened
// directories with the current directory's subdirectories in a list, and an
// edit that proposes the current directory with the program's own folder
// name. OK takes the edit's directory once it exists (it may be created).

#include "framework/LanguageDialogs.h"
#include "platform/Drives.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;

namespace quorliner {

class CCBDevice;
class CLBDir;
class DriveTree;
class SetupPrompter;

class LibCDlgInstDir final : public CDlgLanguage {
public:
    static constexpr int kTemplateNumber = 1125;

    static constexpr int kDirectoryLabel = 100;
    static constexpr int kDirectoryList = 102;
    static constexpr int kVolumeLabel = 103;
    static constexpr int kDriveCombo = 104;
    static constexpr int kOpenButton = 109;
    static constexpr int kFolderEdit = 124;

    // The edit's text is read up to this many bytes.
    static constexpr std::size_t kMaxPath = 255;

    using DriveRootSource = std::function<std::vector<platform::DriveRoot>()>;

    // Starts on the drive that holds `startPath`; with an empty one on the
    // first network drive when `preferNetwork` is set, else on the first
    // drive ("/"). `proposedName` follows the current directory in the edit.
    LibCDlgInstDir(QWidget* parent, std::string startPath, bool preferNetwork, std::string proposedName,
                   std::string pictureDirectory, SetupPrompter& prompter, DriveRootSource roots = {});
    ~LibCDlgInstDir() override;

    // The chosen directory after OK; empty otherwise.
    const std::string& resultPath() const { return m_result; }

    CLBDir* directoryList() const;
    CCBDevice* driveCombo() const;

    void OnOpen();

protected:
    const DispatchTable* dispatchTable() const override;
    bool onInitDialog() override;
    void onOk() override;
    void onCancel() override;

private:
    void buildControls();
    int startDrive(const CCBDevice& drives) const;

    std::string m_startPath;
    bool m_preferNetwork;
    std::string m_proposedName;
    std::string m_pictureDirectory;
    SetupPrompter& m_prompter;
    DriveRootSource m_roots;
    std::unique_ptr<DriveTree> m_tree;
    QLineEdit* m_folder = nullptr;
    std::string m_result;
};

// Lets the user pick an installation directory, proposing "Quorlin" in the
// current directory, with the pictures of `setupDirectory`. Null when the
// user cancels.
std::optional<std::string> chooseInstallDirectory(QWidget* parent, const std::string& setupDirectory,
                                                  const std::string& start, bool preferNetwork);

} // namespace quorliner
