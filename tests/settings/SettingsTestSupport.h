#pragma once

// Helpers of the window tests besides the temporary directories of the
// configuration tests: answering a modal dialog that the code under test
// opens, and letting posted events run.

#include "config/ConfigTestSupport.h"
#include "support/ModalWatch.h"

#include <QCoreApplication>

namespace quorliner::testing {

// Lets queued deletions and posted events run.
inline void processEvents()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace quorliner::testing
