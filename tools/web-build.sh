#!/usr/bin/env bash
# Configures and builds the web build (default build-web/) over the prefix of
# tools/web-deps.sh; arguments go to `cmake --build` (for instance: --target nebula-flock).
# NF_WEB_BUILD_DIR picks another folder.
set -euo pipefail
nf_root=$(cd "$(dirname "$0")/.." && pwd)
build=${NF_WEB_BUILD_DIR:-$nf_root/build-web}
prefix=$("$nf_root/tools/web-deps.sh" | tail -1)
# The icons are drawn from the SVG with librsvg.
source "$nf_root/tools/ensure-deps.sh"
nf_ensure_deps librsvg2-bin
# emcc's own JavaScript tools need Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
mkdir -p "$build"
emcmake cmake -S "$nf_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNF_BUILD_BENCH=OFF \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "${launcher[@]}" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" "$@"
