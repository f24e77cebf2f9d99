#!/bin/bash
# Medição da geração num mês grande, pelo motor embutido e por um servidor Firebird "em outra
# cidade", comparada com a leitura do diário do mês. Um comando só:
#
#   scripts/benchmark.sh
#
#   LANCAMENTOS          lançamentos do diário no exercício (padrão 1000000; um décimo em março)
#   ATRASO_MS            atraso de cada pacote em cada sentido (padrão 10, ida e volta de 20 ms)
#   PORTA_PROXY          porta do procurador com atraso em 127.0.0.1 (padrão 3051)
#   XANTO_BUILD_MEDICAO  compilação Release usada e criada se preciso (padrão: <fontes>/build-medicao)
#
# O que faz: compila em Release; sobe o servidor Firebird 3 desta máquina em 127.0.0.1
# (scripts/servidor_firebird.sh); monta a demonstração e, numa cópia dela, carrega o diário grande
# (scripts/benchmark/diario_grande.sql); põe entre o Xanto e o servidor o procurador com atraso
# (scripts/benchmark/proxy_atraso.cpp), que conta as idas e voltas; e mede, para março da
# entidade 1:
#   - o grupo CONTÁBEIS do mês grande pelo motor embutido e pelo servidor com atraso, cada um ao
#     lado da leitura de referência pelo mesmo caminho (o isql lendo o diário do mês, saída
#     descartada): tempos, razão, idas e voltas e memória máxima do xanto-gerar;
#   - os quatro grupos da demonstração pelo servidor com atraso, com as idas e voltas contadas e
#     o orçamento (2 por comando distinto, 1 por nova execução, mais conexões e transações);
#   - que os arquivos saem iguais byte a byte pelos dois caminhos (e, na demonstração, também com
#     as consultas na forma literal das regras do tribunal, XANTO_CONSULTAS_LITERAIS).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${XANTO_BUILD_MEDICAO:-$raiz/build-medicao}
lancamentos=${LANCAMENTOS:-1000000}
atraso=${ATRASO_MS:-10}
porta=${PORTA_PROXY:-3051}
pasta_servidor=${XANTO_TESTE_SERVIDOR_PASTA:-/var/lib/xanto-teste}
usuario=${XANTO_USUARIO:-QRVZORP8}
senha=${XANTO_SENHA:-kivo}

for programa in isql-fb gfix /usr/bin/time cmake ninja; do
  command -v "$programa" >/dev/null 2>&1 || "$raiz/scripts/instalar.sh" >/dev/null
done
command -v /usr/bin/time >/dev/null 2>&1 || apt-get install -y -q time >/dev/null

echo "== Compilação Release em $build"
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXANTO_TESTES=OFF >/dev/null
cmake --build "$build" --target xanto-gerar xanto-criar-base xanto_engine >/dev/null
cmake -S "$raiz/scripts/benchmark" -B "$build/medicao" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DXANTO_RAIZ="$raiz" -DXANTO_BUILD="$build" >/dev/null
cmake --build "$build/medicao" >/dev/null
gerar="$build/app/xanto-gerar"
proxy="$build/medicao/xanto-proxy-atraso"

echo "== Servidor Firebird em 127.0.0.1"
"$raiz/scripts/servidor_firebird.sh" iniciar

trabalho="$pasta_servidor/medicao"
rm -rf "$trabalho"
mkdir -p "$trabalho"
saida="$trabalho/saida"
mkdir -p "$saida"

contagem="$trabalho/contagem.txt"
. "$raiz/scripts/benchmark/comum.sh"

# Uma instalação da demonstração com dois ZORP.INI: o do motor embutido (arquivo local) e o do
# servidor pelo procurador (127.0.0.1/PORTA, o Firebird do Linux).
montar() {
  local pasta=$1
  XANTO_BUILD="$build" sh "$raiz/scripts/criar_demo.sh" "$pasta" >/dev/null
  zorp_servidor "$pasta/servidor" "$pasta/ZORP_8/CIDADES/DEMO"
}

echo "== Demonstração e mês grande ($lancamentos lançamentos no exercício)"
montar "$trabalho/demo"
montar "$trabalho/grande"
base="$trabalho/grande/ZORP_8/CIDADES/DEMO/ARQ2016/ZORP2016.FDB"
gfix -user SYSDBA -write async "$base"
sed "s/@LANCAMENTOS@/$lancamentos/" "$raiz/scripts/benchmark/diario_grande.sql" >"$trabalho/carga.sql"
inicio=$(date +%s)
isql-fb -q -bail -ch WIN1252 -user SYSDBA "$base" -i "$trabalho/carga.sql"
echo "carga do diário: $(($(date +%s) - inicio)) s, base com $(du -m "$base" | cut -f1) MB"
# O servidor roda como firebird e abre as bases desta pasta.
chmod -R a+rwX "$trabalho"

# Roda o xanto-gerar e deixa em $t (s), $mem (MB) o tempo e a memória máxima.
medir_gerar() {
  local programa=$1 destino=$2
  shift 2
  rm -rf "$destino"
  mkdir -p "$destino"
  local codigo=0
  /usr/bin/time -v -o "$destino.time" "$gerar" --pasta-programa "$programa" --entidade 1 --mes 03 --destino "$destino" "$@" \
    >"$destino.txt" 2>&1 || codigo=$?
  # 1 = arquivos com erro (a demonstração tem um CPF inválido de propósito): a geração terminou.
  if [ "$codigo" -gt 1 ]; then
    cat "$destino.txt" >&2
    exit "$codigo"
  fi
  tempo_e_memoria "$destino.time"
}

