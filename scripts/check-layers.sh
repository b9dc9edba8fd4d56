#!/usr/bin/env bash
# Checks that the core library stays free of windows: no file under src/core includes a header
# of QtWidgets, QtGui or QtPrintSupport, or a header of the window library (src/ui).
#
#   scripts/check-layers.sh [QT_HEADERS_DIR]
#
# QT_HEADERS_DIR is Qt's include folder (the one holding QtWidgets/); found by itself when not
# given. Prints each offending line and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
src=src
qt=${1:-}
if [ -z "$qt" ]; then
  qt=$(dirname "$(find /usr/include -maxdepth 3 -type d -name QtWidgets -print -quit)")
fi
[ -d "$qt/QtWidgets" ] || { echo "check-layers: Qt headers not found" >&2; exit 2; }

bad=0
core=$(realpath "$src/core")
while IFS= read -r -d '' file; do
  dir=$(dirname "$file")
  while IFS=: read -r line text; do
    [[ $text =~ include[[:space:]]*[\<\"]([^\>\"]+) ]] && header=${BASH_REMATCH[1]}
    case "$text" in
      *'<'*)
        name=${header#*/}   # <QtWidgets/QWidget> and <QWidget> alike
        for module in QtWidgets QtGui QtPrintSupport; do
          if [ "${header%%/*}" = "$module" ] || [ -e "$qt/$module/$name" ]; then
            echo "$file:$line: core includes a $module header: $text"
            bad=1
          fi
        done
        ;;
      *)
        if [ -e "$dir/$header" ]; then
          target="$dir/$header"
        elif [ -e "$src/core/$header" ]; then
          target="$src/core/$header"
        else
          target=""
        fi
        case "$target" in
          "$src/core/"*[!.]*) [[ $target == */../* ]] && [[ $(realpath "$target") != "$core"/* ]] && {
              echo "$file:$line: core includes a header outside the core library: $text"; bad=1; } ;;
          *)
            echo "$file:$line: core includes a header outside the core library: $text"
            bad=1
            ;;
        esac
        ;;
    esac
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" || true)
done < <(find "$src/core" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

if [ "$bad" -ne 0 ]; then
  echo "check-layers: the core library must not reach for windows (see above)" >&2
  exit 1
fi
echo "check-layers: core is free of window headers"
