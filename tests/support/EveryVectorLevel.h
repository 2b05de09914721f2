#pragma once

// Runs a check once at every vector level the processor has, the plain
// scan first, and leaves the widest level set again afterwards.

#include <gtest/gtest.h>

#include "common/ByteScan.h"

namespace quorliner::testing {

template <class Check>
void atEveryVectorLevel(Check check)
{
    struct Restore {
        ~Restore() { bytescan::setActiveLevel(bytescan::supportedLevels().back()); }
    } restore;
    for (const bytescan::VectorLevel level : bytescan::supportedLevels()) {
        ASSERT_TRUE(bytescan::setActiveLevel(level));
        SCOPED_TRACE(bytescan::levelName(level));
        check();
    }
}

} // namespace quorliner::testing
