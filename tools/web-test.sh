#!/usr/bin/env bash
# The web build's tests: the unit tests as WebAssembly under node (but those labelled
# host-only), a native recording replayed by the WebAssembly program, and the browser test in
# Debian's chromium. Builds first. Screenshots go to NF_SHOTS_DIR (default build-web/shots).
set -euo pipefail
nf_root=$(cd "$(dirname "$0")/.." && pwd)
build=${NF_WEB_BUILD_DIR:-$nf_root/build-web}
cache=${NF_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/nebula-flock-web}
source "$nf_root/tools/ensure-deps.sh"
nf_ensure_deps chromium nodejs

"$nf_root/tools/web-build.sh"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 -LE host-only

# The same recording plays back in both builds: a native autopilot run, replayed in wasm. The
# native program is built here too (a fresh clone has none yet).
native=${NF_NATIVE_BUILD_DIR:-$nf_root/build}
if [ ! -f "$native/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  nf_configure "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
cmake --build "$native" --target nebula-flock
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in "--level 2 --seed 11" "--level 7 --seed 3"; do
  # shellcheck disable=SC2086
  "$native/app/nebula-flock" --headless --autoplay $run --data-dir "$nf_root/data" --save-dir "$work" \
    --record "$work/run.rep" >/dev/null
  "$nf_root/cmake/web-node" "$build/app/nebula-flock-node.js" --replay "$work/run.rep" --data-dir "$nf_root/data"
done

# puppeteer-core is kept beside the prefix cache, outside the checkout.
modules="$cache/npm/node_modules"
[ -d "$modules/puppeteer-core" ] ||
  npm install --silent --no-audit --no-fund --prefix "$cache/npm" puppeteer-core@22 >/dev/null
shots=${NF_SHOTS_DIR:-$build/shots}
mkdir -p "$shots"
NODE_PATH="$modules" node "$nf_root/tests/web/browser-test.js" "$build/web" "$shots"
