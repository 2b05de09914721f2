#pragma once

namespace quorliner::platform {

// Sets the calling thread's priority: -2 lowest … 2 highest (values outside
// are clamped). Returns false when the system refused; the thread then keeps
// running at the priority it had, which is never an error for the caller.
bool setCurrentThreadPriority(int priority);

// The calling thread's priority on the same scale, read back from the system.
int currentThreadPriority();

} // namespace quorliner::platform
