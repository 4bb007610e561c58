#!/usr/bin/env bash
# The engine layer knows no game header, the game knows no SDL, and each game folder includes
# only the folders it stands on (cmake/GameLayers.txt): fails naming each include that breaks
# a rule.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Each game folder and the folders it may include besides itself and platform/.
declare -A below=()
game_dirs=()
while read -r line; do
  [[ $line =~ ^([a-z]+):(.*)$ ]] || continue
  game_dirs+=("${BASH_REMATCH[1]}")
  below[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
done <cmake/GameLayers.txt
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
for dir in "${game_dirs[@]}"; do
  others=()
  for other in "${game_dirs[@]}" app tests; do
    [[ $other == "$dir" || " ${below[$dir]} " == *" $other "* ]] || others+=("$other")
  done
  if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($(IFS='|'; echo "${others[*]}"))/" "$dir"; then
    echo "error: $dir/ includes the folders above, which stand on it (see cmake/GameLayers.txt)" >&2
    status=1
  fi
done
exit $status
