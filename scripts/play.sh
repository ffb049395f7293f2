#!/usr/bin/env bash
# Installs what the game needs, builds it with its content and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
cd "$root/build"
exec ./nonogram "$@"
