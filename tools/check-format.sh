#!/usr/bin/env bash
# Checks that every C++ source changed since the tree was last formatted as
# a whole (the last commit listed in .git-blame-ignore-revs) follows
# .clang-format; every file when that commit is not in the history.
set -euo pipefail
cd "$(dirname "$0")/.."
base=$(awk '!/^#/ && NF { r = $1 } END { print r }' .git-blame-ignore-revs)
if [ -n "$base" ] && git cat-file -e "$base^{commit}" 2>/dev/null; then
  files=$(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h')
else
  files=$(git ls-files '*.cpp' '*.h')
fi
if [ -z "$files" ]; then exit 0; fi
if ! echo "$files" | xargs clang-format --dry-run -Werror; then
  echo "Files above are not formatted: run clang-format -i on them." >&2
  exit 1
fi
