#pragma once

// The file view as a screen reader reads it: a read-only, multi-line text
// whose text is the lines the view shows (the file may be far too long to
// hand over whole), with the caret and the selection in it. A reader asks
// for the line at the caret and is told when the caret, the selection or
// the shown lines change.

#include <memory>
#include <vector>

class QAccessibleEvent;

namespace quorliner {

class CShowText;

namespace detail {
// Makes the view's accessible interface known to Qt. Idempotent; runs
// before the first view is made.
void installShowTextAccessible();
// The events that tell a reader what changed since it was last told; they
// count as told from now on.
std::vector<std::unique_ptr<QAccessibleEvent>> takeAnnouncements(CShowText& view);
} // namespace detail

// Tells a listening reader what changed since it was last told: the shown
// lines, the caret, the selection. Cheap when no reader listens.
void announceShownText(CShowText& view);

} // namespace quorliner
