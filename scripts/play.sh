#!/usr/bin/env bash
# Installs what the game needs, builds only the game and its content and starts it.
# The tests and benchmarks live in scripts/test.sh's own trees.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_TESTS=OFF -DKAVRO_BENCH=OFF >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target nonogram content
cd "$root/build"
exec ./nonogram "$@"
