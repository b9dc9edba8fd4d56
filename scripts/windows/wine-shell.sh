#!/usr/bin/env bash
# The shell make runs a cross-build's recipes with (make SHELL=...): a build that runs the
# Windows programs it has just made (Firebird's message and parser generators, its isql and
# gbak for the security database) runs each ".exe" in a command's place through Wine. Wine
# finds the MinGW runtime and the libraries through WINEPATH, set by the caller.
# Firebird's own build tells its programs where the engine's folder is (FIREBIRD, FIREBIRD_LOCK);
# a Windows program takes that as a Windows path, the folder's name as Wine shows it (Z:\...).
for var in FIREBIRD FIREBIRD_LOCK; do
  value=${!var:-}
  if [ "${value#/}" != "$value" ]; then
    export "$var=Z:${value//\//\\}"
  fi
done
if [ "$1" = "-c" ]; then
  shift
  script=$(printf '%s' "$1" | sed -E 's#(^|[;&|(`]|\b(then|do|else|exec))([[:space:]]*)([^[:space:];&|()`]+\.exe)([[:space:]]|$|;|\))#\1\3wine \4\5#g')
  shift
  exec /bin/bash -c "$script" "$@"
fi
exec /bin/bash "$@"
