#pragma once

// A host for real results windows (and the dialogs they open) without the
// search dialog: it keeps their registry, gives the histories a test sets,
// records the searches asked of it and opens a results window for each,
// stands minimized or not as the test says, and records the options sheets
// asked for (opening them through `optionsOpener` when a test sets one).

#include "config/QvConfig.h"
#include "results/ResultDialog.h"
#include "results/ResultHost.h"
#include "results/ResultRegistry.h"
#include "search/SearchRequest.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorliner::testing {

class FakeResultHost final : public ResultHost {
public:
    struct PathSearch {
        std::string pattern;
        std::string text;
        std::string path;
    };
    struct OptionsRequest {
        QWidget* parent;
        int startPage;
        int role;
    };

    explicit FakeResultHost(CQvConfig& config) : m_config(config)
    {
        m_window.setWindowTitle(QStringLiteral("host"));
        // Results windows keep clear of their host: a small one in the
        // bottom right corner leaves them the screen.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        m_window.setGeometry(area.right() - 120, area.bottom() - 40, 100, 20);
        m_window.show();
    }
    ~FakeResultHost() override { m_registry.closeAll(); }

    CQvConfig& config() const override { return m_config; }
    ResultRegistry& registry() override { return m_registry; }
    QWidget* hostWindow() override { return &m_window; }

    std::vector<std::string> historyEntries(History history) const override
    {
        return history == History::Patterns ? patterns : paths;
    }

    void startPathSearch(const std::string& pattern, const std::string& text, const std::string& path) override
    {
        searches.push_back({pattern, text, path});
        openSearch(pattern, text, path);
    }

    bool showStatusInCaption(const QString& text) override
    {
        if (!minimized)
            return false;
        caption = text;
        return true;
    }

    void applySettings() override
    {
        ++settingsApplied;
        m_registry.applySettings();
    }

    void openOptions(QWidget* parent, int startPage, int role) override
    {
        optionsRequests.push_back({parent, startPage, role});
        if (optionsOpener)
            optionsOpener(parent, startPage, role);
    }

    // Opens a results window for a search over `path` with subdirectories,
    // as Start Search does; null when the request is refused or nine
    // windows are open.
    CResultDialog* openSearch(const std::string& pattern, const std::string& text, const std::string& path)
    {
        return openRequest(
            std::make_unique<SearchRequest>(pattern, text, path, true, false, m_config.searchASCII() != 0));
    }

    // The same for a request made by the caller.
    CResultDialog* openRequest(std::unique_ptr<SearchRequest> request)
    {
        if (m_registry.isFull() || request->prepare() == 0)
            return nullptr;
        auto* window = new CResultDialog(*this, std::move(request));
        m_registry.openWindow(*window);
        return window;
    }

    // The newest window.
    CResultDialog* newestWindow() const
    {
        return dynamic_cast<CResultDialog*>(m_registry.windowAt(m_registry.count())->resultWidget());
    }

    QWidget& window() { return m_window; }

    std::vector<std::string> patterns;
    std::vector<std::string> paths;
    std::vector<PathSearch> searches;
    bool minimized = false;
    QString caption;
    int settingsApplied = 0;
    std::vector<OptionsRequest> optionsRequests;
    std::function<void(QWidget* parent, int startPage, int role)> optionsOpener;

private:
    CQvConfig& m_config;
    ResultRegistry m_registry;
    QWidget m_window;
};

} // namespace quorliner::testing
