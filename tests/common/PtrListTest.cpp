/*
 * Exercises the pointer lists through one-based positions, where a lookup outside 1 to count gives
 * null. The first two tests store addresses of local ints, which the list must not delete; the
 * last uses the owning variant, which takes and returns unique_ptr.
 */
#include "common/PtrList.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorliner {
namespace {

TEST(PtrList, PositionsAreOneBasedAndAbsentIsCountPlusOne)
{
    int a = 1, b = 2, c = 3, stranger = 4;
    PtrList<int> list;
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.positionOf(&a), 1);  // empty: count + 1
    EXPECT_EQ(list.at(1), nullptr);
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.last(), nullptr);

    list.addTail(&b);
    list.addHead(&a);
    list.addTail(&c);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(0), nullptr);
    EXPECT_EQ(list.at(1), &a);
    EXPECT_EQ(list.at(3), &c);
    EXPECT_EQ(list.at(4), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(list.positionOf(&c), 3);
    // Three items are held, so an absent one reports 4, a position where at() gives null.
    EXPECT_EQ(list.positionOf(&stranger), 4);
    EXPECT_EQ(list.first(), &a);
    EXPECT_EQ(list.last(), &c);
}

TEST(PtrList, InsertAndRemoveAtTheEdges)
{
    int a = 1, b = 2, c = 3, d = 4;
    PtrList<int> list;
    list.insertAt(1, &b);   // into an empty list
    list.insertAt(1, &a);   // before the first
    list.insertAt(3, &d);   // at count + 1: the end
    list.insertAt(3, &c);   // between
    ASSERT_EQ(list.count(), 4);
    // Each int's value is its intended position, so comparing value with index checks the whole
    // order.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(*list.at(i), i);

    EXPECT_EQ(list.remove(&b), &b);
    EXPECT_EQ(list.remove(&b), nullptr);  // no longer held
    EXPECT_EQ(list.removeHead(), &a);
    EXPECT_EQ(list.removeTail(), &d);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.first(), &c);
    list.clear();
    EXPECT_EQ(list.removeHead(), nullptr);
    EXPECT_EQ(list.removeTail(), nullptr);
}

TEST(PtrList, OwnedListHandsOwnershipBack)
{
    OwnedPtrList<int> list;
    list.addTail(std::make_unique<int>(7));
    list.addTail(std::make_unique<int>(8));
    // Still usable as a search key after the removal, because taken keeps the int alive; with one
    // item left, the absent position is 1 + 1 = 2.
    int* second = list.at(2);
    std::unique_ptr<int> taken = list.remove(second);
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, 8);
    EXPECT_EQ(list.positionOf(second), 2);
    EXPECT_EQ(*list.first(), 7);
}

} // namespace
} // namespace quorliner
