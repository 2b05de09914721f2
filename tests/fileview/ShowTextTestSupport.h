#pragma once

// Fixtures of the file view tests: files in a fresh temporary directory,
// a configuration with the rule sets of the data folder, a view of a
// chosen number of lines, and driving the event loop until a condition
// holds.

#include "config/ConfigReporter.h"
#include "config/QvConfig.h"
#include "fileview/ShowText.h"
#include "framework/Fonts.h"
#include "framework/SystemColors.h"
#include "language/LanguageTable.h"
#include "search/FoundFile.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace quorliner::testing {

class QuietReporter final : public ConfigReporter {
public:
    void reportMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

inline void processEvents()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// What the view told the window around it.
struct HookLog {
    std::vector<std::pair<std::string, std::string>> panes;
    std::vector<std::pair<int, int>> carets;
    std::vector<bool> commandsEnabled;
    int finished = 0;
    std::vector<std::string> patterns;
    std::vector<std::string> paths;
    struct Search {
        std::string pattern, text, path;
    };
    std::vector<Search> searches;
    std::vector<int> colorRoles;
};

class ShowTextFixture : public ::testing::Test {
protected:
    void SetUp() override { makeView(LanguageEnglish); }

    void makeView(int language)
    {
        m_view.reset();
        InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, language);
        if (!m_config)
            m_config = std::make_unique<CQvConfig>(systemColors(), std::string(QUORLINER_DATA_DIR) + "/", m_reporter);
        m_config->setLanguage(language);
        m_view = std::make_unique<CShowText>(*m_config);
        FileViewHooks hooks;
        hooks.statusPanes = [this](const std::string& a, const std::string& b) {
            m_log.panes.emplace_back(a, b);
            if (m_onPanes)
                m_onPanes();
        };
        hooks.caretPosition = [this](int column, int line) { m_log.carets.emplace_back(column, line); };
        hooks.textCommandsEnabled = [this](bool enabled) { m_log.commandsEnabled.push_back(enabled); };
        hooks.loadFinished = [this](FoundFile&, bool) { ++m_log.finished; };
        hooks.patternEntries = [this] { return m_log.patterns; };
        hooks.pathEntries = [this] { return m_log.paths; };
        hooks.startSearch = [this](const std::string& pattern, const std::string& text, const std::string& path) {
            m_log.searches.push_back({pattern, text, path});
        };
        hooks.changeColor = [this](int role) { m_log.colorRoles.push_back(role); };
        m_view->setHooks(std::move(hooks));
        m_view->show();
        setViewLines(20);
    }

    void TearDown() override
    {
        m_view.reset();
        m_files.clear();
        m_config.reset();
        InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish);
    }

    // Resizes the view so that its client area holds exactly `lines` lines.
    void setViewLines(int lines, int width = 400)
    {
        const int wanted = lines * m_view->lineHeight();
        m_view->resize(width, wanted + 60);
        processEvents();
        m_view->resize(width, m_view->height() + wanted - m_view->viewport()->height());
        processEvents();
        ASSERT_EQ(m_view->viewport()->height(), wanted);
    }

    // A found file of this text, with hits given as (line, start, end)
    // columns of the raw line (1-based lines, as the search gives them).
    struct HitAt {
        int line;
        int start;
        int end;
    };
    FoundFile& addFile(const std::string& name, const std::string& bytes, const std::vector<HitAt>& hits = {},
                       bool countLines = true)
    {
        m_dir.write(name, bytes);
        m_files.push_back(FoundFile::createFileRow(m_dir.path(), name));
        FoundFile& file = *m_files.back();
        file.setSize(static_cast<std::int64_t>(bytes.size()));
        file.setHighlightSet(m_config->FindHighlightSet(name));
        std::vector<std::int64_t> starts{0};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n')
                starts.push_back(static_cast<std::int64_t>(i) + 1);
        }
        for (const HitAt& hit : hits) {
            const std::int64_t start = starts[static_cast<std::size_t>(hit.line - 1)];
            const std::size_t end = bytes.find_first_of("\r\n", static_cast<std::size_t>(start));
            file.addHit(start + hit.start, hit.start, hit.end,
                        bytes.substr(static_cast<std::size_t>(start), end - static_cast<std::size_t>(start)), hit.line);
        }
        if (countLines)
            file.setLineCount(static_cast<std::int64_t>(std::count(bytes.begin(), bytes.end(), '\n')));
        return file;
    }

    // Loads the file and waits for its text and the posted resize.
    void load(FoundFile& file)
    {
        m_view->loadFile(&file);
        ASSERT_TRUE(waitUntil([this] { return !m_view->isLoading(); }));
        processEvents();
    }

    // The pixel of the middle of column `column` of a visible line.
    QPoint pointOf(const std::string& lineText, int column, int line) const
    {
        const QFontMetricsF metrics(makeFont(m_config->fileViewFont()));
        const qreal left = metrics.horizontalAdvance(QString::fromUtf8(lineText.substr(0, column).c_str()));
        const qreal right = metrics.horizontalAdvance(QString::fromUtf8(lineText.substr(0, column + 1).c_str()));
        return QPoint(static_cast<int>((left + right) / 2) - m_view->horizontalOffset(),
                      (line - m_view->topLine()) * m_view->lineHeight() + m_view->lineHeight() / 2);
    }

    QuietReporter m_reporter;
    TempDir m_dir;
    std::unique_ptr<CQvConfig> m_config;
    std::vector<std::unique_ptr<FoundFile>> m_files;
    HookLog m_log;
    // Called whenever the view sets the status panes (each load step).
    std::function<void()> m_onPanes;
    std::unique_ptr<CShowText> m_view;
};

} // namespace quorliner::testing