# A leitura de referência: o diário do mês inteiro pelo isql, saída descartada.
medir_referencia() {
  local banco=$1
  echo "SELECT * FROM CONDIA_TCE WHERE DATAE BETWEEN '2016-03-01' AND '2016-03-31';" >"$trabalho/referencia.sql"
  local i0 i1
  i0=$(date +%s%N)
  ISC_USER=$usuario ISC_PASSWORD=$senha isql-fb -q -ch WIN1252 "$banco" -i "$trabalho/referencia.sql" >/dev/null
  i1=$(date +%s%N)
  ref=$(awk -v a="$i0" -v b="$i1" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')
}


echo
echo "== Medições (março, entidade 1)"
linhas=()
# A leitura de referência não depende do Xanto: medida uma vez por caminho.
medir_referencia "$base"
ref_embutido=$ref
iniciar_proxy
medir_referencia "127.0.0.1/$porta:$base"
v_ref=$(viagens)
ref_servidor=$ref

# Os casos para um xanto-gerar: $1 rótulo, $2 programa, $3 pasta de saída.
medir_casos() {
  local rotulo=$1 programa=$2 pasta=$3
  gerar=$programa
  # 1. Motor embutido.
  medir_gerar "$trabalho/grande/programa2016" "$pasta/embutido" --grupos contabil
  linhas+=("| $rotulo | embutido, mesma máquina | ${t} s | ${ref_embutido} s | $(razao "$t" "$ref_embutido") | - | ${mem} MB |")
  # 2. Servidor com atraso.
  iniciar_proxy
  medir_gerar "$trabalho/grande/servidor" "$pasta/servidor" --grupos contabil
  local v
  v=$(viagens)
  linhas+=("| $rotulo | servidor, ida e volta de $((2 * atraso)) ms | ${t} s | ${ref_servidor} s | $(razao "$t" "$ref_servidor") | ${v} (referência: ${v_ref}) | ${mem} MB |")
  # 3. Os quatro grupos da demonstração pelo servidor com atraso.
  iniciar_proxy
  XANTO_ESTATISTICAS_BANCO=1 medir_gerar "$trabalho/demo/servidor" "$pasta/demo"
  linhas+=("| $rotulo | demonstração, 4 grupos, servidor | ${t} s | - | - | $(viagens) | ${mem} MB |")
  parar_proxy
}

if [ -n "${GERAR_ANTERIOR:-}" ]; then
  medir_casos antes "$GERAR_ANTERIOR" "$saida/antes"
fi
medir_casos agora "$build/app/xanto-gerar" "$saida"
gerar="$build/app/xanto-gerar"
conexoes=$(sed -n 's/^banco: \([0-9]*\) conexoes.*/\1/p' "$saida/demo.txt")
transacoes=$(sed -n 's/^banco: .*, \([0-9]*\) transacoes.*/\1/p' "$saida/demo.txt")
preparos=$(sed -n 's/^banco: .*, \([0-9]*\) preparos.*/\1/p' "$saida/demo.txt")
execucoes=$(sed -n 's/^banco: .*, \([0-9]*\) execucoes.*/\1/p' "$saida/demo.txt")
gravacoes=$(sed -n 's/^banco: .*, \([0-9]*\) gravacoes.*/\1/p' "$saida/demo.txt")
# Cada conexão custa 6 idas e voltas (4 para entrar, 2 para sair); cada transação, 2; cada
# gravação, mais 1 (o número de linhas afetadas).
orcamento=$((2 * preparos + (execucoes - preparos) + gravacoes + 6 * conexoes + 2 * transacoes))

# 4. Os mesmos bytes pelos dois caminhos; na demonstração, também com as consultas na forma
# literal das regras do tribunal (no mês grande ela percorreria o diário inteiro a cada conta); e,
# com GERAR_ANTERIOR, os mesmos da versão anterior no mês grande.
diff -r -x REMESSA.json "$saida/embutido" "$saida/servidor" >/dev/null || { echo "ARQUIVOS DIFERENTES entre embutido e servidor" >&2; exit 1; }
medir_gerar "$trabalho/demo/programa2016" "$saida/demo-embutido"
XANTO_CONSULTAS_LITERAIS=1 medir_gerar "$trabalho/demo/programa2016" "$saida/demo-literal"
diff -r -x REMESSA.json "$saida/demo-embutido" "$saida/demo-literal" >/dev/null ||
  { echo "ARQUIVOS DIFERENTES com as consultas literais" >&2; exit 1; }
if [ -n "${GERAR_ANTERIOR:-}" ]; then
  diff -r -x REMESSA.json "$saida/antes/embutido" "$saida/embutido" >/dev/null ||
    { echo "ARQUIVOS DIFERENTES da versão anterior" >&2; exit 1; }
fi

echo
echo "| | caso | geração | leitura de referência | razão | idas e voltas | memória máxima |"
echo "|---|---|---|---|---|---|---|"
printf '%s\n' "${linhas[@]}"
echo
echo "Orçamento de idas e voltas da demonstração: ${orcamento} (2 por comando distinto: ${preparos}; 1 por nova execução:" \
  "$((execucoes - preparos)); mais 1 por gravação: ${gravacoes}; 6 por conexão: ${conexoes}; 2 por transação: ${transacoes})."
echo "Arquivos iguais byte a byte: mês grande pelo embutido e pelo servidor$([ -n "${GERAR_ANTERIOR:-}" ] && echo " e pela versão anterior")" \
  "($(cat "$saida/embutido"/*.rem | wc -l) linhas); demonstração com as consultas da geração e com as literais."
