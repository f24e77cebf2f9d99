#!/bin/sh
# Instala o necessário, compila e roda todos os testes (é o que a integração contínua executa).
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar.sh"
"$raiz/scripts/compilar.sh"
build=${XANTO_BUILD:-$raiz/build}
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600
