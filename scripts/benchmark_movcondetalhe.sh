#!/bin/sh
# Medição do MOVCONDETALHE num exercício grande, com o motor embutido do Firebird.
#
#   scripts/benchmark_movcondetalhe.sh [pasta de trabalho]      (padrão: /tmp/xanto-medicao)
#
#   XANTO_BUILD_MEDICAO  compilação Release usada e criada se preciso (padrão: <fontes>/build-medicao)
#   LANCAMENTOS          tamanhos do diário do ano, separados por espaço (padrão: "1000000 100000")
#
# Para cada tamanho: monta a demonstração, carrega no exercício de 2016 o diário grande
# (scripts/benchmark/diario_grande.sql: 300 contas com conta corrente, 5.000 credores, um décimo
# dos lançamentos em março; índices do diário por conta e por data, como numa base da suíte) e mede,
# para março da entidade 1:
#   1. o tempo de banco das consultas do arquivo como texto literal, sem as condições de índice
#      (a consulta de licitação a cada linha do tipo 7), e o da forma que o construtor usa, com a
#      conferência de que as duas devolvem as mesmas linhas;
#   2. o plano de uma consulta de conta em cada forma;
#   3. o movcondetalhe.rem sozinho (tempo, linhas por segundo, memória máxima do processo);
#   4. o grupo CONTÁBEIS inteiro pelo xanto-gerar (movcondetalhe.rem e os três balancetes), com a
#      memória máxima do processo; e que o movcondetalhe.rem sai igual byte a byte nos dois.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
trabalho=${1:-/tmp/xanto-medicao}
build=${XANTO_BUILD_MEDICAO:-$raiz/build-medicao}
tamanhos=${LANCAMENTOS:-"1000000 100000"}

for programa in isql-fb gfix /usr/bin/time cmake; do
  command -v "$programa" >/dev/null 2>&1 || { echo "Falta o programa $programa" >&2; exit 2; }
done

echo "== Compilação Release em $build"
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXANTO_TESTES=OFF >/dev/null
cmake --build "$build" --target xanto-gerar xanto-criar-base xanto_engine
cmake -S "$raiz/scripts/benchmark" -B "$build/medicao" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DXANTO_RAIZ="$raiz" -DXANTO_BUILD="$build" >/dev/null
cmake --build "$build/medicao"
medir="$build/medicao/xanto-medir-movcondetalhe"
gerar="$build/app/xanto-gerar"

# Valor de uma linha da saída de /usr/bin/time -v.
campo_time() { sed -n "s/^[[:space:]]*$1: //p" "$2"; }

for n in $tamanhos; do
  pasta="$trabalho/$n"
  echo
  echo "==================== diário com $n lançamentos ($pasta)"
  XANTO_BUILD="$build" sh "$raiz/scripts/criar_demo.sh" "$pasta" >/dev/null
  base="$pasta/ZORP_8/CIDADES/DEMO/ARQ2016/ZORP2016.FDB"
  programa="$pasta/programa2016"
  mkdir -p "$pasta/exemplos" "$pasta/so-detalhe" "$pasta/contabeis"

  # Carga sem gravação forçada (só acelera a carga; as medições só leem).
  gfix -user SYSDBA -write async "$base"
  sed "s/@LANCAMENTOS@/$n/" "$raiz/scripts/benchmark/diario_grande.sql" >"$pasta/carga.sql"
  inicio=$(date +%s)
  isql-fb -q -bail -ch WIN1252 -user SYSDBA "$base" -i "$pasta/carga.sql"
  echo "carga do diário: $(($(date +%s) - inicio)) s, base com $(du -m "$base" | cut -f1) MB"

  echo "-- 1. tempo de banco das consultas (março, entidade 1)"
  "$medir" consultas --pasta-programa "$programa" --entidade 1 --mes 03 --exemplos "$pasta/exemplos"

  echo "-- 2. plano de uma consulta de conta (tipo 6)"
  for forma in literal indexada; do
    printf '%s: ' "$forma"
    { echo "SET PLANONLY ON;"; cat "$pasta/exemplos/conta_$forma.sql"; } |
      isql-fb -q -ch WIN1252 -user SYSDBA "$base" | grep PLAN
  done

  echo "-- 3. movcondetalhe.rem sozinho"
  /usr/bin/time -v -o "$pasta/so-detalhe.time" "$medir" gerar --pasta-programa "$programa" --entidade 1 --mes 03 \
    --destino "$pasta/so-detalhe"
  echo "memória máxima do processo: $(campo_time 'Maximum resident set size (kbytes)' "$pasta/so-detalhe.time") KB"

  echo "-- 4. grupo CONTÁBEIS pelo xanto-gerar"
  codigo=0
  /usr/bin/time -v -o "$pasta/contabeis.time" "$gerar" --pasta-programa "$programa" --entidade 1 --mes 03 \
    --destino "$pasta/contabeis" --grupos contabil >"$pasta/contabeis.txt" 2>&1 || codigo=$?
  # 1 = arquivos com erro (a demonstração tem um CPF inválido de propósito): a geração terminou.
  if [ "$codigo" -gt 1 ]; then
    cat "$pasta/contabeis.txt" >&2
    exit "$codigo"
  fi
  grep '\.rem' "$pasta/contabeis.txt"
  echo "tempo total: $(campo_time 'Elapsed (wall clock) time (h:mm:ss or m:ss)' "$pasta/contabeis.time")," \
    "memória máxima do processo: $(campo_time 'Maximum resident set size (kbytes)' "$pasta/contabeis.time") KB"
  if cmp -s "$pasta/so-detalhe/movcondetalhe.rem" "$pasta/contabeis/movcondetalhe.rem"; then
    echo "movcondetalhe.rem igual byte a byte nas duas gerações"
  else
    echo "movcondetalhe.rem DIFERENTE entre as duas gerações" >&2
    exit 1
  fi
done
