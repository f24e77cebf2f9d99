#!/bin/sh
# Medição do congelamento da janela de geração num mês grande, com o motor embutido do Firebird.
#
#   scripts/benchmark_janela.sh [pasta de trabalho]      (padrão: /tmp/xanto-medicao-janela)
#
#   XANTO_BUILD_MEDICAO  compilação usada e criada se preciso (padrão: <fontes>/build-medicao, Release)
#   LANCAMENTOS          lançamentos do diário do ano (padrão: 1000000; um décimo em março)
#
# Monta a demonstração, carrega no exercício de 2016 o diário grande
# (scripts/benchmark/diario_grande.sql, o mesmo do scripts/benchmark_movcondetalhe.sh) e gera
# março da entidade 1, os quatro grupos, pela janela de geração sem tela (xanto-medir-janela).
# Um relógio de 10 ms na janela anota o intervalo entre as batidas; o resultado é o maior
# congelamento do laço de eventos durante a geração (e os cinco maiores intervalos). A base
# carregada fica na pasta de trabalho e é reaproveitada na próxima medição com o mesmo tamanho.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
trabalho=${1:-/tmp/xanto-medicao-janela}
build=${XANTO_BUILD_MEDICAO:-$raiz/build-medicao}
n=${LANCAMENTOS:-1000000}

for programa in isql-fb gfix cmake; do
  command -v "$programa" >/dev/null 2>&1 || { echo "Falta o programa $programa" >&2; exit 2; }
done

echo "== Compilação em $build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXANTO_TESTES=OFF >/dev/null
fi
cmake --build "$build" --target xanto-medir-janela xanto-criar-base

pasta="$trabalho/$n"
base="$pasta/ZORP_8/CIDADES/DEMO/ARQ2016/ZORP2016.FDB"
programa="$pasta/programa2016"
if [ ! -f "$pasta/carga-feita" ]; then
  echo "== Demonstração com o diário de $n lançamentos em $pasta"
  XANTO_BUILD="$build" sh "$raiz/scripts/criar_demo.sh" "$pasta" >/dev/null
  # Carga sem gravação forçada (só acelera a carga; a medição só lê).
  gfix -user SYSDBA -write async "$base"
  sed "s/@LANCAMENTOS@/$n/" "$raiz/scripts/benchmark/diario_grande.sql" >"$pasta/carga.sql"
  inicio=$(date +%s)
  isql-fb -q -bail -ch WIN1252 -user SYSDBA "$base" -i "$pasta/carga.sql"
  echo "carga do diário: $(($(date +%s) - inicio)) s, base com $(du -m "$base" | cut -f1) MB"
  touch "$pasta/carga-feita"
fi

echo "== Geração de março, entidade 1, pela janela (offscreen)"
rm -rf "$pasta/remessa"
QT_QPA_PLATFORM=offscreen "$build/app/xanto-medir-janela" --pasta-programa "$programa" --entidade 1 --mes 03 \
  --destino "$pasta/remessa"
