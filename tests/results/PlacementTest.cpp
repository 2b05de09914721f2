// Where results windows open: the first at the stored rectangle, brought
// onto the screen; each further one a caption lower and further right, and
// none over the search dialog. The cascade tests also run at scale factor 2
// (see CMakeLists.txt), where the screen is half as large in the logical
// pixels that windows are placed in.

#include "ResultTestSupport.h"

#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace quorliner::testing {
namespace {

class ResultPlacement : public ResultWindowFixture {
protected:
    void SetUp() override
    {
        ResultWindowFixture::SetUp();
        m_tree.write("a.txt", "needle\n");
        m_area = QGuiApplication::primaryScreen()->availableGeometry();
    }

    std::vector<QRect> openThree()
    {
        std::vector<QRect> frames;
        for (int n = 0; n < 3; ++n) {
            CResultDialog* window = startSearch("*.txt", "needle", m_tree.path());
            EXPECT_NE(window, nullptr);
            if (window == nullptr)
                break;
            QCoreApplication::processEvents();
            frames.push_back(window->frameGeometry());
        }
        return frames;
    }

    TempDir m_tree;
    QRect m_area;
};

TEST_F(ResultPlacement, ThreeWindowsCascadeInsideTheScreenFromAStoredRectangleTwiceItsSize)
{
    // A rectangle stored by a run at half this scale.
    config().setResultWindowRect({m_area.left(), m_area.top() + m_area.height() / 4, m_area.left() + 2 * m_area.width(),
                                  m_area.top() + 2 * m_area.height()});
    const std::vector<QRect> frames = openThree();
    ASSERT_EQ(frames.size(), 3u);
    for (const QRect& frame : frames)
        EXPECT_TRUE(m_area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height() << " on " << m_area.width() << "x" << m_area.height();
    EXPECT_EQ(frames[0].topLeft(), m_area.topLeft());
    const QPoint step = frames[1].topLeft() - frames[0].topLeft();
    EXPECT_GT(step.x(), 0);
    EXPECT_EQ(step.x(), step.y());
    EXPECT_EQ(frames[2].topLeft() - frames[1].topLeft(), step);
}

TEST_F(ResultPlacement, AStoredRectangleThatFitsIsKeptForTheFirstWindowOnly)
{
    const QRect stored(m_area.left() + 10, m_area.top() + 10, 320, 220);
    config().setResultWindowRect({stored.left(), stored.top(), stored.left() + stored.width(),
                                  stored.top() + stored.height()});
    const std::vector<QRect> frames = openThree();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(registry().windowAt(1)->resultWidget()->geometry(), stored);
    EXPECT_NE(frames[1].topLeft(), frames[0].topLeft());
    EXPECT_NE(frames[2].topLeft(), frames[1].topLeft());
    // Closing the second frees its place for the next window.
    registry().windowAt(2)->closeResultWindow();
    QCoreApplication::processEvents();
    const std::vector<QRect> next = openThree();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0].topLeft(), frames[1].topLeft());
}

// Only on a screen with room beside the dialog: not part of the run at
// scale factor 2.
class ResultPlacementBesideTheDialog : public ResultPlacement {};

TEST_F(ResultPlacementBesideTheDialog, NoWindowCoversTheSearchDialogMovedToTheMiddle)
{
    QWidget& dialog = host().window();
    dialog.setGeometry(m_area.center().x() - 150, m_area.center().y() - 50, 300, 100);
    QCoreApplication::processEvents();
    config().setResultWindowRect({m_area.left(), m_area.top(), m_area.left() + m_area.width(),
                                  m_area.top() + m_area.height()});
    const std::vector<QRect> frames = openThree();
    ASSERT_EQ(frames.size(), 3u);
    for (const QRect& frame : frames) {
        EXPECT_TRUE(m_area.contains(frame));
        EXPECT_FALSE(frame.intersects(dialog.frameGeometry())) << frame.x() << "," << frame.y();
    }
    EXPECT_NE(frames[1].topLeft(), frames[0].topLeft());
    EXPECT_NE(frames[2].topLeft(), frames[1].topLeft());
}

} // namespace
} // namespace quorliner::testing
