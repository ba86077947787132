#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Idempotent: only missing packages are asked of apt-get.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-translations-l10n
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev libpq-dev postgresql openssl libxml2-dev libxslt1-dev libxml2-utils libsodium-dev libx11-dev
  curl poppler-utils python3 python3-aiosmtpd locales clang-format
  fonts-liberation fonts-dejavu-core
  xvfb openbox  # an X server and a window manager for the tests of window placement
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Optional: LibreOffice opens the spreadsheet exports in the tests (they are
# skipped with a message without it). A failure here stops nothing.
optional=(libreoffice-calc-nogui)
for p in "${optional[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    $SUDO apt-get install -y -qq --no-install-recommends "$p" || echo "Not installed (optional): $p"
  fi
done
