#pragma once

// Tells ThreadSanitizer about a hand-off it cannot see: Qt, not built with
// it, passes posted events from thread to thread under its own locks, so
// without these marks every payload read by the receiver would look like a
// race with the thread that wrote it. Outside a ThreadSanitizer build they
// are nothing.

#if defined(__SANITIZE_THREAD__)
#define QUORLINER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUORLINER_THREAD_SANITIZER 1
#endif
#endif

#ifdef QUORLINER_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace quorliner {

// Everything the sending thread wrote before this call …
inline void markHandedOver([[maybe_unused]] void* object)
{
#ifdef QUORLINER_THREAD_SANITIZER
    __tsan_release(object);
#endif
}

// … is seen by the thread that makes this call on the same object.
inline void markTakenOver([[maybe_unused]] void* object)
{
#ifdef QUORLINER_THREAD_SANITIZER
    __tsan_acquire(object);
#endif
}

} // namespace quorliner
