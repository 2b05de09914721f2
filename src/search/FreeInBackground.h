#pragma once

#include <memory>
#include <vector>

namespace quorliner {

class FoundFile;

// Frees records on a thread of its own, so that letting go of millions of
// hits (closing a window that holds a whole disk's results) returns at
// once. What it is given is freed in the order given; a program that ends
// meanwhile does not wait for it.
void freeInBackground(std::vector<std::unique_ptr<FoundFile>> records);

// Waits until everything given so far has been freed.
void waitUntilFreed();

} // namespace quorliner
