#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal
# build with warnings as errors, once under AddressSanitizer and
# UndefinedBehaviorSanitizer (in between it checks that the core still
# stands without Qt); then the tests of threaded code under
# ThreadSanitizer, so that a data race fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=$(nproc)

"$top/scripts/build.sh" "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLINER_WERROR=ON
ctest --test-dir "$top/build/test" --output-on-failure --parallel "$jobs"

# Configuring with Qt out of reach shows that no core library or test asks
# for it; building quorlin-search, that no core library needs a window one.
cmake -S "$top" -B "$top/build/core" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORLINER_WERROR=ON -DQUORLINER_GUI=OFF -DQUORLINER_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON >/dev/null
cmake --build "$top/build/core" --parallel "$jobs" --target quorlin-search

"$top/scripts/build.sh" "$top/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DQUORLINER_WERROR=ON \
  -DQUORLINER_SANITIZE=ON -DQUORLINER_BENCH=OFF
ctest --test-dir "$top/build/sanitize" --output-on-failure --parallel "$jobs"

# Only the threaded tests and what they need are built in this tree. Qt is
# not instrumented: hand-offs through its event queue are annotated in the
# code, and what happens inside its libraries is left out (tests/tsan.supp).
cmake -S "$top" -B "$top/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLINER_WERROR=ON \
  -DQUORLINER_TSAN=ON -DQUORLINER_BENCH=OFF >/dev/null
cmake --build "$top/build/tsan" --parallel "$jobs" --target tests/search/all tests/fileview/all tests/results/all
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$top/tests/tsan.supp" \
  ctest --test-dir "$top/build/tsan" --output-on-failure --parallel "$jobs"
