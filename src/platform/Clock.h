#pragma once

#include <cstdint>

namespace quorliner::platform {

// Milliseconds of a monotonic clock: for measuring, not for dates.
std::uint64_t tickCount();

} // namespace quorliner::platform
