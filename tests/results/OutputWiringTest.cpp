// Save and Print of a finished results window: the output dialog opens with
// the right output, and the report holds the rows in the order the list
// shows them.

#include "ResultTestSupport.h"

#include "output/DlgPrint.h"
#include "output/PdfText.h"
#include "results/ListFiles.h"
#include "support/ModalWatch.h"

#include <QRadioButton>

namespace quorliner::testing {
namespace {

class OutputWiringTest : public ResultWindowFixture {
protected:
    // Three files whose sizes run against their names, so sorting by size
    // reverses the order found.
    CResultDialog* sortedBySize(const TempDir& tree)
    {
        tree.write("a.txt", "needle one\n" + std::string(300, 'x') + "\n");
        tree.write("b.txt", "needle two\n" + std::string(200, 'x') + "\n");
        tree.write("c.txt", "needle three\nneedle four\n");
        CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
        if (window != nullptr)
            window->fileList().SortBy(kSortBySize);
        return window;
    }
};

TEST_F(OutputWiringTest, SaveAndPrintOpenTheOutputDialogWithTheirOutput)
{
    TempDir tree;
    tree.write("a.txt", "needle\n");
    CResultDialog* window = searchToEnd("*.txt", "needle", tree.path());
    ASSERT_NE(window, nullptr);
    std::vector<bool> printerChosen;
    for (int button : {kSaveButton, kPrintButton}) {
        auto watch = whenModal<CDlgPrint>([&](CDlgPrint& dialog) {
            printerChosen.push_back(dialog.control<QRadioButton>(CDlgPrint::kPrinterRadio)->isChecked());
            dialog.executeCommand(kIdCancel);
        });
        window->button(button)->click();
    }
    EXPECT_EQ(printerChosen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(m_answers.questions().empty()) << "Cancel writes and prints nothing";
}

TEST_F(OutputWiringTest, TheReportFileHoldsTheRowsInTheSortedOrder)
{
    TempDir tree;
    CResultDialog* window = sortedBySize(tree);
    ASSERT_NE(window, nullptr);
    const std::string report = tree.file("out.fnd");
    auto watch = whenModal<CDlgPrint>([&](CDlgPrint& dialog) {
        m_answers.queue(ScriptedDialogs::Answer::choosing(report));
        dialog.executeCommand(CDlgPrint::kChangeFile);
        dialog.control<QAbstractButton>(CDlgPrint::kIncludePathCheck)->click();
        dialog.control<QAbstractButton>(CDlgPrint::kWithHeaderCheck)->click();
        dialog.control<QAbstractButton>(CDlgPrint::kFileNamesOnly)->click();
        dialog.executeCommand(kIdOk);
    });
    window->button(kSaveButton)->click();

    std::string directory = tree.path();
    if (directory.back() != '/')
        directory += '/';
    const auto name = [](const std::string& file, const std::string& hits, const std::string& size) {
        std::string line = file + std::string(30 - file.size(), ' ');
        line += hits + std::string(6 - hits.size(), ' ');
        line += size + std::string(8 - size.size(), ' ');
        return line;
    };
    const std::string text = readFile(report);
    const std::vector<std::string> expectedStarts{directory, name("c.txt", "2", "25"), name("b.txt", "1", "212"),
                                                  name("a.txt", "1", "312")};
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), expectedStarts.size()) << text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, expectedStarts[i].size()), expectedStarts[i]) << i;
}

TEST_F(OutputWiringTest, ThePrintedReportFollowsTheSortedOrder)
{
    TempDir tree;
    CResultDialog* window = sortedBySize(tree);
    ASSERT_NE(window, nullptr);
    const std::string pdf = tree.file("printed.pdf");
    auto watch = whenModal<CDlgPrint>([&](CDlgPrint& dialog) {
        m_answers.queue(ScriptedDialogs::Answer::printingTo(pdf));
        dialog.executeCommand(CDlgPrint::kChangePrinter);
        dialog.control<QAbstractButton>(CDlgPrint::kIncludePathCheck)->click();
        dialog.executeCommand(kIdOk);
    });
    window->button(kPrintButton)->click();
    EXPECT_TRUE(m_answers.pendingAnswers() == 0);

#if defined(__SANITIZE_THREAD__)
    // Poppler runs in a child process, which ThreadSanitizer does not start
    // once threads have run; the text is read back in the other trees.
    EXPECT_EQ(readFile(pdf).substr(0, 5), "%PDF-");
    GTEST_SKIP() << "the PDF is read back only without ThreadSanitizer";
#endif
    const std::vector<PdfPage> pages = readPdfPages(pdf, 72);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> firstWords;
    for (const PdfLine& line : pages[0].lines)
        firstWords.push_back(line.words.front().text);
    // Header (3 lines), the directory, then each file with its hits.
    ASSERT_EQ(firstWords.size(), 3u + 1 + 3 + 2 + 1 + 1) << ::testing::PrintToString(firstWords);
    EXPECT_EQ(firstWords[0], "Quorliner");
    EXPECT_EQ(firstWords[4], "c.txt");
    EXPECT_EQ(pages[0].lines[5].text(), "1 1 needle three");
    EXPECT_EQ(pages[0].lines[6].text(), "2 1 needle four");
    EXPECT_EQ(firstWords[7], "b.txt");
    EXPECT_EQ(firstWords[9], "a.txt");
}

} // namespace
} // namespace quorliner::testing
