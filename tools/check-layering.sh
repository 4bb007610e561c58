#!/usr/bin/env bash
# The engine layer knows no game header, the game knows no SDL, and each game folder includes
# only the folders its library stands on (CMakeLists.txt): fails naming each include that
# breaks a rule.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
game_dirs=(shell gameplay enemies menus ads scene pilot)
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
# Each game folder and the folders it may include besides itself and platform/.
declare -A below=(
  [shell]=""
  [ads]="shell"
  [gameplay]="shell ads"
  [enemies]="shell ads gameplay"
  [menus]="shell ads gameplay enemies"
  [scene]="shell ads gameplay enemies menus"
  [pilot]="shell ads gameplay enemies"
)
for dir in "${game_dirs[@]}"; do
  others=()
  for other in "${game_dirs[@]}" app tests; do
    [[ $other == "$dir" || " ${below[$dir]} " == *" $other "* ]] || others+=("$other")
  done
  if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($(IFS='|'; echo "${others[*]}"))/" "$dir"; then
    echo "error: $dir/ includes the folders above, which stand on it (see CMakeLists.txt)" >&2
    status=1
  fi
done
exit $status
