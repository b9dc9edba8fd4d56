#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its tools need.
# Safe to run again: it only installs what is missing. Needs root (or sudo).
set -euo pipefail

PACKAGES=(
  # build
  cmake g++ ninja-build pkg-config
  # Qt 6
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # the program's icon (an SVG) on its windows
  libqt6svg6
  # charts beside the sales reports
  qt6-charts-dev libqt6opengl6-dev
  # Qt's own strings in Chinese (qtbase_zh_CN)
  qt6-translations-l10n
  # Firebird: client, embedded engine, headers, tools and the server binary for workgroups/tests
  libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server firebird3.0-common
  # libraries
  zlib1g-dev libicu-dev libssl-dev libgsf-1-dev libxlsxwriter-dev libfreexl-dev libzint-dev
  # printing: CUPS with a PDF printer for the tests, pdftotext/pdftoppm to read what was printed
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils fonts-dejavu-core
  # a Chinese font, so that characters are not drawn as boxes
  fonts-wqy-microhei fontconfig
  # virtual display for screenshots and headless starts
  xvfb x11-apps x11-utils imagemagick
  # the Debian package: cpack finds its library dependencies with dpkg-shlibdeps; lintian checks it
  dpkg-dev lintian
  # the compatible mode of the spreadsheet import converts workbooks with LibreOffice
  libreoffice-calc-nogui
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# The server package asks for a SYSDBA password of the system-wide server; the program and its
# tests never use that server (they run their own), so answer the question up front.
echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
echo "firebird3.0-server shared/firebird/sysdba_password/first_install password masterkey" | $SUDO debconf-set-selections 2>/dev/null || true
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
