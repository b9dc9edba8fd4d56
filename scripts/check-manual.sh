#!/usr/bin/env bash
# Checks that the manual quotes the program's own words: every phrase the manual puts in
# “quotes” (a menu path "A → B" or "A › B" counts as its parts) is a text the program shows,
# found in its sources, or a section of the README the manual sends the reader to. A renamed
# button, menu item or message then fails here until the manual says it too. What the user
# types (examples) is marked <kbd> in the manual, not quoted.
#
#   scripts/check-manual.sh
#
# Prints each phrase it cannot find and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
manual=docs/manual/index.html
[ -f "$manual" ] || { echo "check-manual: $manual not found" >&2; exit 2; }

mapfile -t phrases < <(grep -o '“[^”]*”' "$manual" | sed 's/<[^>]*>//g; s/^“//; s/”$//' \
  | sed 's/ → /\n/g; s/ › /\n/g' | sed 's/^ *//; s/ *$//' | sort -u)
[ "${#phrases[@]}" -gt 20 ] || { echo "check-manual: only ${#phrases[@]} quoted phrases found" >&2; exit 2; }

sections=$(grep -E '^#+ ' README.md | sed -E 's/^#+ +//; s/^[0-9]+\. //')
missing=0
for phrase in "${phrases[@]}"; do
  [ -n "$phrase" ] || continue
  if grep -rqF --include='*.cpp' --include='*.h' --include='*.sql' --include='*.fr3' -- "$phrase" src; then
    continue
  fi
  if grep -qxF -- "$phrase" <<<"$sections"; then
    continue
  fi
  echo "the manual quotes “$phrase”, which the program does not show"
  missing=1
done
exit "$missing"
