#!/bin/sh
# Tarefa principal na base de demonstração: instala, compila, monta a demonstração e a mostra.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar.sh"
"$raiz/scripts/compilar.sh"
"$raiz/scripts/criar_demo.sh"
build=${XANTO_BUILD:-$raiz/build}

# Remessas de janeiro e de março de 2016 e de janeiro de 2015 da prefeitura (entidade 001).
# A demonstração tem problemas de propósito: o código 1 (arquivos com erro) é esperado.
gerar() {
  destino="$raiz/demo/remessa-$1-$2"
  mkdir -p "$destino"
  echo
  echo "=== Remessa $2/$1 -> $destino"
  "$build/app/xanto-gerar" --pasta-programa "$raiz/demo/programa$1" --entidade 1 --mes "$2" --destino "$destino" || {
    codigo=$?
    [ "$codigo" -eq 1 ] || exit "$codigo"
  }
}
gerar 2016 01
gerar 2016 03
gerar 2015 01

# A conferência da remessa de março, comparada com a de janeiro: código 1 (há achados) é esperado.
echo
echo "=== Conferência da remessa 03/2016, comparada com a de 01/2016"
"$build/app/xanto-conferir" "$raiz/demo/remessa-2016-03" --anterior "$raiz/demo/remessa-2016-01" || {
  codigo=$?
  [ "$codigo" -eq 1 ] || exit "$codigo"
}
