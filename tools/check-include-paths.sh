#!/usr/bin/env bash
# Refuses an include under app/ that climbs out of its folder
# (#include "../accounting/Registro.h"): a subject reaches another only
# through the headers its libraries give it by bare name, so the link order
# of the subjects (README, "Architecture") holds. Prints file:line of each
# and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
if hits=$(git grep --untracked -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*\.\.' -- 'app/*'); then
  echo "$hits" >&2
  echo "Includes above climb out of their folder: include the header by its bare name." >&2
  exit 1
fi
