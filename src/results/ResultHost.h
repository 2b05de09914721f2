#pragma once

// What a results window needs of the window that opens it: the
// configuration, the registry of the open results windows, the remembered
// entries its file view offers under "Search in ...", a new search over a
// path, the caption the status goes to while the host is minimized, and
// the options sheet.
// The search dialog implements it; tests give the windows a fake one.

#include <string>
#include <vector>

class QString;
class QWidget;

namespace quorliner {

class CQvConfig;
class ResultRegistry;

class ResultHost {
public:
    // The remembered entries of the host's boxes, newest first.
    enum class History { Patterns, Paths };

    virtual ~ResultHost() = default;

    virtual CQvConfig& config() const = 0;
    // The open results windows. A results window unregisters itself when it
    // is destroyed and then refreshes the others' window buttons.
    virtual ResultRegistry& registry() = 0;
    // The host's own window: the results windows' parent, and where Ctrl+Tab
    // goes from the last results window.
    virtual QWidget* hostWindow() = 0;

    virtual std::vector<std::string> historyEntries(History history) const = 0;
    // Starts a search for `text` in the files matching `pattern` under
    // `path` (never over the whole computer), as Start Search does: the
    // texts join the host's histories and a new results window opens.
    virtual void startPathSearch(const std::string& pattern, const std::string& text, const std::string& path) = 0;

    // While the host is minimized a results window's status shows in the
    // host's caption: true when `text` went there, false when the host is
    // not minimized.
    virtual bool showStatusInCaption(const QString& text) = 0;

    // Every open results window takes over changed settings.
    virtual void applySettings() = 0;

    // Opens the options sheet over `parent` at `startPage` (0 General, 1
    // Colors, 2 Fonts) with `role` (1 … 14) selected on the Colors page, 0
    // for none; nothing happens while a sheet is open. The open results
    // windows take over the settings after OK and after Apply.
    virtual void openOptions(QWidget* parent, int startPage, int role) = 0;
};

} // namespace quorliner
