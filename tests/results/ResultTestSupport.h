#pragma once

// Fixtures of the results window tests: a fixture tree in a fresh
// temporary directory, the search dialog with the real results windows,
// and driving the event loop until a condition holds.

#include "app/QvDialog.h"
#include "app/ResultWindow.h"
#include "common/IconButton.h"
#include "config/ConfigReporter.h"
#include "config/QvConfig.h"
#include "framework/ScriptedDialogs.h"
#include "framework/SystemColors.h"
#include "language/LanguageTable.h"
#include "results/ResultDialog.h"
#include "results/ResultIds.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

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

// The search dialog with real results windows, in the language chosen.
class ResultWindowFixture : public ::testing::Test {
protected:
    void SetUp() override { makeDialog(LanguageEnglish); }

    void TearDown() override
    {
        if (m_dialog)
            m_dialog->OnClose();
        m_dialog.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_config.reset();
    }

    void makeDialog(int language)
    {
        if (m_dialog) {
            m_dialog->OnClose();
            m_dialog.reset();
        }
        InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, language);
        m_config = std::make_unique<CQvConfig>(systemColors(), std::string(QUORLINER_DATA_DIR) + "/", m_reporter);
        m_config->setLanguage(language);
        m_dialog = std::make_unique<CQvDialog>(*m_config);
        m_dialog->setResultWindowFactory(CResultDialog::factory());
        m_dialog->createWindow();
        m_dialog->show();
    }

    // Starts a search as the Start Search button does; null when no
    // window opened.
    CResultDialog* startSearch(const std::string& pattern, const std::string& text, const std::string& path)
    {
        ResultRegistry& registry = m_dialog->registry();
        const int before = registry.count();
        m_dialog->setSearchBoxes(pattern, text, path);
        m_dialog->OnStartSearch();
        if (registry.count() == before)
            return nullptr;
        return dynamic_cast<CResultDialog*>(registry.windowAt(registry.count())->resultWidget());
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
    CQvDialog& dialog() { return *m_dialog; }
    ResultRegistry& registry() { return m_dialog->registry(); }

    ScriptedDialogs m_answers;
    ScopedDialogs m_scope{m_answers};
    SilentReporter m_reporter;
    std::unique_ptr<CQvConfig> m_config;
    std::unique_ptr<CQvDialog> m_dialog;
};

} // namespace quorliner::testing
