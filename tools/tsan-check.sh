#!/usr/bin/env bash
# Builds the parts of the game that run worker threads with ThreadSanitizer (NF_SANITIZE=thread)
# and runs their tests, then the game windowed for a few seconds with SDL's dummy drivers, where
# sounds render on a worker while art and glyphs are made ahead. Any report fails the run.
# Usage: tools/tsan-check.sh [BUILD_DIR]
set -euo pipefail
nf_root=$(cd "$(dirname "$0")/.." && pwd)
source "$nf_root/tools/ensure-deps.sh"
nf_ensure_deps clang libclang-rt-14-dev
build=${1:-$nf_root/build-tsan}
# The suites of the threaded parts in the platform program, and the whole SDL program (the glyph
# warmer, the art prefetch and the caches that take their work).
threaded='ClipPrerenderer*:SoundCache*:SqliteStore*'
# Built by clang, as the sanitizer suite is: it compiles faster than g++.
# shellcheck disable=SC2086
nf_configure "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DNF_SANITIZE=thread -DNF_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo ${NF_CMAKE_ARGS:-}
cmake --build "$build" --target test_platform test_platform_sdl nebula-flock

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$nf_root/tools/tsan.supp ${TSAN_OPTIONS:-}"
cd "$build/tests"
NF_DATA_DIR="$nf_root/data" ./test_platform --gtest_filter="$threaded" --gtest_brief=1
NF_DATA_DIR="$nf_root/data" ./test_platform_sdl --gtest_brief=1
cd "$nf_root"

saves=$(mktemp -d)
trap 'rm -rf "$saves"' EXIT
# Twice: the first start renders every sound and keeps it, the second reads them back. Mesa's
# software rasteriser draws on the game thread: its own threads are not built with
# ThreadSanitizer either.
for run in render read; do
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 "$build/app/nebula-flock" --frames 240 \
    --data-dir "$nf_root/data" --save-dir "$saves" >/dev/null 2>"$saves/log-$run" ||
    { cat "$saves/log-$run" >&2; echo "tsan-check: the windowed run ($run) failed" >&2; exit 1; }
done
echo "tsan-check: clean"
