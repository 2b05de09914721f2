#pragma once

namespace quorliner::platform {

// The processors this process may run on (its affinity, which a container
// or `taskset` narrows), at least 1.
int availableProcessors();

} // namespace quorliner::platform
