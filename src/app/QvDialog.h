#pragma once

// The program's main window: a small modeless dialog where the user enters
// file-name patterns, a search text and the directories (or the whole
// computer) and starts searches. Every started search opens a results
// window of its own; up to nine are open at once, kept in the registry.

#include "framework/LanguageDialogs.h"
#include "platform/Drives.h"
#include "results/ResultHost.h"
#include "results/ResultRegistry.h"
#include "results/ResultWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;

namespace quorliner {

class CQvConfig;
class SearchRequest;

class CQvDialog final : public CDlgLanguage, public ResultHost {
public:
    static constexpr int kTemplateNumber = 115;

    // Control and command numbers of template 115.
    static constexpr int kPatternLabel = 211;
    static constexpr int kSearchTextLabel = 212;
    static constexpr int kPatternBox = 105;
    static constexpr int kSearchTextBox = 106;
    static constexpr int kPathBox = 107;
    static constexpr int kBrowseButton = 109;
    static constexpr int kSubdirectoriesBox = 110;
    static constexpr int kWholeComputerRadio = 111;
    static constexpr int kSearchPathRadio = 113;
    static constexpr int kStartSearchButton = 116;
    static constexpr int kOptionsButton = 122;
    static constexpr int kHelpButton = 151;
    static constexpr int kCaseSensitiveBox = 253;
    static constexpr int kNextWindowCommand = 1279;  // Ctrl+Tab
    // Keys the application handles: F1 (help for the focused control) and
    // Shift+F1.
    static constexpr int kFocusHelpCommand = 57670;
    static constexpr int kContextHelpModeCommand = 57669;

    // The drives of the directory picker; by default the roots of the whole
    // computer.
    using DriveRootSource = std::function<std::vector<platform::DriveRoot>()>;

    explicit CQvDialog(CQvConfig& config, QWidget* parent = nullptr);
    ~CQvDialog() override;

    static const DialogTemplate& dialogTemplate115();

    void setResultWindowFactory(ResultWindowFactory factory) { m_resultFactory = std::move(factory); }
    void setDriveRootSource(DriveRootSource source) { m_driveRoots = std::move(source); }

    // ResultHost.
    CQvConfig& config() const override { return m_config; }
    ResultRegistry& registry() override { return m_registry; }
    QWidget* hostWindow() override { return this; }
    // The entries of the pattern box (105) or the path box (107).
    std::vector<std::string> historyEntries(History history) const override;
    // Switches to searching a path, puts the texts into boxes 105, 106 and
    // 107 and starts the search as the Start Search button does.
    void startPathSearch(const std::string& pattern, const std::string& text, const std::string& path) override;
    // Activating the dialog restores the caption it had at initialisation.
    bool showStatusInCaption(const QString& text) override;
    void applySettings() override { m_registry.applySettings(); }
    void openOptions(QWidget* parent, int startPage, int role) override;

    const ResultRegistry& registry() const { return m_registry; }

    // Start Search (button 116).
    void OnStartSearch();
    void setSearchBoxes(const std::string& pattern, const std::string& searchText, const std::string& path);

    // Close (button 2, Alt+B, Escape, the close box): stores the dialog's
    // state in the configuration, closes every results window and destroys
    // the dialog.
    void OnClose();
    // Puts the dialog's state (position, histories, check boxes) into the
    // configuration, as a close does, and leaves the dialog open.
    void storeSettings();

    // History insertion of Start search for one box: the text moves to (or
    // is added at) the top; beyond `saveCount` entries (at least one) the
    // last one goes.
    static void insertHistory(QComboBox& box, const QString& text, int saveCount);

protected:
    const DispatchTable* dispatchTable() const override;
    bool onInitDialog() override;
    // A modeless main window is never ended like a modal dialog.
    void onOk() override {}
    void onCancel() override { OnClose(); }
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Esc ends the program only while no results window is open: a stray
    // key must not throw away searches. Close and the close box still do.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnSearchPath();
    void OnWholeComputer();
    void OnBrowse();
    void OnOptions();
    void OnHelp();
    void OnNextWindow();

    void fitLabelColumn();
    void placeWindow();
    void placeTopRight();
    // Moves the dialog, whole, into the screen it lies most on.
    void keepOnScreen();
    void fillHistories();
    void storeHistories();
    void enablePathControls(bool enable);
    void restoreSavedCaption();
    // The text of a box, cut as the request's buffers are.
    std::string boxText(int id) const;
    QComboBox* box(int id) const;
    bool isChecked(int id) const;

    CQvConfig& m_config;
    ResultRegistry m_registry;
    QString m_savedCaption;
    ResultWindowFactory m_resultFactory;
    DriveRootSource m_driveRoots;
    std::string m_pictureDirectory;
    bool m_closing = false;
    // Placed by the first-start rule, to be corrected for the frame once
    // the window is shown.
    bool m_defaultPlacement = false;
    // A stored position is checked again once the frame is known.
    bool m_keepOnScreenAtShow = false;
};

} // namespace quorliner
