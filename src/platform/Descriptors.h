#pragma once

namespace quorliner::platform {

// How many more descriptors this process may open now: its soft limit
// (RLIMIT_NOFILE) less those it has open. A large number where there is no
// limit.
int descriptorsLeft();

} // namespace quorliner::platform
