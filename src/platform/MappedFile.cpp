#include "platform/MappedFile.h"

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

namespace quorliner::platform {

namespace {

// The guarded ranges, read by the signal handler without a lock: a slot is
// in use while its `begin` is not 0, and `end` is written before `begin`.
struct GuardSlot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
};

constexpr int kGuardSlots = 256;
std::array<GuardSlot, kGuardSlots> g_guards;
// Guards registration (never taken by the handler).
std::mutex g_guardMutex;
std::once_flag g_handlerInstalled;
struct sigaction g_previousBusAction {};
std::uintptr_t g_pageSize = 4096;

void onBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (const GuardSlot& slot : g_guards) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= end)
            continue;
        // The file ends before this page now: zero pages take the place of
        // the rest of the mapping, and the read that faulted is repeated.
        const std::uintptr_t page = address & ~(g_pageSize - 1);
        if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                   0)
            != MAP_FAILED)
            return;
        break;
    }
    // Not a guarded mapping: whatever handled the signal before does.
    if ((g_previousBusAction.sa_flags & SA_SIGINFO) != 0 && g_previousBusAction.sa_sigaction != nullptr) {
        g_previousBusAction.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previousBusAction.sa_handler != SIG_DFL && g_previousBusAction.sa_handler != SIG_IGN) {
        g_previousBusAction.sa_handler(signal);
        return;
    }
    // The fault repeats on return and ends the process as it would have.
    ::signal(SIGBUS, SIG_DFL);
}

void installHandler()
{
    g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previousBusAction);
}

int claimGuard(std::uintptr_t begin, std::uintptr_t end)
{
    std::call_once(g_handlerInstalled, installHandler);
    const std::lock_guard lock(g_guardMutex);
    for (int slot = 0; slot < kGuardSlots; ++slot) {
        GuardSlot& guard = g_guards[static_cast<std::size_t>(slot)];
        if (guard.begin.load(std::memory_order_relaxed) != 0)
            continue;
        guard.end.store(end, std::memory_order_release);
        guard.begin.store(begin, std::memory_order_release);
        return slot;
    }
    return -1;
}

void releaseGuard(int slot)
{
    const std::lock_guard lock(g_guardMutex);
    GuardSlot& guard = g_guards[static_cast<std::size_t>(slot)];
    guard.begin.store(0, std::memory_order_release);
    guard.end.store(0, std::memory_order_release);
}

std::size_t roundUp(std::uint64_t bytes, std::uint64_t page)
{
    return static_cast<std::size_t>((bytes + page - 1) / page * page);
}

} // namespace

std::unique_ptr<MappedFile> MappedFile::map(int fd, std::int64_t length)
{
    if (fd < 0 || length <= 0)
        return nullptr;
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const auto bytes = static_cast<std::uint64_t>(length);
    // Zero pages after the file's own give the two zero bytes past its end
    // also when its size is a multiple of the page size.
    const std::size_t reserved = roundUp(bytes + 2, page);
    void* area = ::mmap(nullptr, reserved, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    if (::mmap(area, static_cast<std::size_t>(bytes), PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED) {
        ::munmap(area, reserved);
        return nullptr;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(area);
    const int guard = claimGuard(begin, begin + roundUp(bytes, page));
    if (guard < 0) {
        ::munmap(area, reserved);
        return nullptr;
    }
    return std::make_unique<MappedFile>(Parts{static_cast<char*>(area), length, reserved, guard});
}

MappedFile::MappedFile(const Parts& parts)
    : m_data(parts.data), m_length(parts.length), m_reserved(parts.reserved), m_guard(parts.guard)
{
}

MappedFile::~MappedFile()
{
    releaseGuard(m_guard);
    ::munmap(m_data, m_reserved);
}

} // namespace quorliner::platform
