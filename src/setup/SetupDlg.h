#pragma once

// The set-up's main window from the installation medium: a single-user or
// a network installation (with an optional client directory of the user's
// own), its paths, and the application-menu and desktop entries.

#include "framework/LanguageDialogs.h"
#include "setup/Installer.h"

#include <functional>
#include <optional>
#include <string>

namespace quorliner {

class CSetupDlg final : public CDlgLanguage {
public:
    static constexpr int kTemplateNumber = 1124;

    static constexpr int kInformationGroup = 101;
    static constexpr int kDirectoriesGroup = 102;
    static constexpr int kNetworkRadio = 104;
    static constexpr int kPathLabel = 105;
    static constexpr int kPathEdit = 106;
    static constexpr int kPathBrowse = 107;
    static constexpr int kNetworkEdit = 109;
    static constexpr int kNetworkBrowse = 110;
    static constexpr int kClientBox = 111;
    static constexpr int kClientEdit = 112;
    static constexpr int kClientBrowse = 113;
    static constexpr int kStartMenuBox = 114;
    static constexpr int kDesktopBox = 115;
    static constexpr int kLinksGroup = 117;
    static constexpr int kSingleRadio = 118;
    static constexpr int kInformationText = 121;
    static constexpr int kNetworkLabel = 123;
    static constexpr int kInstallButton = 125;
    static constexpr int kHelpButton = 143;
    static constexpr int kSingleUserInfo = 144;
    static constexpr int kNetworkInfo = 145;

    // Picks a directory for an edit; null when the user cancels. Given the
    // edit's text and whether a network drive is the better start.
    using DirectoryChooser = std::function<std::optional<std::string>(const std::string& start, bool preferNetwork)>;
    // Runs the installation; true when it finished.
    using InstallationRunner = std::function<bool(InstallRequest& request)>;

    // `setupDirectory` is the medium's directory, ending in the separator.
    explicit CSetupDlg(std::string setupDirectory, QWidget* parent = nullptr);

    void setDirectoryChooser(DirectoryChooser chooser) { m_chooser = std::move(chooser); }
    void setInstallationRunner(InstallationRunner runner) { m_runner = std::move(runner); }

    // How often the enable rules ran, for tests.
    int enableRuleRuns() const { return m_ruleRuns; }

    void OnInstall();
    void OnBrowse(int command);
    void OnHelp();

protected:
    const DispatchTable* dispatchTable() const override;
    bool onInitDialog() override;
    void onOk() override { OnInstall(); }
    void onCancel() override { destroyWindow(); }

private:
    void buildControls();
    void applyEnableRules();
    bool isChecked(int id) const;
    std::string editText(int id) const;

    std::string m_setupDirectory;
    DirectoryChooser m_chooser;
    InstallationRunner m_runner;
    int m_ruleRuns = 0;
};

// The default folder of a new installation: "Quorlin" in the home directory.
std::string defaultInstallPath();

} // namespace quorliner
