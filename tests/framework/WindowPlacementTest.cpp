// Where windows open: inside their screen's area, cascaded by a caption
// height, clear of a window they must not hide.

#include "framework/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>

#include <set>
#include <utility>

namespace quorliner {
namespace {

const QSize kMinimum(300, 200);

// A 1600 x 1000 screen with the results window stored below the dialog,
// across the whole width, and the dialog at `dialog`.
CascadeRequest onTheWholeScreen(const QRect& dialog)
{
    CascadeRequest request;
    request.area = QRect(0, 0, 1600, 1000);
    request.first = QRect(0, 150, 1600, 850);
    request.keepClear = dialog;
    request.minimum = kMinimum;
    request.step = 24;
    return request;
}

TEST(WindowPlacement, FitIntoAreaMovesAndShrinksButKeepsTheMinimum)
{
    const QRect area(0, 0, 1600, 1000);
    const struct {
        const char* what;
        QRect rect;
        QRect expected;
    } cases[] = {
        {"inside stays", {100, 100, 800, 600}, {100, 100, 800, 600}},
        {"exactly the area stays", {0, 0, 1600, 1000}, {0, 0, 1600, 1000}},
        {"past the right edge moves left", {1000, 100, 800, 600}, {800, 100, 800, 600}},
        {"above and left moves in", {-50, -20, 800, 600}, {0, 0, 800, 600}},
        // A rectangle stored at twice the size of a screen scaled by 2.
        {"larger than the area becomes the area", {0, 150, 3200, 1698}, {0, 0, 1600, 1000}},
        {"far off the screen comes back whole", {5000, 3000, 400, 300}, {1200, 700, 400, 300}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitIntoArea(c.rect, area, kMinimum), c.expected) << c.what;
    // Never below the minimum, even on a tiny area.
    EXPECT_EQ(fitIntoArea({10, 10, 500, 500}, {0, 0, 200, 100}, kMinimum), QRect(0, 0, 300, 200));
}

TEST(WindowPlacement, ThreeWindowsCascadeByOneStepInsideTheArea)
{
    // The first start's layout: the dialog at the top right.
    CascadeRequest request = onTheWholeScreen(QRect(1100, 0, 500, 148));

    const QRect first = nextCascadePlace(request);
    EXPECT_EQ(first, request.first) << "the first window keeps the stored rectangle";
    request.taken.push_back(first.topLeft());
    const QRect second = nextCascadePlace(request);
    request.taken.push_back(second.topLeft());
    const QRect third = nextCascadePlace(request);
    EXPECT_EQ(second, QRect(QPoint(24, 174), QPoint(1599, 999)));
    EXPECT_EQ(third, QRect(QPoint(48, 198), QPoint(1599, 999)));
    for (const QRect& place : {first, second, third}) {
        EXPECT_TRUE(request.area.contains(place)) << place.x() << "," << place.y();
        EXPECT_FALSE(place.intersects(request.keepClear));
    }

    // A closed window leaves its place to the next one.
    request.taken = {first.topLeft(), third.topLeft()};
    EXPECT_EQ(nextCascadePlace(request), second);
}

TEST(WindowPlacement, ACascadeThatReachesTheMinimumStartsAgain)
{
    CascadeRequest request;
    request.area = QRect(0, 0, 400, 300);
    request.first = QRect(0, 0, 400, 290);
    request.minimum = kMinimum;
    request.step = 30;
    // Each step is cut at the area's edges: 300 - 200 leaves room for three
    // steps, so four places, then the first again.
    std::set<std::pair<int, int>> corners;
    for (int n = 0; n < 4; ++n) {
        const QRect place = nextCascadePlace(request);
        EXPECT_GE(place.height(), kMinimum.height());
        corners.insert({place.x(), place.y()});
        request.taken.push_back(place.topLeft());
    }
    EXPECT_EQ(corners.size(), 4u);
    EXPECT_EQ(nextCascadePlace(request).topLeft(), QPoint(0, 0));
}

TEST(WindowPlacement, AWindowThatWouldCoverTheKeptOneGoesBesideIt)
{
    // The search dialog moved to the middle of the screen.
    CascadeRequest request = onTheWholeScreen(QRect(560, 400, 480, 160));
    const QRect place = nextCascadePlace(request);
    EXPECT_FALSE(place.intersects(request.keepClear));
    EXPECT_EQ(place, QRect(QPoint(0, 560), QPoint(1599, 999))) << "the largest part of it, below the dialog";
    request.taken.push_back(place.topLeft());
    const QRect next = nextCascadePlace(request);
    EXPECT_FALSE(next.intersects(request.keepClear));
    EXPECT_EQ(next.topLeft(), QPoint(24, 584));

    // Where no part beside it holds a window, the stored place stays.
    request.taken.clear();
    request.area = QRect(0, 0, 640, 480);
    request.first = QRect(0, 0, 640, 480);
    request.keepClear = QRect(100, 100, 440, 280);
    EXPECT_EQ(nextCascadePlace(request), request.first);
}

} // namespace
} // namespace quorliner
