#!/usr/bin/env bash
# The shell make runs a cross-build's recipes with (make SHELL=...): a build that runs the
# Windows programs it has just made (Firebird's message and parser generators, its isql and
# gbak for the security database) runs each ".exe" in a command's place through Wine. Wine
# finds the MinGW runtime and the libraries through WINEPATH, set by the caller.
if [ "$1" = "-c" ]; then
  shift
  script=$(printf '%s' "$1" | sed -E 's#(^|[;&|(`]|\b(then|do|else|exec))([[:space:]]*)([^[:space:];&|()`]+\.exe)([[:space:]]|$|;|\))#\1\3wine \4\5#g')
  shift
  exec /bin/bash -c "$script" "$@"
fi
exec /bin/bash "$@"
