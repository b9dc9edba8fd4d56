#!/usr/bin/env bash
# Builds the Debian package in the build folder BUILD, unpacks it into a scratch root, checks
# what it holds and declares, and starts the unpacked program through its launcher under Xvfb
# until the account-set window shows (a screenshot of it is kept as BUILD/package-start.png).
#
#   scripts/package-test.sh BUILD
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/qsck_*.deb)
echo "package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"
dpkg-deb -x "$deb" "$scratch/root"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | sort >"$build/package-files.txt"

status=0
for f in usr/bin/qsck usr/lib/qsck/qsck usr/lib/qsck/qsxlsread usr/lib/qsck/qsmkdb usr/lib/qsck/qsfolderd usr/lib/qsck/qsserveradmin usr/lib/qsck/fbserver.sh \
         usr/lib/qsck/defaults.ini usr/lib/qsck/firebird/firebird.conf usr/lib/qsck/firebird/intl/libfbintl.so usr/lib/qsck/data/qsSale.FDB \
         usr/lib/qsck/data/MUTILDB.FDB usr/lib/qsck/Excel usr/lib/qsck/translations/qtbase_zh_CN.qm usr/share/applications/qsck.desktop \
         usr/share/icons/hicolor/scalable/apps/qsck.svg lib/systemd/system/qsck-folderd.service usr/share/doc/qsck/folderd.ini.example; do
  if [ ! -e "$scratch/root/$f" ]; then echo "missing from the package: /$f"; status=1; fi
done
if [ -d "$build/bin/manual" ] && [ ! -e "$scratch/root/usr/lib/qsck/manual/index.html" ]; then
  echo "missing from the package: /usr/lib/qsck/manual/index.html"; status=1
fi
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libfbclient2 firebird3.0-server-core qt6-qpa-plugins fonts-wqy-microhei; do
  case "$depends" in *"$d"*) ;; *) echo "the package does not depend on $d: $depends"; status=1 ;; esac
done
if grep -q '^/usr/lib/qsck/tst_\|qsbench\|qsstress\|/lock$\|^/opt' "$build/package-files.txt"; then
  echo "the package holds files of the tests or a lock folder"; status=1
fi
[ $status -eq 0 ] || exit $status

# what a Debian developer checks: no error and no warning of lintian
lintian --tag-display-limit 0 "$deb" >"$build/lintian.txt" 2>&1 || true
if grep -q '^[EW]:' "$build/lintian.txt"; then
  echo "lintian reports:"; cat "$build/lintian.txt"; exit 1
fi
echo "lintian: $(grep -c . "$build/lintian.txt") lines, no error or warning"
# a tool run from the installed folder (here as root, as a server's administrator may) writes
# nothing into it, not even the embedded engine's lock folder
before=$(find "$scratch/root" | sort | md5sum)
"$scratch/root/usr/lib/qsck/qsmkdb" --help >/dev/null
"$scratch/root/usr/lib/qsck/qsmkdb" --account-set "$scratch/probe.FDB" >/dev/null   # the embedded engine at work
[ -s "$scratch/probe.FDB" ] || { echo "the installed qsmkdb made no account set"; exit 1; }
if [ "$(find "$scratch/root" | sort | md5sum)" != "$before" ]; then
  echo "running a tool wrote into the installed folder:"; find "$scratch/root/usr/lib/qsck" -newer "$deb"; exit 1
fi

# start the unpacked program as a new user would: an empty home, no settings, no account set
mkdir -p "$scratch/home" "$scratch/tmp"
chmod 700 "$scratch/tmp"
export HOME="$scratch/home" TMPDIR="$scratch/tmp" QSCK_APP="$scratch/root/usr/lib/qsck" XDG_RUNTIME_DIR="$scratch/tmp"
unset QSCK_HOME QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1/usr/bin/qsck" >"$2/program.log" 2>&1 &
  pid=$!
  for i in $(seq 1 80); do
    if xwininfo -root -tree 2>/dev/null | grep -q "账套文件管理"; then
      sleep 0.5
      import -window root "$3/package-start.png"
      kill $pid
      exit 0
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.25
  done
  kill $pid 2>/dev/null || true
  echo "the account-set window did not show"; cat "$2/program.log"; exit 1
' _ "$scratch/root" "$scratch" "$build"
# the catalogue was opened by the embedded engine with the user's own lock folder
for f in data/qsSale.FDB data/MUTILDB.FDB firebird/firebird.conf firebird/lock/fb_init; do
  if [ ! -e "$HOME/.local/share/qsck/$f" ]; then echo "the launcher did not make ~/.local/share/qsck/$f"; exit 1; fi
done
echo "the unpacked program showed its account-set window; its program folder is ~/.local/share/qsck"
