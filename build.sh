#!/bin/sh
# Sets up a Debian 12 machine for Korvanta, builds it and runs it or its tests.
#   ./build.sh run    install what is missing, build, run the client against the stand-in
#                     practice server (tools/run-client.sh) until it closes or Ctrl+C
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh build  install what is missing, build everything (tests and benchmarks too)
# `run` builds only what running needs (the programs, their data, the stand-in server).
# BUILD_DIR (default: build, or build-unity with UNITY=1) and JOBS (default: all cores) may be set
# in the environment. UNITY=1 compiles each library in a few large batches of its files: a cold
# build takes about half the time, a rebuild after touching one file longer. CI uses it; developers
# usually don't. Each setting keeps its own build folder, so switching does not rebuild the other.
set -eu

cd "$(dirname "$0")"
ROOT=$(pwd)
UNITY_BUILD=OFF
[ "${UNITY:-0}" = 1 ] && UNITY_BUILD=ON
if [ "$UNITY_BUILD" = ON ]; then
  BUILD_DIR=${BUILD_DIR:-$ROOT/build-unity}
else
  BUILD_DIR=${BUILD_DIR:-$ROOT/build}
fi
JOBS=${JOBS:-$(nproc)}
MODE=${1:-}

case "$MODE" in
  run|test|build) ;;
  *) echo "usage: $0 run|test|build" >&2; exit 2 ;;
esac

install_missing_packages() {
  missing=""
  for pkg in $(grep -v '^#' tools/debian-packages.txt); do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing="$missing $pkg"
    fi
  done
  [ -z "$missing" ] && return 0
  echo "Installing Debian packages:$missing"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
}

install_missing_packages

if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$ROOT"
  # Debug info names the build folder; without this, a second checkout never hits the cache.
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
  # Files that use the precompiled headers (cmake/pch) are cached only with these.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi

START=$(date +%s)
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=$UNITY_BUILD
else
  # A folder configured by hand without the option builds without batches.
  CONFIGURED=$(sed -n 's/^CMAKE_UNITY_BUILD:BOOL=//p' "$BUILD_DIR/CMakeCache.txt")
  case "${CONFIGURED:-OFF}" in ON|on|1|TRUE|true) CONFIGURED=ON ;; *) CONFIGURED=OFF ;; esac
  if [ "$CONFIGURED" != "$UNITY_BUILD" ]; then
    echo "$BUILD_DIR was configured with CMAKE_UNITY_BUILD=$CONFIGURED: switching it to $UNITY_BUILD rebuilds everything there." >&2
    cmake "$BUILD_DIR" -DCMAKE_UNITY_BUILD=$UNITY_BUILD
  fi
fi
TARGET=all
[ "$MODE" = run ] && TARGET=korvanta_programs
cmake --build "$BUILD_DIR" -j "$JOBS" --target "$TARGET"
echo "Build took $(( $(date +%s) - START )) s (JOBS=$JOBS, unity build $UNITY_BUILD, target $TARGET)."

case "$MODE" in
  test)
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
    ;;
  run)
    # The client against the stand-in practice server, until the client closes or Ctrl+C.
    BUILD_DIR="$BUILD_DIR" exec "$ROOT/tools/run-client.sh"
    ;;
esac
