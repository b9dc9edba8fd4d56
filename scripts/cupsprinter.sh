#!/usr/bin/env bash
# Makes sure the CUPS scheduler runs and has a PDF printer (cups-pdf) that writes every job as a
# PDF file into a folder of its own; the print tests print to it by name.
#
#   scripts/cupsprinter.sh NAME OUTDIR
#
# Needs root (it starts cupsd and adds a printer). Safe to run again.
set -euo pipefail
name=${1:-QS_TEST_PDF}
out=${2:-/var/spool/cups-pdf/$name}

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  /usr/sbin/cupsd
  for _ in $(seq 1 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.2
  done
fi
lpstat -r | grep -q "is running" || { echo "cupsd did not start" >&2; exit 1; }

mkdir -p "$out"
cat > "/etc/cups/cups-pdf-$name.conf" <<CONF
Out $out
AnonDirName $out
Label 1
CONF

ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -n 1)
# cups-pdf reads cups-pdf-NAME.conf for the device "cups-pdf:/NAME".
if ! lpstat -p "$name" >/dev/null 2>&1; then
  lpadmin -p "$name" -E -v "cups-pdf:/$name" -P "$ppd" 2>/dev/null
else
  lpadmin -p "$name" -v "cups-pdf:/$name"
fi
cupsenable "$name"
cupsaccept "$name"
echo "$out"
