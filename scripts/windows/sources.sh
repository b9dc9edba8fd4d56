#!/usr/bin/env bash
# Fetches and unpacks the Debian source package of a library for the Windows build.
#
#   scripts/windows/sources.sh CACHE PACKAGE
#
# prints the folder the source was unpacked into (CACHE/src/PACKAGE-VERSION). The machine's apt
# lists hold only binary packages; the source lists are derived from the system's own list
# (its "deb" lines as "deb-src") into a private folder under CACHE, and apt is pointed at them
# there, so nothing under /etc/apt changes and no host is named here. A source already unpacked
# is not fetched again.
set -euo pipefail

cache=$1
package=$2
apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$cache/src"

list="$apt_dir/sources.list"
if [ ! -s "$list" ]; then
  tmp="$list.tmp"
  : >"$tmp"
  # deb822 files: each stanza's Types, URIs, Suites and Components
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk '
      function flush() { if (uris != "" && suites != "") { n = split(suites, s, " "); for (i = 1; i <= n; i++) print "deb-src " uris " " s[i] " " comps } uris = ""; suites = ""; comps = "" }
      /^[[:space:]]*$/ { flush(); next }
      /^URIs:/ { uris = $2 }
      /^Suites:/ { $1 = ""; sub(/^ /, ""); suites = $0 }
      /^Components:/ { $1 = ""; sub(/^ /, ""); comps = $0 }
      END { flush() }
    ' "$f" >>"$tmp"
  done
  # one-line lists
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$f" >>"$tmp"
  done
  sort -u "$tmp" >"$list"
  rm -f "$tmp"
  if [ ! -s "$list" ]; then
    echo "No apt source list found to derive the source lists from." >&2
    exit 1
  fi
fi

apt_opts=(-o "Dir::Etc::sourcelist=$list" -o "Dir::Etc::sourceparts=-" -o "APT::Get::List-Cleanup=0"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives")
if [ ! -e "$apt_dir/lists/.updated" ] || [ -n "$(find "$apt_dir/lists/.updated" -mtime +7 2>/dev/null)" ]; then
  apt-get -qq "${apt_opts[@]}" update >&2
  touch "$apt_dir/lists/.updated"
fi

version=$(apt-cache "${apt_opts[@]}" showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | head -1)
if [ -z "$version" ]; then
  echo "The source package $package is not in the source lists." >&2
  exit 1
fi
upstream=${version#*:}
upstream=${upstream%-*}
target="$cache/src/$package-$upstream"
if [ ! -f "$target/.unpacked" ]; then
  work=$(mktemp -d "$cache/src/.fetch-XXXXXX")
  (cd "$work" && apt-get -qq "${apt_opts[@]}" source --download-only "$package=$version" >&2)
  dsc=$(ls "$work"/*.dsc | head -1)
  rm -rf "$target"
  dpkg-source --no-check -x "$dsc" "$target" >&2
  rm -rf "$work"
  rm -f "$cache/src/${package}_"*   # the copies of the archives dpkg-source leaves beside it
  touch "$target/.unpacked"
fi
echo "$target"
