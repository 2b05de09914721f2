#include "platform/Descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>

namespace quorliner::platform {
namespace {

constexpr rlim_t kPlenty = INT_MAX / 2;

// The descriptors open now, below `limit`.
rlim_t openDescriptors(rlim_t limit)
{
    if (DIR* listing = ::opendir("/proc/self/fd")) {
        rlim_t count = 0;
        while (const dirent* entry = ::readdir(listing))
            count += entry->d_name[0] != '.' ? 1 : 0;
        ::closedir(listing);
        return count > 0 ? count - 1 : 0;  // less the listing's own
    }
    rlim_t count = 0;
    for (rlim_t fd = 0; fd < std::min(limit, rlim_t{65536}); ++fd)
        count += ::fcntl(static_cast<int>(fd), F_GETFD) != -1 ? 1 : 0;
    return count;
}

} // namespace

int descriptorsLeft()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kPlenty)
        return static_cast<int>(kPlenty);
    const rlim_t open = openDescriptors(limit.rlim_cur);
    return open >= limit.rlim_cur ? 0 : static_cast<int>(limit.rlim_cur - open);
}

} // namespace quorliner::platform
