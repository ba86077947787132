#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on its own
# default data folder (~/.local/share/OrviaBtrv/Dati unless ORV_DATA_ROOT).
# On first use the folder gets a demonstration company for the current
# year, made by the program's own creation code, and a user named as the
# system user (its password asked on the terminal).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
data_root="${ORV_DATA_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/OrviaBtrv/Dati}"
mkdir -p "$data_root"
if [ -z "$(find "$data_root" -mindepth 1 -maxdepth 1 -type d -print -quit)" ]; then
  build/bin/OrviaBtrv --crea-ditta "$data_root" DEMO "Azienda Dimostrativa" "$(date +%Y)"
  build/bin/OrviaBtrv --reimposta-password "$data_root" "$(id -un)" --crea-utente
fi
exec build/bin/OrviaBtrv "/PERCORSO=$data_root" "$@"
