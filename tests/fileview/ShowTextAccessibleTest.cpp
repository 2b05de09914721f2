// The file view as a screen reader reads it: the shown lines, the line at
// the caret, the selection, and what it is told when they change.

#include "ShowTextTestSupport.h"

#include "fileview/ShowTextAccessible.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>

namespace quorliner::testing {
namespace {

// What the view would tell a listening reader now.
struct Told {
    QAccessible::Event type = QAccessible::InvalidEvent;
    int caret = -1;
    int selectionStart = -1;
    int selectionEnd = -1;
    QString text;
};

std::vector<Told> toldBy(CShowText& view, QAccessible::Event only)
{
    std::vector<Told> told;
    for (const std::unique_ptr<QAccessibleEvent>& event : quorliner::detail::takeAnnouncements(view)) {
        if (event->type() != only)
            continue;
        Told entry;
        entry.type = event->type();
        if (event->type() == QAccessible::TextCaretMoved)
            entry.caret = static_cast<QAccessibleTextCursorEvent*>(event.get())->cursorPosition();
        if (event->type() == QAccessible::TextSelectionChanged) {
            auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event.get());
            entry.selectionStart = selection->selectionStart();
            entry.selectionEnd = selection->selectionEnd();
        }
        if (event->type() == QAccessible::TextUpdated)
            entry.text = static_cast<QAccessibleTextUpdateEvent*>(event.get())->textInserted();
        told.push_back(entry);
    }
    return told;
}

class ShowTextAccessibleTest : public ShowTextFixture {
protected:
    QAccessibleTextInterface& textOf()
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_view.get());
        EXPECT_NE(accessible, nullptr);
        EXPECT_NE(accessible->textInterface(), nullptr);
        return *accessible->textInterface();
    }
    QString lineAtCaret()
    {
        QAccessibleTextInterface& text = textOf();
        int start = 0;
        int end = 0;
        return text.textAtOffset(text.cursorPosition(), QAccessible::LineBoundary, &start, &end)
            .remove(QLatin1Char('\n'));
    }
};

std::string numberedLines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + (i == 42 ? " with the needle" : "") + "\n";
    return text;
}

TEST_F(ShowTextAccessibleTest, AReaderGetsTheLineWithTheHitAtTheCaret)
{
    setViewLines(10);
    FoundFile& file = addFile("long.txt", numberedLines(200), {{42, 17, 23}});
    load(file);
    m_view->setFocus();

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_view.get());
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_TRUE(accessible->state().multiLine);
    EXPECT_EQ(lineAtCaret(), "line 42 with the needle");
    EXPECT_EQ(m_view->caretColumn(), 17);
    int start = 0;
    int end = 0;
    textOf().textAtOffset(textOf().cursorPosition(), QAccessible::CharBoundary, &start, &end);
    EXPECT_EQ(textOf().text(start, start + 6), "needle") << "the caret stands on the hit";

    // The text is what the view shows: the lines from the top one, no more
    // than fit (and one cut by the lower edge).
    const QString shown = textOf().text(0, -1);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("line %1\n").arg(m_view->topLine() + 1))) << shown.toStdString();
    EXPECT_EQ(shown.count(u'\n'), m_view->visibleLines());
    EXPECT_EQ(textOf().characterCount(), shown.size());

    QTest::keyClick(m_view.get(), Qt::Key_Down);
    EXPECT_EQ(lineAtCaret(), "line 43");
}

TEST_F(ShowTextAccessibleTest, ASmallFileIsReadWholeAndAColumnPastTheEndReadsTheLinesEnd)
{
    FoundFile& file = addFile("small.txt", "Größe\nzwei\ndrei", {{1, 0, 7}});
    load(file);
    EXPECT_EQ(textOf().text(0, -1), "Größe\nzwei\ndrei") << "a last line without a break is a line too";
    EXPECT_EQ(textOf().cursorPosition(), 0);
    m_view->setFocus();
    QTest::keyClick(m_view.get(), Qt::Key_End);
    EXPECT_EQ(m_view->caretColumn(), 7) << "bytes";
    EXPECT_EQ(textOf().cursorPosition(), 5) << "characters";
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    EXPECT_EQ(lineAtCaret(), "zwei");
    EXPECT_EQ(textOf().cursorPosition(), 6 + 4) << "past the end of the line: at its end";
}

