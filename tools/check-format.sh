#!/usr/bin/env bash
# Every tracked C++ source and header is laid out as the repository's .clang-format says:
# fails naming each place that is not (clang-format -i FILE mends it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v clang-format >/dev/null; then
  echo "error: clang-format is not installed (Debian package clang-format)" >&2
  exit 1
fi
if ! git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror; then
  echo "error: the files above are not formatted; run clang-format -i on them" >&2
  exit 1
fi
