# Shared settings of the Windows build's scripts (sourced, not run).
#
# The cache holds what the program's build does not change: Debian's sources, and each library
# cross-built and installed into CACHE/prefix. A library is built again only when its source
# version, its patches or its build script changed (its stamp in CACHE/stamps).

QS_WINDOWS_CACHE=${QS_WINDOWS_CACHE:-$HOME/.cache/qsck-windows}
HOST=x86_64-w64-mingw32
PREFIX="$QS_WINDOWS_CACHE/prefix"
STAMPS="$QS_WINDOWS_CACHE/stamps"
WINDOWS_SCRIPTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PATCHES="$WINDOWS_SCRIPTS/patches"
JOBS=${QS_WINDOWS_JOBS:-$(nproc)}
mkdir -p "$PREFIX" "$STAMPS" "$QS_WINDOWS_CACHE/build"

# The POSIX-threads flavour of Debian's MinGW compilers: std::thread and std::mutex need it.
export CC=$HOST-gcc-posix CXX=$HOST-g++-posix
export AR=$HOST-ar RANLIB=$HOST-ranlib WINDRES=$HOST-windres STRIP=$HOST-strip

TOOLCHAIN="$(cd "$WINDOWS_SCRIPTS/../.." && pwd)/cmake/windows-toolchain.cmake"

source_of() { bash "$WINDOWS_SCRIPTS/sources.sh" "$QS_WINDOWS_CACHE" "$1"; }

# The stamp of a library: its source folder's name, its patches, its build script and the
# scripts every build shares.
stamp_of() {
  local name=$1 src=$2
  { echo "$src"; cat "$PATCHES/$name"/*.patch 2>/dev/null; cat "$WINDOWS_SCRIPTS/build-$name.sh" \
      "$WINDOWS_SCRIPTS/common.sh" "$WINDOWS_SCRIPTS/wine-shell.sh"; } | sha256sum | cut -c1-16
}
is_built() { [ "$(cat "$STAMPS/$1" 2>/dev/null)" = "$2" ]; }
mark_built() { echo "$2" >"$STAMPS/$1"; }

# Applies the project's patches of a library to a fresh copy of its source.
patched_copy() {
  local name=$1 src=$2 dest=$3
  rm -rf "$dest"
  cp -a "$src" "$dest"
  local p
  for p in "$PATCHES/$name"/*.patch; do
    [ -e "$p" ] || continue
    patch -d "$dest" -p1 --quiet --forward <"$p"
  done
}

# The start of every build script: the source of Debian's PACKAGE as $src and the stamp of
# library NAME as $stamp; the script ends here when that library is built already.
begin_library() {
  src=$(source_of "$2")
  stamp=$(stamp_of "$1" "$src")
  if is_built "$1" "$stamp"; then exit 0; fi
}

# Configures, builds and installs a CMake project into the cache's prefix with the toolchain;
# the arguments after the name and source are the project's options.
cmake_library() {
  local name=$1 source=$2
  shift 2
  local build="$QS_WINDOWS_CACHE/build/$name"
  rm -rf "$build"
  (cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
     -DQS_WINDOWS_PREFIX="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@" \
    && cmake --build "$build" --parallel "$JOBS" && cmake --install "$build") >"$build.log" 2>&1 || { tail -30 "$build.log" >&2; return 1; }
}
