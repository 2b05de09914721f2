#pragma once

namespace quorliner {

// Matches `subject` against `pattern`, both NUL-terminated byte strings.
// "*" matches any run (also an empty one), "?" exactly one byte; there is
// no escape. The match is anchored at both ends except that a pattern that
// ends in "*" leaves the rest of the subject unmatched; the earliest
// position wins for every "*". The patterns "*" and "*.*" match everything
// at once, without writing `consumed`.
//
// On a match, `consumed` (when given) receives how many subject bytes the
// pattern took up to its last literal or "?": with a trailing "*" that is
// where the "*" began.
//
// Returns 1 on a match, else 0.
int wildcardMatch(const char* subject, const char* pattern, int* consumed = nullptr);

// The same matching without the match-everything shortcut, for search texts:
// `consumed` is always written on a match, and "*.*" is a pattern like any
// other here (the text matcher takes the shortcut itself, so that its hit
// gets a length).
int wildcardMatchText(const char* subject, const char* pattern, int* consumed);

} // namespace quorliner
