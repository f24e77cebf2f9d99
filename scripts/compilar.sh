#!/bin/sh
# Configura e compila o Xanto em ./build (ou na pasta dada em XANTO_BUILD).
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${XANTO_BUILD:-$raiz/build}
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${XANTO_TIPO:-RelWithDebInfo} >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)"
