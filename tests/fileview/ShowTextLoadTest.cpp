// Loading a file into the view, showing a hit and the viewport rules.

#include "ShowTextTestSupport.h"

#include "fileview/FileViewIds.h"
#include "framework/Message.h"
#include "framework/ScriptedDialogs.h"

#include <QWheelEvent>

namespace quorliner::testing {
namespace {

std::string lines(int count, const std::string& lineBreak = "\n")
{
    std::string text;
    for (int line = 1; line <= count; ++line)
        text += "line " + std::to_string(line) + lineBreak;
    return text;
}

using ShowTextLoadTest = ShowTextFixture;

TEST_F(ShowTextLoadTest, LoadsWithProgressThenShowsTheFirstHit)
{
    FoundFile& file = addFile("a.txt", lines(300), {{100, 0, 4}}, false);
    load(file);

    ASSERT_TRUE(m_view->textLoaded());
    EXPECT_EQ(m_view->textLength(), static_cast<std::int64_t>(lines(300).size()));
    ASSERT_GE(m_log.panes.size(), 2u);
    EXPECT_EQ(m_log.panes.front(), (std::pair<std::string, std::string>("Loading ...", " 0 %")));
    EXPECT_EQ(m_log.panes[1], (std::pair<std::string, std::string>("Loading ...", "   0 %")));
    EXPECT_EQ(m_log.panes.back().first, "Loading ...");
    EXPECT_EQ(m_log.commandsEnabled.back(), true);
    EXPECT_EQ(m_log.finished, 1);
    // The line index was built and the lines counted by the view itself.
    EXPECT_TRUE(file.lineCountKnown());
    EXPECT_EQ(file.lineCount(), 300);
    EXPECT_EQ(file.lineIndex().size(), 15u);
    // The caret at the hit, reported as the status panes show it.
    EXPECT_EQ(m_view->currentHit(), 1);
    EXPECT_EQ(m_view->caretLine(), 99);
    EXPECT_EQ(m_log.carets.back(), (std::pair<int, int>(0, 99)));
}

TEST_F(ShowTextLoadTest, TopLinePutsTheHitInTheMiddle)
{
    struct Case {
        int hitLine;
        int topLine;
    };
    for (const Case c : {Case{100, 89}, Case{3, 0}}) {
        FoundFile& file = addFile("t" + std::to_string(c.hitLine) + ".txt", lines(500), {{c.hitLine, 2, 4}});
        load(file);
        EXPECT_EQ(m_view->visibleLines(), 20);
        EXPECT_EQ(m_view->topLine(), c.topLine) << "hit on line " << c.hitLine;
        EXPECT_EQ(m_view->verticalScrollBar()->value(), c.topLine);
        EXPECT_EQ(m_view->caretLine(), c.hitLine - 1);
        EXPECT_EQ(m_view->caretColumn(), 2);
    }
}

TEST_F(ShowTextLoadTest, AFileThatFitsGetsNoVerticalRange)
{
    FoundFile& file = addFile("short.txt", lines(5), {{4, 0, 1}});
    load(file);
    EXPECT_EQ(m_view->topLine(), 0);
    EXPECT_EQ(m_view->visibleLines(), 0);
    EXPECT_EQ(m_view->verticalScrollBar()->maximum(), 0);
    // Nothing to scroll.
    m_view->vScroll(CShowText::LineDown);
    EXPECT_EQ(m_view->topLine(), 0);
}

TEST_F(ShowTextLoadTest, EmptyFileIsAnEmptyText)
{
    FoundFile& file = addFile("empty.txt", "");
    load(file);
    EXPECT_TRUE(m_view->textLoaded());
    EXPECT_EQ(m_view->textLength(), 0);
    EXPECT_EQ(m_log.commandsEnabled.back(), true);
    m_view->OnMarkAll();
    EXPECT_TRUE(m_view->hasSelection());
}

TEST_F(ShowTextLoadTest, AnUnreadableFileShowsTheReadErrorAndNoText)
{
    ScriptedDialogs answers;
    const ScopedDialogs scope(answers);
    FoundFile& file = addFile("gone.txt", "text\n", {{1, 0, 1}});
    std::filesystem::remove(file.fullPath());
    load(file);

    ASSERT_EQ(answers.questions().size(), 1u);
    EXPECT_EQ(answers.questions()[0].text, "Error during Reading !");
    EXPECT_FALSE(m_view->textLoaded());
    EXPECT_EQ(m_view->text(), nullptr);
    EXPECT_EQ(m_log.commandsEnabled.back(), false);
    // Still the file and its hit: only the text is missing.
    EXPECT_EQ(m_view->shownFile(), &file);
}

TEST_F(ShowTextLoadTest, ADirectoryRowClearsTheViewAndThePanes)
{
    FoundFile& file = addFile("a.txt", lines(10), {{2, 0, 1}});
    load(file);
    m_files.push_back(FoundFile::createDirectoryRow(m_dir.path()));
    m_view->loadFile(m_files.back().get());
    EXPECT_FALSE(m_view->isLoading());
    EXPECT_FALSE(m_view->textLoaded());
    EXPECT_EQ(m_log.panes.back(), (std::pair<std::string, std::string>(" ", " ")));
    EXPECT_EQ(m_log.commandsEnabled.back(), false);
    EXPECT_EQ(m_view->shownHit(), -1);
}

TEST_F(ShowTextLoadTest, AnotherFileSelectedWhileOneLoadsWins)
{
    std::string big;
    for (int line = 0; line < 200000; ++line)
        big += "first file, a longer line of text number " + std::to_string(line) + "\n";
    FoundFile& first = addFile("big.txt", big, {{150000, 0, 5}});
    FoundFile& second = addFile("small.txt", "second\nfile\n", {{2, 0, 4}});
    m_view->loadFile(&first);
    m_view->loadFile(&second);
    ASSERT_TRUE(waitUntil([this] { return !m_view->isLoading(); }));
    processEvents();
    EXPECT_EQ(m_view->shownFile(), &second);
    EXPECT_EQ(std::string(m_view->text(), static_cast<std::size_t>(m_view->textLength())), "second\nfile\n");
    EXPECT_EQ(m_view->caretLine(), 1);
    EXPECT_EQ(m_log.finished, 1);
}

TEST_F(ShowTextLoadTest, AFileTruncatedWhileShownNeverCrashesTheView)
{
    const std::string text = lines(100000);
    FoundFile& file = addFile("shrinks.txt", text, {{90000, 0, 4}});
    load(file);
    ASSERT_TRUE(m_view->textLoaded());
    ASSERT_EQ(::truncate((m_dir.path() + "/shrinks.txt").c_str(), 100), 0);
    // Painting, paging and copying read the lost part: it reads as zero
    // bytes, the lines the index knew stay.
    m_view->viewport()->repaint();
    m_view->vScroll(CShowText::PageDown);
    m_view->viewport()->repaint();
    EXPECT_EQ(m_view->lineLength(90000), m_view->textLength() - m_view->lineStart(90000));
    EXPECT_EQ(std::string(m_view->text(), 10), text.substr(0, 10));
    std::string copied;
    FileViewHooks hooks;
    hooks.clipboard = [&](const std::string& bytes, const QString&) {
        copied = bytes;
        return true;
    };
    m_view->setHooks(std::move(hooks));
    m_view->OnMarkAll();
    m_view->OnCopy();
    EXPECT_EQ(copied.substr(0, 100), text.substr(0, 100));
    EXPECT_EQ(copied.find_first_not_of('\0', 100), std::string::npos);
    EXPECT_EQ(m_view->lineCount(), 100000);
}

TEST_F(ShowTextLoadTest, LineIndexAndCommentsAreBuiltOncePerFile)
{
    FoundFile& file = addFile("c.c", "/* a\n b */ int x;\n" + lines(50), {{2, 6, 9}});
    load(file);
    ASSERT_TRUE(file.commentScanDone());
    EXPECT_EQ(file.commentRanges(), (std::vector<CommentRange>{{0, 9}}));
    // Kept: a second load neither rebuilds the index nor scans again.
    file.lineIndex().push_back(12345);
    file.commentRanges().push_back({20, 21});
    load(file);
    EXPECT_EQ(file.lineIndex().back(), 12345);
    EXPECT_EQ(file.commentRanges().size(), 2u);
}

TEST_F(ShowTextLoadTest, ShowHitMessageTakesConstAndMutableFiles)
{
    FoundFile& file = addFile("m.txt", lines(200), {{50, 1, 2}, {150, 3, 4}});
    load(file);
    const FoundFile& constant = file;
    m_view->sendMessage(Message::borrowing<const FoundFile>(WM_SHOW_HIT, &constant, 2));
    EXPECT_EQ(m_view->currentHit(), 2);
    EXPECT_EQ(m_view->caretLine(), 149);
    m_view->sendMessage(Message::borrowing<FoundFile>(WM_SHOW_HIT, &file, -1));
    EXPECT_EQ(m_view->currentHit(), -1);
    EXPECT_EQ(m_view->caretLine(), 0);
    EXPECT_EQ(m_view->topLine(), 0);
    EXPECT_EQ(m_view->showHitCount(), 2);
}

TEST_F(ShowTextLoadTest, VerticalScrollTable)
{
    FoundFile& file = addFile("v.txt", lines(100), {{1, 0, 1}});
    load(file);
    struct Step {
        CShowText::ScrollCode code;
        int position;
        int topAfter;
    };
    const Step steps[] = {
        {CShowText::LineUp, 0, 0},         // at the top: nothing
        {CShowText::LineDown, 0, 1},
        {CShowText::PageDown, 0, 20},      // visible lines - 1
        {CShowText::PageUp, 0, 1},
        {CShowText::PageUp, 0, 0},         // at most the top line
        {CShowText::ThumbTrack, 40, 40},
        {CShowText::ThumbPosition, 41, 41},
        {CShowText::Other, 0, 41},
    };
    for (const Step& step : steps) {
        m_view->vScroll(step.code, step.position);
        EXPECT_EQ(m_view->topLine(), step.topAfter) << "code " << step.code;
    }
}

TEST_F(ShowTextLoadTest, WheelAndScrollBarClicksMoveTheTopLine)
{
    FoundFile& file = addFile("w.txt", lines(100), {{1, 0, 1}});
    load(file);
    QScrollBar* bar = m_view->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(m_view->topLine(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(m_view->topLine(), 20);
    EXPECT_EQ(bar->value(), 20);
    const QPoint middle = m_view->viewport()->rect().center();
    QWheelEvent down(middle, m_view->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_view->viewport(), &down);
    processEvents();
    EXPECT_GT(m_view->topLine(), 20);
    EXPECT_EQ(bar->value(), m_view->topLine());
}

TEST_F(ShowTextLoadTest, ThumbPositionOfAVeryLongFileKeepsTheTrackedLine)
{
    FoundFile& file = addFile("long.txt", lines(100000), {{1, 0, 1}});
    load(file);
    m_view->vScroll(CShowText::ThumbTrack, 70000);
    EXPECT_EQ(m_view->topLine(), 70000);
    m_view->vScroll(CShowText::ThumbPosition, 5);
    EXPECT_EQ(m_view->topLine(), 70000);
    // The scroll bar itself reaches past 65,536 lines.
    m_view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(m_view->topLine(), m_view->verticalScrollBar()->maximum());
    EXPECT_GT(m_view->topLine(), 99000);
}

TEST_F(ShowTextLoadTest, AWideLineWidensTheHorizontalRangeAfterPainting)
{
    FoundFile& file = addFile("wide.txt", "short\n" + std::string(300, 'x') + "\nend\n", {{1, 0, 1}});
    load(file);
    m_view->grab();
    processEvents();
    EXPECT_GT(m_view->widestLine(), m_view->viewport()->width());
    EXPECT_EQ(m_view->horizontalRange(), m_view->widestLine());

    m_view->hScroll(CShowText::LineDown);
    EXPECT_EQ(m_view->horizontalOffset(), m_view->averageCharWidth());
    m_view->hScroll(CShowText::ThumbTrack, 50);
    EXPECT_EQ(m_view->horizontalOffset(), 50);
    m_view->hScroll(CShowText::PageUp);
    EXPECT_EQ(m_view->horizontalOffset(), 0);
    // A new hit starts the measure again.
    m_view->showHit(&file, 1);
    EXPECT_EQ(m_view->horizontalRange(), 0);
    EXPECT_EQ(m_view->horizontalOffset(), 0);
}

} // namespace
} // namespace quorliner::testing
