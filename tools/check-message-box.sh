#!/usr/bin/env bash
# Refuses an include of the message-box service (MessageBox.h,
# QtMessageBox.h, platform/win/gui) below the dialogs: the record engine,
# the data files, the files written for the clerk and the rules say what
# they have to say as notices (libs/avvisi/Avvisi.h) that the dialogs show
# with MostraAvviso. The widget libraries (controls/input, libs/print's
# preview and mail dialogs) and app/ui and above may show boxes. Their
# libraries do not link winplat_gui, so such an include fails the build
# too; this names the line at once. Also refuses a rule (app/rules) that
# hands a notice of the engine to the program-wide reporter itself
# (gBtFile.Segnala, MessageBtError, BtError) instead of saying it to the
# DestinoAvvisi its caller gave. Prints file:line of each and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
below=(app/rules app/data app/output libs/avvisi libs/btfile libs/schema libs/mem libs/util libs/math
       platform/btrieve platform/dataroot)
paths=()
for d in "${below[@]}"; do paths+=("$d/*"); done
if hits=$(git grep --untracked -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*/)?(Qt)?MessageBox\.h[">]' -- "${paths[@]}"); then
  echo "$hits" >&2
  echo "Message boxes above are asked below the dialogs: return a notice (Avvisi.h) for the dialog to show." >&2
  exit 1
fi
if hits=$(git grep --untracked -nE '\bgBtFile[[:space:]]*\.[[:space:]]*(Segnala|MessageBtError|BtError)[[:space:]]*\(' -- 'app/rules/*'); then
  echo "$hits" >&2
  echo "A rule above reports to the program's reporter: say it to the caller's DestinoAvvisi (Avviso::Archivio)." >&2
  exit 1
fi
