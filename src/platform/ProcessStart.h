#pragma once

// Starting another program (an editor, the desktop's opener) so that it
// lives on its own: no shell, an argument vector handed over word for word.

#include <string>
#include <vector>

namespace quorliner::platform {

// Starts `arguments[0]` (looked up in PATH when it holds no "/") with the
// given arguments, in a session of its own, with standard input from
// /dev/null and every signal at its default. Returns at once, without
// waiting for the program; its end is collected in the background. Returns 0
// when it runs, otherwise the errno of the failure (no such program, not
// executable, no process left).
int startDetached(const std::vector<std::string>& arguments);

} // namespace quorliner::platform
