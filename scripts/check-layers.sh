#!/usr/bin/env bash
# Checks that the core library stays free of windows: no file under src/core includes a header
# of QtWidgets, QtGui or QtPrintSupport, or a header of the window library (src/ui).
#
#   scripts/check-layers.sh [QT_HEADERS_DIR [COMPILE_COMMANDS_JSON]]
#
# QT_HEADERS_DIR is Qt's include folder (the one holding QtWidgets/); found by itself when not
# given. Prints each offending line and exits 1 when there is one.
#
# Two checks: the include lines as written, and, with the build's compile_commands.json, what
# the compiler's preprocessor really reads for every file of the core (with the core's own
# flags): that one also sees includes built by macros, written after a comment, spelled with
# "..", of any file extension, and headers that include others.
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
        if [ -e "$src/ui/$header" ] && [ ! -e "$src/core/$header" ]; then
          echo "$file:$line: core includes a window header: $text"
          bad=1
        fi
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

# What the preprocessor reads, file by file, with the flags the build compiles the core with.
commands=${2:-}
if [ -n "$commands" ] && [ -f "$commands" ]; then
  command=$(grep '"command": .*qscore\.dir/.*\.cpp",$' "$commands" | head -1 |
            sed -e 's/^ *"command": "//' -e 's/",$//' -e 's/\\"/"/g' -e 's/ -o [^ ]*//' -e 's/ -c [^ ]*$//' || true)
  [ -n "$command" ] || { echo "check-layers: no core compile command in $commands" >&2; exit 2; }
  ui=$(realpath "$src/ui")
  qtroot=$(realpath "$qt")
  deps=$(mktemp)
  export QS_CORE_COMMAND="$command"
  # each file's dependencies as "file dependency" lines
  depends() {
    xargs -0 -n 8 -P "$(nproc)" bash -c 'for f in "$@"; do eval "$QS_CORE_COMMAND -w -x c++ -M -MG \"\$f\"" 2>/dev/null | tr -d "\\\\" | tr " " "\n" | grep -v -e "^\$" -e ":\$" | sed "s|^|$f |"; done' _
  }
  # first every core file at once (one preprocessor run); only when that reads a window header
  # is each file looked at alone, to name it
  all=$(mktemp --suffix=.cpp)
  trap 'rm -f "$deps" "$all"' EXIT
  find "$src/core" -type f \( -name '*.h' -o -name '*.cpp' \) -printf '#include "%p"\n' | sed "s|\"$src/|\"$(realpath "$src")/|" > "$all"
  printf '%s\0' "$all" | depends > "$deps" || true
  if grep -q -e "$(realpath "$src/ui")/" -e "/QtWidgets/" -e "/QtGui/" -e "/QtPrintSupport/" -e "/src/ui/" -e "/\.\./ui/" "$deps"; then
    find "$src/core" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | depends > "$deps" || true
  fi
  while read -r file dep; do
    [ -e "$dep" ] || continue
    real=$(realpath "$dep")
    case "$real" in
      "$ui"/*) echo "$file: the preprocessor reads a window header: $dep"; bad=1 ;;
      "$qtroot"/QtWidgets/*|"$qtroot"/QtGui/*|"$qtroot"/QtPrintSupport/*)
        echo "$file: the preprocessor reads a ${real#"$qtroot"/} header"; bad=1 ;;
    esac
  done < <(sort -u "$deps")
fi

if [ "$bad" -ne 0 ]; then
  echo "check-layers: the core library must not reach for windows (see above)" >&2
  exit 1
fi
echo "check-layers: core is free of window headers"
