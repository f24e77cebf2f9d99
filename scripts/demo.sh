#!/bin/sh
# Tarefa principal na base de demonstração: instala, compila, monta a demonstração e a mostra.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar.sh"
"$raiz/scripts/compilar.sh"
"$raiz/scripts/criar_demo.sh"
build=${XANTO_BUILD:-$raiz/build}
"$build/app/xanto-criar-base" --listar "$raiz/demo/ZORP_8/CIDADES/DEMO/ARQ2016/ZORP2016.FDB"
