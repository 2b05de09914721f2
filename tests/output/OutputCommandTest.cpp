// The file report as Save runs it: what a failure tells the user and leaves
// behind, and the progress window that lets a long report be cancelled.

#include "output/OutputCommand.h"

#include "framework/ScriptedDialogs.h"
#include "language/LanguageTable.h"
#include "output/ReportFixture.h"
#include "output/ReportProgressWindow.h"
#include "search/FoundFile.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace quorliner::testing {
namespace {

const ReportHeader kHeader{"/data/src", "*.c", "main"};

class NoProgress final : public ReportProgress {
public:
    bool advance(std::size_t, std::size_t) override { return true; }
};

class OutputCommandTest : public ::testing::Test {
protected:
    void SetUp() override { InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish); }
    void TearDown() override { InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, LanguageEnglish); }

    ReportOptions toFile(const std::string& name) const
    {
        ReportOptions options;
        options.fileName = name;
        return options;
    }

    ScriptedDialogs m_scripted;
    ScopedDialogs m_installed{m_scripted};
    TempDir m_dir;
};

TEST_F(OutputCommandTest, AFailedReportSaysWhyAndKeepsThePreviousFile)
{
    const SampleRows sample = sampleRows();
    const std::string missing = m_dir.file("gone/out.fnd");
    const std::string full = m_dir.file("full.fnd");
    writeFile(full, "the previous report\r\n");
    const std::string directory = m_dir.file("adir");
    std::filesystem::create_directory(directory);

    struct Case {
        std::string file;
        std::string message;
        int language = LanguageEnglish;
    };
    const Case cases[] = {
        {missing, "The file " + missing + " could not be written !\nThe path does not exist."},
        {missing, "Die Datei " + missing + " konnte nicht geschrieben werden !\nDer Pfad existiert nicht.", LanguageGerman},
        {full, "The file " + full + " could not be written !\nThe disk is full."},
        {directory, "The file " + directory + " could not be written !\nAccess denied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        InitLanguage(1, kMainLanguageRowCount, kMainLanguageTable, c.language);
        m_scripted.clear();
        NoProgress progress;
        ReportOutcome outcome;
        if (c.file == full) {
            FileSizeLimit limit(64);  // far less than the report
            outcome = saveReport(nullptr, kHeader, sample.rows, toFile(c.file), progress);
        } else {
            outcome = saveReport(nullptr, kHeader, sample.rows, toFile(c.file), progress);
        }
        EXPECT_EQ(outcome, ReportOutcome::Failed);
        ASSERT_EQ(m_scripted.questions().size(), 1u);
        EXPECT_EQ(m_scripted.questions()[0].text, c.message);
        EXPECT_EQ(m_scripted.questions()[0].buttons, MessageButtons::Ok);
    }
    EXPECT_EQ(readFile(full), "the previous report\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    EXPECT_EQ(namesIn(m_dir.path()), (std::vector<std::string>{"adir", "full.fnd"}));
}

TEST_F(OutputCommandTest, TheProgressWindowCancelsALongReportAndNothingIsReplaced)
{
    SampleRows sample;
    for (int directory = 0; directory < 400; ++directory) {
        const std::string path = "/data/" + std::to_string(directory) + "/";
        sample.add(FoundFile::createDirectoryRow(path));
        for (int file = 0; file < 10; ++file) {
            FoundFile& row = sample.add(FoundFile::createFileRow(path, "f" + std::to_string(file) + ".c"));
            for (int hit = 1; hit <= 5; ++hit)
                row.addHit(hit * 10, 0, 4, "main and more", hit);
        }
    }
    const std::string target = m_dir.file("out.fnd");
    writeFile(target, "the previous report\r\n");

    QWidget parent;
    parent.show();
    bool seen = false;
    QTimer clicker;
    clicker.setInterval(0);
    ReportProgressWindow progress(&parent, QStringLiteral("Writing search hits ..."), std::chrono::milliseconds(0),
                                  std::chrono::milliseconds(0));
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        QDialog* window = progress.window();
        if (window == nullptr || !window->isVisible())
            return;
        seen = true;
        EXPECT_EQ(QApplication::activeModalWidget(), window) << "the other windows are blocked meanwhile";
        progress.cancelButton()->click();
    });
    clicker.start();
    EXPECT_EQ(saveReport(&parent, kHeader, sample.rows, toFile(target), progress), ReportOutcome::Cancelled);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(progress.cancelled());
    EXPECT_TRUE(m_scripted.questions().empty()) << "a cancel is no failure";
    EXPECT_EQ(readFile(target), "the previous report\r\n");
    EXPECT_EQ(namesIn(m_dir.path()), std::vector<std::string>{"out.fnd"});
    EXPECT_EQ(progress.cancelButton()->text(), "Cancel");
}

} // namespace
} // namespace quorliner::testing
