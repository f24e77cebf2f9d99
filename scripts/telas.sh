#!/bin/sh
# Desenha as janelas com a base de demonstração (sem tela, 1366x768) em docs/telas/.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${XANTO_BUILD:-$raiz/build}
demo=${XANTO_DEMO:-$raiz/demo}
[ -d "$demo/programa2016" ] || "$raiz/scripts/criar_demo.sh" "$demo"
saida=${1:-$raiz/docs/telas}
QT_QPA_PLATFORM=offscreen "$build/app/xanto-telas" --pasta-programa "$demo/programa2016" \
  --destino "$demo/remessa-telas" --saida "$saida" --mes 01
