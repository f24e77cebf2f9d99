#!/bin/sh
# Medição do xanto-web num mês grande, com o motor embutido do Firebird.
#
#   scripts/benchmark_web.sh [pasta de trabalho]      (padrão: /tmp/xanto-medicao-web)
#
#   XANTO_BUILD_MEDICAO  compilação usada e criada se preciso (padrão: <fontes>/build-medicao, Release)
#   LANCAMENTOS          lançamentos do diário do ano (padrão: 1000000; um décimo em março)
#   CLIENTES             clientes que seguem a geração na segunda medição (padrão: 20)
#   RODADAS              medições de cada caso, alternadas (padrão: 3)
#
# Monta a demonstração com o diário grande (scripts/benchmark/diario_grande.sql), sobe um
# xanto-web em 127.0.0.1 e gera março da entidade 1, os quatro grupos, em ensaio, pela API:
# sem ninguém seguindo os eventos (só a consulta do estado a cada segundo) e com CLIENTES
# WebSockets seguindo. Diz a duração de cada geração e a demora entre o fechamento de cada arquivo
# no motor e a chegada do evento a cada cliente (mediana, p95, máximo).
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
trabalho=${1:-/tmp/xanto-medicao-web}
build=${XANTO_BUILD_MEDICAO:-$raiz/build-medicao}
n=${LANCAMENTOS:-1000000}
clientes=${CLIENTES:-20}
rodadas=${RODADAS:-3}

for programa in isql-fb gfix cmake; do
  command -v "$programa" >/dev/null 2>&1 || { echo "Falta o programa $programa" >&2; exit 2; }
done

echo "== Compilação em $build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXANTO_TESTES=OFF >/dev/null
fi
cmake --build "$build" --target xanto-web xanto-medir-web xanto-criar-base

pasta="$trabalho/$n"
base="$pasta/ZORP_8/CIDADES/DEMO/ARQ2016/ZORP2016.FDB"
programa="$pasta/programa2016"
if [ ! -f "$pasta/carga-feita" ]; then
  echo "== Demonstração com o diário de $n lançamentos em $pasta"
  XANTO_BUILD="$build" sh "$raiz/scripts/criar_demo.sh" "$pasta" >/dev/null
  gfix -user SYSDBA -write async "$base"
  sed "s/@LANCAMENTOS@/$n/" "$raiz/scripts/benchmark/diario_grande.sql" >"$pasta/carga.sql"
  isql-fb -q -bail -ch WIN1252 -user SYSDBA "$base" -i "$pasta/carga.sql"
  touch "$pasta/carga-feita"
fi

dados="$pasta/dados-web"
rm -rf "$dados"
mkdir -p "$dados"
senha="medicao-$(date +%s)"
echo "$senha" | "$build/app/web/xanto-web" --pasta-dados "$dados" usuarios adicionar medicao --entidades todas --senha-stdin >/dev/null
porta=${PORTA:-18480}
"$build/app/web/xanto-web" --pasta-dados "$dados" --pasta-programa "$programa" --escutar "127.0.0.1:$porta" >"$dados/servico.log" 2>&1 &
servico=$!
trap 'kill "$servico" 2>/dev/null || true; wait "$servico" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  grep -q "escutando" "$dados/servico.log" && break
  sleep 0.2
done

echo "== Março, entidade 1, quatro grupos, pela API: 0 e $clientes clientes seguindo, $rodadas rodadas"
for r in $(seq 1 "$rodadas"); do
  for c in 0 "$clientes"; do
    "$build/app/web/xanto-medir-web" "http://127.0.0.1:$porta" medicao "$senha" 1 03 "$c"
  done
done
