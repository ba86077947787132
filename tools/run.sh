#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on its own
# default data folder (~/.local/share/OrviaBtrv/Dati unless ORV_DATA_ROOT).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
if [ -x build/bin/OrviaBtrv ]; then
  data_root="${ORV_DATA_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/OrviaBtrv/Dati}"
  mkdir -p "$data_root"
  exec build/bin/OrviaBtrv "/PERCORSO=$data_root" "$@"
fi
echo "Build completed. The program window is not built yet: it comes with the application shell."
