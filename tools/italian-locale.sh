#!/usr/bin/env bash
# Makes the private Italian locale of the tests in DIR (localedef:
# DIR/it_IT.UTF-8, reached with LOCPATH=DIR) unless it is there, and checks
# that a program started with it gets decimal commas.
#   italian-locale.sh DIR
set -euo pipefail
dir=${1:?locale folder}
if [ ! -f "$dir/it_IT.UTF-8/LC_NUMERIC" ]; then
  mkdir -p "$dir"
  # localedef warns (and exits 1) about the source's own oddities; the
  # check below decides.
  localedef -i it_IT -f UTF-8 "$dir/it_IT.UTF-8" || true
fi
point=$(LOCPATH="$dir" LC_ALL=it_IT.UTF-8 locale decimal_point 2>&1)
if [ "$point" != "," ]; then
  echo "the Italian locale in $dir does not work (decimal point: $point)" >&2
  exit 1
fi
