// The results window's layout: pane rectangles, splitter dragging with its
// clamps and snapping, the maximized file view and the status panes.

#include "ResultTestSupport.h"

#include "results/ListFiles.h"
#include "results/ListText.h"
#include "fileview/ShowText.h"
#include "results/StatusPanes.h"

#include <QMouseEvent>
#include <QTest>
#include <QWindow>

namespace quorliner::testing {
namespace {

class LayoutTest : public ResultWindowFixture {
protected:
    // Fits the offscreen screen.
    static constexpr int W = 600;
    static constexpr int H = 450;

    void SetUp() override
    {
        ResultWindowFixture::SetUp();
        config().setResultWindowRect({10, 10, 10 + W, 10 + H});
        config().setVerticalSplitter(300);
        config().setHorizontalSplitter(250);
        m_tree.write("a.txt", "needle\n");
        m_window = searchToEnd("*.txt", "needle", m_tree.path());
        ASSERT_NE(m_window, nullptr);
        ASSERT_EQ(m_window->size(), QSize(W, H));
    }

    void mouse(QEvent::Type type, QPoint point, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, m_window->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &event);
    }

    void drag(QPoint from, QPoint to)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    TempDir m_tree;
    CResultDialog* m_window = nullptr;
};

TEST_F(LayoutTest, PanesFollowTheSplittersAndTheTextHeight)
{
    const int c = m_window->textHeight();
    EXPECT_EQ(m_window->fileList().geometry(), QRect(QPoint(5, 29), QPoint(300 - 3 - 1, H - c - 10 - 1)));
    EXPECT_EQ(m_window->hitList().geometry(), QRect(QPoint(303, 29), QPoint(W - 5 - 1, 250 - 3 - 1)));
    EXPECT_EQ(m_window->fileView().geometry(), QRect(QPoint(303, 253), QPoint(W - 6, H - c - 10 - 1)));
    EXPECT_EQ(m_window->statusBar().geometry(), QRect(QPoint(3, H - 5 - c), QPoint(W - 2, H - 2)));
    EXPECT_EQ(m_window->statusBar().paneWidth(0), W - 220);
    EXPECT_EQ(m_window->minimumSize(), QSize(300, 200));
    EXPECT_EQ(m_window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "the window may grow";
}

TEST_F(LayoutTest, StatusPaneZeroTakesTheRestOrAQuarter)
{
    const struct {
        int width;
        int pane;
    } cases[] = {{400, 180}, {200, 50}, {293, 73}, {1000, 780}};
    for (const auto& c : cases) {
        m_window->LayoutPanes(CResultDialog::SizeType::Restored, c.width, 400);
        EXPECT_EQ(m_window->statusBar().paneWidth(0), c.pane) << "client width " << c.width;
    }
}

TEST_F(LayoutTest, VerticalDragsAreClampedToTheClientArea)
{
    const struct {
        int releaseX;
        int splitter;
    } cases[] = {{450, 450}, {2000, W - 5}, {-50, 4}, {4, 4}, {W - 5, W - 5}};
    for (const auto& c : cases) {
        drag({m_window->verticalSplitter(), 400}, {c.releaseX, 400});
        EXPECT_EQ(m_window->verticalSplitter(), c.splitter) << "released at x " << c.releaseX;
        EXPECT_FALSE(m_window->dragging());
        EXPECT_EQ(m_window->hitList().x(), c.splitter + 3);
    }
}

TEST_F(LayoutTest, HorizontalDragsSnapWithinATextHeightOfTheEdges)
{
    const int c = m_window->textHeight();
    const struct {
        int releaseY;
        int splitter;
    } cases[] = {
        {300, 300},           {c + 4, c + 4},      {c + 3, 4},      {-10, 4},
        {H - 5 - c, H - 5 - c}, {H - 4 - c, H - 5}, {900, H - 5},
    };
    for (const auto& k : cases) {
        drag({100 + m_window->verticalSplitter(), m_window->horizontalSplitter()}, {400, k.releaseY});
        EXPECT_EQ(m_window->horizontalSplitter(), k.splitter) << "released at y " << k.releaseY;
    }
    drag({400, m_window->horizontalSplitter()}, {400, 2});
    EXPECT_EQ(m_window->hitList().height(), 0) << "a collapsed hit list is hidden";
    drag({400, m_window->horizontalSplitter()}, {400, H - 1});
    EXPECT_LE(m_window->fileView().height(), 0 + 1) << "a collapsed file view is hidden";
}

TEST_F(LayoutTest, DraggingShowsInvertedBarsAndLaysOutOnlyAtTheEnd)
{
    const int c = m_window->textHeight();
    const QRect listBefore = m_window->fileList().geometry();
    mouse(QEvent::MouseButtonPress, {300, 250}, Qt::LeftButton);
    ASSERT_TRUE(m_window->dragging());
    EXPECT_EQ(m_window->verticalBar(), QRect(QPoint(298, c + 3), QPoint(301, H - c - 3 - 1)));
    EXPECT_EQ(m_window->horizontalBar(), QRect(QPoint(4, 248), QPoint(W - 3, 251)));

    mouse(QEvent::MouseMove, {420, 330}, Qt::LeftButton);
    EXPECT_EQ(m_window->verticalBar().left(), 418);
    EXPECT_EQ(m_window->horizontalBar().top(), 328);
    EXPECT_EQ(m_window->fileList().geometry(), listBefore) << "nothing moves during the drag";

    mouse(QEvent::MouseButtonRelease, {420, 330}, Qt::NoButton);
    EXPECT_EQ(m_window->verticalSplitter(), 420);
    EXPECT_EQ(m_window->horizontalSplitter(), 330);
    EXPECT_EQ(m_window->fileList().width(), 420 - 3 - 5);
}

TEST_F(LayoutTest, APressBesideTheSplittersStartsNoDrag)
{
    mouse(QEvent::MouseButtonPress, {304, 100}, Qt::LeftButton);
    EXPECT_FALSE(m_window->dragging());
    mouse(QEvent::MouseButtonRelease, {500, 100}, Qt::NoButton);
    EXPECT_EQ(m_window->verticalSplitter(), 300);
}

TEST_F(LayoutTest, TheCursorShowsWhichSplitterLiesUnderTheMouse)
{
    const struct {
        QPoint point;
        Qt::CursorShape shape;
    } cases[] = {{{300, 250}, Qt::SizeAllCursor},
                 {{302, 100}, Qt::SizeHorCursor},
                 {{500, 247}, Qt::SizeVerCursor},
                 {{500, 100}, Qt::ArrowCursor}};
    for (const auto& c : cases) {
        mouse(QEvent::MouseMove, c.point, Qt::NoButton);
        EXPECT_EQ(m_window->cursor().shape(), c.shape) << c.point.x() << "," << c.point.y();
    }
}

TEST_F(LayoutTest, ADragOnTheStatusBarLeavesBothSplitters)
{
    // Through the platform window, so each event goes to the child under
    // the mouse as a user's would: the status bar lies under the vertical
    // splitter's column but is no gap between the panes.
    QWindow* window = m_window->windowHandle();
    ASSERT_NE(window, nullptr);
    const QRect bar = m_window->statusBar().geometry();
    const QPoint onBar(m_window->verticalSplitter() + 2, bar.center().y());
    ASSERT_TRUE(bar.contains(onBar));
    QTest::mouseMove(window, onBar);
    QWidget* under = m_window->childAt(onBar);
    ASSERT_NE(under, nullptr);
    while (under != m_window && !under->testAttribute(Qt::WA_SetCursor))
        under = under->parentWidget();
    EXPECT_EQ(under->cursor().shape(), Qt::ArrowCursor) << "hovering the bar shows no splitter cursor";

    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onBar);
    EXPECT_FALSE(m_window->dragging());
    QTest::mouseMove(window, onBar + QPoint(120, 0));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onBar + QPoint(120, 0));
    EXPECT_EQ(m_window->verticalSplitter(), 300);
    EXPECT_EQ(m_window->horizontalSplitter(), 250);

