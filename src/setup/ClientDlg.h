#pragma once

// The set-up's main window when it runs from a network installation's
// directory: it creates a client directory for the user (with the link to
// the program and, when chosen, the application-menu and desktop entries)
// or removes one again.

#include "framework/LanguageDialogs.h"

#include <functional>
#include <optional>
#include <string>

namespace quorliner {

class CClientDlg final : public CDlgLanguage {
public:
    static constexpr int kTemplateNumber = 1135;

    static constexpr int kPathLabel = 128;
    static constexpr int kPathEdit = 129;
    static constexpr int kBrowseButton = 130;
    static constexpr int kStartMenuBox = 131;
    static constexpr int kDesktopBox = 132;
    static constexpr int kCreateRadio = 135;
    static constexpr int kRemoveRadio = 136;
    static constexpr int kExecuteButton = 137;
    static constexpr int kLinksGroup = 140;
    static constexpr int kHelpButton = 141;
    static constexpr int kActionGroup = 142;

    using DirectoryChooser = std::function<std::optional<std::string>(const std::string& start)>;

    // `networkDirectory` is the set-up's own directory, ending in the
    // separator.
    explicit CClientDlg(std::string networkDirectory, QWidget* parent = nullptr);

    void setDirectoryChooser(DirectoryChooser chooser) { m_chooser = std::move(chooser); }

    int updateRuleRuns() const { return m_ruleRuns; }

    void OnExecute();
    void OnBrowse();
    void OnHelp();

protected:
    const DispatchTable* dispatchTable() const override;
    bool onInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void onOk() override { OnExecute(); }
    void onCancel() override { destroyWindow(); }

private:
    void buildControls();
    void applyUpdateRule();
    bool isChecked(int id) const;
    std::string pathText() const;
    void createClient();
    void removeClient();

    std::string m_networkDirectory;
    DirectoryChooser m_chooser;
    int m_ruleRuns = 0;
};

} // namespace quorliner
