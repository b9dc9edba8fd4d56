#!/usr/bin/env bash
# Installs the Debian packages the Windows build needs beside the Linux build's: Debian's MinGW
# cross compilers and zlib, Wine to run what the builds make, NSIS for the installer, the tools
# that unpack Debian's source packages and Firebird's autotools build, and boost's headers.
set -euo pipefail
PACKAGES=(g++-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev wine wine64 nsis dpkg-dev
          autoconf automake libtool libboost1.74-dev xvfb)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
