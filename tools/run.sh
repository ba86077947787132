#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests), and starts
# it on its own default data folder (~/.local/share/OrviaBtrv/Dati unless
# ORV_DATA_ROOT). On first use the folder gets a demonstration company for
# the current year, made by the program's own creation code with its
# demonstration data (chart of accounts, customers, articles), and a user
# named as the system user (its password asked on the terminal); without
# arguments naming another data source the program opens that company,
# whatever company another data folder left remembered. JOBS=n builds
# with n compilers at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh OrviaBtrv
data_root="${ORV_DATA_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/OrviaBtrv/Dati}"
mkdir -p "$data_root"
if [ -z "$(find "$data_root" -mindepth 1 -maxdepth 1 -type d -print -quit)" ]; then
  build/bin/OrviaBtrv --crea-ditta "$data_root" DEMO "Azienda Dimostrativa" "$(date +%Y)" --dimostrativa
  build/bin/OrviaBtrv --reimposta-password "$data_root" "$(id -un)" --crea-utente
fi
source_args=("/PERCORSO=$data_root")
own_source=1
for a in "$@"; do
  case "${a^^}" in
    /SERVER=*|/PERCORSO=*|/CODICE=*|/ESERCIZIO=*) own_source=0 ;;
  esac
done
if [ "$own_source" = 1 ] && [ -d "$data_root/DEMO" ]; then
  year="$(find "$data_root/DEMO" -mindepth 1 -maxdepth 1 -type d -regex '.*/[0-9][0-9][0-9][0-9]' -printf '%f\n' | sort | tail -n 1)"
  if [ -n "$year" ]; then source_args+=("/CODICE=DEMO" "/ESERCIZIO=$year"); fi
fi
exec build/bin/OrviaBtrv "${source_args[@]}" "$@"
