#!/bin/sh
# Exec to first window present of the game against a minimal SDL window, timed in the same
# run: both are ended right after their first SDL_RenderPresent by the first-present shim, run
# in turn RUNS times each on the display (Xvfb for software GL), and the medians and the median
# of the pairwise ratios printed. The game's runs are second launches: the sounds it rendered
# on the first are on disk.
#   tools/startup-time.sh BUILD_DIR [RUNS] [-- GAME_OPTIONS...]
set -eu
build=${1:?usage: startup-time.sh BUILD_DIR [RUNS] [-- GAME_OPTIONS...]}
shift
runs=15
if [ $# -gt 0 ] && [ "$1" != "--" ]; then runs=$1; shift; fi
[ $# -gt 0 ] && [ "$1" = "--" ] && shift
shim=$build/tools/libfirst-present.so
game=$build/app/nebula-flock
minimal=$build/tools/minimal-window
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
now() { date +%s%N; }
one() {  # prints the milliseconds of one run of the given command
  start=$(now)
  LD_PRELOAD=$shim "$@" >/dev/null 2>&1 || true
  echo $((($(now) - start) / 1000000))
}
# Warm the caches: the system's file cache, and the game's own rendered sounds, which a run
# ended at its first present would not have time to write.
"$game" --save-dir "$save" --frames 240 --fps 60 "$@" >/dev/null 2>&1 || true
LD_PRELOAD=$shim "$minimal" >/dev/null 2>&1 || true
i=0
: >"$save/times"
while [ $i -lt "$runs" ]; do
  g=$(one "$game" --save-dir "$save" "$@")
  m=$(one "$minimal")
  echo "$g $m" >>"$save/times"
  i=$((i + 1))
done
awk '
  { g[NR] = $1; m[NR] = $2; r[NR] = $1 / ($2 > 0 ? $2 : 1) }
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END {
    n = NR
    printf "runs %d\ngame     exec to first present: median %d ms\nminimal  exec to first present: median %d ms\nratio    game / minimal, pair by pair: median %.2f\n", n, median(g, n), median(m, n), median(r, n)
  }' "$save/times"
