#pragma once

// A stand-in for the results window, for the tests of the search dialog and
// the application.

#include "results/ResultHost.h"
#include "results/ResultRegistry.h"
#include "results/ResultWindow.h"
#include "search/SearchRequest.h"
#include "settings/SettingsTestSupport.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorliner::testing {

// Stands in for the results window: it keeps the request, logs what the
// search dialog asks of it and leaves the registry when it is destroyed.
class FakeResultWindow final : public QWidget, public ResultWindow {
public:
    FakeResultWindow(ResultHost& host, std::unique_ptr<SearchRequest> request, std::vector<std::string>& log)
        : QWidget(host.hostWindow(), Qt::Window), m_host(host), m_request(std::move(request)), m_log(log)
    {
    }
    ~FakeResultWindow() override
    {
        m_log.push_back("destroyed " + m_request->searchText());
        m_host.registry().unregisterWindow(this);
        m_host.registry().refreshWindowButtons(true);
    }

    QWidget* resultWidget() override { return this; }
    const SearchRequest& request() const override { return *m_request; }
    void createResultWindow() override
    {
        m_log.push_back("created " + m_request->searchText());
        show();
    }
    void stopSearch() override { m_log.push_back("stopped " + m_request->searchText()); }
    void closeResultWindow() override { delete this; }
    void UpdateWindowButtons(bool withTips) override { withTips ? ++buttonUpdatesWithTips : ++buttonUpdates; }
    void ApplySettings() override { ++settingsApplied; }

    int buttonUpdates = 0;
    int buttonUpdatesWithTips = 0;
    int settingsApplied = 0;

private:
    ResultHost& m_host;
    std::unique_ptr<SearchRequest> m_request;
    std::vector<std::string>& m_log;
};

} // namespace quorliner::testing
