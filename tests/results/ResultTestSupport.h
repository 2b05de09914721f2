#pragma once

// Fixtures of the results window tests: the configuration, real results
// windows on a fake host, and driving the event loop until a condition
// holds.

#include "FakeResultHost.h"

#include "config/ConfigReporter.h"
#include "config/QvConfig.h"
#include "framework/ScriptedDialogs.h"
#include "framework/SystemColors.h"
#include "language/LanguageTable.h"
#include "results/ResultDialog.h"
#include "results/ResultIds.h"
#include "results/ResultRegistry.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"
#include "widgets/IconButton.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace quorliner::testing {

class SilentReporter final : public ConfigReporter {
public:
    void reportMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// The configuration alone, in English, for a list on its own.
class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
        m_config = std::make_unique<CQvConfig>(systemColors(), std::string(QUORLINER_DATA_DIR) + "/", m_reporter);
    }

    SilentReporter m_reporter;
    std::unique_ptr<CQvConfig> m_config;
};

// Real results windows on a fake host, in the language chosen.
class ResultWindowFixture : public ::testing::Test {
protected:
    void SetUp() override { makeHost(LanguageEnglish); }

    void TearDown() override
    {
        m_host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_config.reset();
    }

    void makeHost(int language)
    {
        m_host.reset();
        InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, language);
        m_config = std::make_unique<CQvConfig>(systemColors(), std::string(QUORLINER_DATA_DIR) + "/", m_reporter);
        m_config->setLanguage(language);
        m_host = std::make_unique<FakeResultHost>(*m_config);
    }

    // Opens a window for a search over `path`; null when none opened.
    CResultDialog* startSearch(const std::string& pattern, const std::string& text, const std::string& path)
    {
        return m_host->openSearch(pattern, text, path);
    }

    static bool finished(const CResultDialog* window)
    {
        return window->button(kSaveButton)->isEnabled() && !window->searchRunning();
    }

    // Starts a search and waits for its end.
    CResultDialog* searchToEnd(const std::string& pattern, const std::string& text, const std::string& path)
    {
        CResultDialog* window = startSearch(pattern, text, path);
        if (window != nullptr) {
            EXPECT_TRUE(waitUntil([window] { return finished(window); }));
            window->flushNotifications();
        }
        return window;
    }

    CQvConfig& config() { return *m_config; }
    FakeResultHost& host() { return *m_host; }
    ResultRegistry& registry() { return m_host->registry(); }

    ScriptedDialogs m_answers;
    ScopedDialogs m_scope{m_answers};
    SilentReporter m_reporter;
    std::unique_ptr<CQvConfig> m_config;
    std::unique_ptr<FakeResultHost> m_host;
};

} // namespace quorliner::testing