TEST_F(ShowTextAccessibleTest, TheSelectionIsReadAndAReaderIsToldOfEachChangeOnce)
{
    FoundFile& file = addFile("a.txt", "alpha beta\ngamma\n", {{1, 6, 10}});
    load(file);
    m_view->setFocus();
    toldBy(*m_view, QAccessible::TextCaretMoved);

    QTest::keyPress(m_view.get(), Qt::Key_Shift);
    for (int column = 7; column <= 10; ++column) {
        QTest::keyClick(m_view.get(), Qt::Key_Right, Qt::ShiftModifier);
        const std::vector<Told> carets = toldBy(*m_view, QAccessible::TextCaretMoved);
        ASSERT_EQ(carets.size(), 1u) << column;
        EXPECT_EQ(carets.front().caret, column);
    }
    QTest::keyRelease(m_view.get(), Qt::Key_Shift);
    ASSERT_EQ(textOf().selectionCount(), 1);
    int start = 0;
    int end = 0;
    textOf().selection(0, &start, &end);
    EXPECT_EQ(textOf().text(start, end), "beta");
    EXPECT_TRUE(toldBy(*m_view, QAccessible::TextCaretMoved).empty()) << "told once";

    m_view->OnMarkAll();
    const std::vector<Told> selections = toldBy(*m_view, QAccessible::TextSelectionChanged);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections.front().selectionStart, 0);
    EXPECT_EQ(selections.front().selectionEnd, textOf().characterCount());

    // Another file: its lines are told.
    FoundFile& other = addFile("b.txt", "other text\n");
    load(other);
    const std::vector<Told> updates = toldBy(*m_view, QAccessible::TextUpdated);
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.back().text, "other text");
}

TEST_F(ShowTextAccessibleTest, AVeryLongLineIsReadAroundTheCaretAndCutBetweenCharacters)
{
    // Three bytes a character, so that a cut at a round byte count falls
    // inside one.
    std::string euros;
    for (int i = 0; i < 70000; ++i)
        euros += "\u20ac";
    const std::string line = euros + "needle" + euros;
    FoundFile& file = addFile("long.txt", "before\n" + line + "\nafter\n", {{2, 210000, 210006}});
    load(file);
    ASSERT_EQ(m_view->caretColumn(), 210000);

    const QString read = lineAtCaret();
    EXPECT_LT(read.size(), 64 * 1024) << "a part of the line, not all 140,006 characters";
    EXPECT_TRUE(read.startsWith(QString::fromUtf8("\u20ac"))) << "no half a character at the cut";
    EXPECT_TRUE(read.endsWith(QString::fromUtf8("\u20ac")));
    const int caret = textOf().cursorPosition();
    EXPECT_EQ(textOf().text(caret, caret + 6), "needle");
}

TEST_F(ShowTextAccessibleTest, WithoutATextThereIsNothingToRead)
{
    EXPECT_EQ(textOf().characterCount(), 0);
    EXPECT_EQ(textOf().cursorPosition(), -1);
    EXPECT_EQ(textOf().selectionCount(), 0);
    EXPECT_EQ(textOf().text(0, -1), "");
}

TEST_F(ShowTextAccessibleTest, CharacterPlacesMatchWhatIsPainted)
{
    FoundFile& file = addFile("a.txt", "abc def\n", {{1, 4, 7}});
    load(file);
    const QRect d = textOf().characterRect(4);
    ASSERT_TRUE(d.isValid());
    const QPoint inD = m_view->viewport()->mapFromGlobal(d.center());
    EXPECT_EQ(inD.y() / m_view->lineHeight(), 0);
    EXPECT_NEAR(inD.x(), pointOf("abc def", 4, 0).x(), 1);
    EXPECT_EQ(textOf().offsetAtPoint(d.center()), 4);
}

} // namespace
} // namespace quorliner::testing
