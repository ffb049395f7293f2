#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test twice: a normal build,
# and one under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer (leaks of
# system libraries alone are listed in tests/lsan.supp); then the tests that start threads
# (CTest label "thread") a third time under ThreadSanitizer (races inside system libraries
# alone are listed in tests/tsan.supp). Displays come from Xvfb with Mesa's software
# OpenGL; message boxes print to standard error.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

export KAVRO_HEADLESS=1
export LIBGL_ALWAYS_SOFTWARE=1
# intercept_tls_get_addr=0: this toolchain's leak checker guesses the bounds of a dynamically
# loaded library's thread-local block from the bytes in front of it, which the C library no
# longer puts there; when a block happens to sit at the guessed spot (Mesa's, depending on
# the program's layout) the checker reads a wild range and dies at exit. Without the guess
# it skips those blocks, which hold none of this program's pointers.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
jobs="$(nproc)"

run_suite() {
  local dir="$1"; shift
  "$root/scripts/build.sh" "$dir" "$@"
  [ -z "${check_leaks:-}" ] || [ -n "${KAVRO_NO_LEAK_CHECK:-}" ] || check_leak_checker "$dir"
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

# The leak checker stops the program's threads with ptrace: under a debugger or strace, or
# where the container forbids ptrace, it cannot run, and every test would fail at exit.
check_leak_checker() {
  local probe
  probe="$("$1/tests/test_engine_runtime" --gtest_list_tests 2>&1 >/dev/null || true)"
  if grep -q "LeakSanitizer has encountered a fatal error" <<<"$probe"; then
    echo "LeakSanitizer cannot run here (it needs ptrace of its own threads: not under a"
    echo "debugger or strace, and a container that allows ptrace)."
    echo "KAVRO_NO_LEAK_CHECK=1 runs the sanitizer tests without it."
    exit 1
  fi
}
if [ -n "${KAVRO_NO_LEAK_CHECK:-}" ]; then
  echo "== leak checks off (KAVRO_NO_LEAK_CHECK)"
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
fi

echo "== tests: release build"
run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests: AddressSanitizer + LeakSanitizer + UndefinedBehaviorSanitizer"
check_leaks=1 run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKAVRO_SANITIZE=ON -DKAVRO_BENCH=OFF
echo "== tests: ThreadSanitizer, the tests that start threads"
run_suite "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRO_TSAN=ON -DKAVRO_BENCH=OFF

if [ -x "$root/scripts/fuzz.sh" ]; then
  echo "== fuzz: short bounded runs"
  "$root/scripts/fuzz.sh" "$root/build-fuzz"
fi
