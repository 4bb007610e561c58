#!/usr/bin/env bash
# The engine layer knows no game header, and the game knows no SDL: fails naming each
# include that breaks either rule.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
game_dirs=(shell gameplay enemies menus ads scene)
status=0
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($(IFS='|'; echo "${game_dirs[*]}"))/"
if grep -rnE "$pattern" platform; then
  echo "error: the engine layer (platform/) includes the game headers above" >&2
  status=1
fi
if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' "${game_dirs[@]}"; then
  echo "error: game code includes the SDL headers above" >&2
  status=1
fi
exit $status
