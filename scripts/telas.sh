#!/bin/sh
# Desenha as janelas com a base de demonstração (sem tela, 1366x768; a geração e a escolha dos
# arquivos também em 1024x600) em docs/telas/. O campo da pasta mostra uma pasta de contador
# (XANTO_PASTA_MOSTRADA), nunca a desta máquina.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${XANTO_BUILD:-$raiz/build}
demo=${XANTO_DEMO:-$raiz/demo}
[ -d "$demo/programa2016" ] || "$raiz/scripts/criar_demo.sh" "$demo"
saida=${1:-$raiz/docs/telas}
mostrada=${XANTO_PASTA_MOSTRADA:-'C:\Users\contador\Documents\E-CONTAS\'}
QT_QPA_PLATFORM=offscreen "$build/app/xanto-telas" --pasta-programa "$demo/programa2016" \
  --destino "$demo/remessa-telas" --saida "$saida" --mes 01 --pasta-mostrada "$mostrada"