    // The gap beside the bar still drags.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, {300, 100});
    QTest::mouseMove(window, {420, 100});
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, {420, 100});
    EXPECT_EQ(m_window->verticalSplitter(), 420);
}

TEST_F(LayoutTest, MaximizedFileViewHidesBothListsAndMRestoresThem)
{
    const int c = m_window->textHeight();
    m_window->executeCommand(kMaximizeButton);
    EXPECT_TRUE(m_window->fileViewMaximized());
    EXPECT_TRUE(m_window->button(kMaximizeButton)->showsPressed());
    EXPECT_EQ(m_window->fileList().width(), 0);
    EXPECT_EQ(m_window->hitList().height(), 0);
    EXPECT_EQ(m_window->fileView().geometry(), QRect(QPoint(6, 30), QPoint(W - 6, H - c - 10 - 1)));

    // The cursor stays as it is while the view is maximized.
    m_window->setCursor(Qt::ArrowCursor);
    mouse(QEvent::MouseMove, {300, 250}, Qt::NoButton);
    EXPECT_EQ(m_window->cursor().shape(), Qt::ArrowCursor);

    m_window->activateWindow();
    QTest::keyClick(&m_window->fileView(), Qt::Key_M);
    EXPECT_FALSE(m_window->fileViewMaximized());
    EXPECT_FALSE(m_window->button(kMaximizeButton)->showsPressed());
    EXPECT_EQ(m_window->fileList().width(), 300 - 3 - 5);
}

TEST_F(LayoutTest, CaretPositionsAreRightAlignedInEightCharacters)
{
    const struct {
        int column;
        int line;
        const char* row;
        const char* columnText;
    } cases[] = {{4, 11, "Row      12", "Column       5"},
                 {0, 0, "Row       1", "Column       1"},
                 {99999999, 123456788, "Row********", "Column********"}};
    for (const auto& c : cases) {
        m_window->ShowCaretPosition(c.column, c.line);
        EXPECT_EQ(m_window->statusBar().paneText(1), c.row);
        EXPECT_EQ(m_window->statusBar().paneText(2), c.columnText);
    }
}

} // namespace
} // namespace quorliner::testing
