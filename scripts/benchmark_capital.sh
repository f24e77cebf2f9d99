#!/bin/bash
# O mês inteiro de uma capital, os quatro grupos, pelo motor embutido e por um servidor Firebird
# "em outra cidade", comparado com a leitura simples das linhas do mês. Um comando só:
#
#   scripts/benchmark_capital.sh
#
#   ESCALA               tamanho da cidade (padrão 1: uma capital de uns dois milhões de habitantes,
#                        1.000.000 de lançamentos no diário; 0.5 e 2 mostram como o tempo cresce)
#   XANTO_CAPITAL        pasta da base grande, montada uma vez e reaproveitada (padrão
#                        /var/tmp/xanto-capital; fica fora do repositório: são centenas de MB)
#   ATRASO_MS            atraso de cada pacote em cada sentido (padrão 10, ida e volta de 20 ms)
#   PORTA_PROXY          porta do procurador com atraso em 127.0.0.1 (padrão 3051)
#   XANTO_BUILD_MEDICAO  compilação usada (padrão: <fontes>/build-medicao, criada em Release se preciso)
#
# O que faz: compila em Release; sobe o servidor Firebird desta máquina (scripts/servidor_firebird.sh);
# na primeira vez monta a demonstração e carrega nela o diário grande (scripts/benchmark/diario_grande.sql)
# e os outros grupos de uma capital (scripts/benchmark/capital.sql); depois mede março da entidade 1:
#   - a leitura de referência: um SELECT das linhas do mês de cada tabela que os quatro grupos leem
#     (as pequenas inteiras; isql, saída descartada), embutido e pelo servidor;
#   - os quatro grupos juntos, cada grupo sozinho, e o tempo de cada arquivo (o intervalo entre as
#     linhas que o xanto-gerar escreve ao fechar cada um), pelo motor embutido;
#   - os quatro grupos pelo servidor com atraso, com as idas e voltas contadas pelo procurador;
#   - que os arquivos saem iguais byte a byte pelos dois caminhos.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${XANTO_BUILD_MEDICAO:-$raiz/build-medicao}
escala=${ESCALA:-1}
pasta=${XANTO_CAPITAL:-/var/tmp/xanto-capital}
atraso=${ATRASO_MS:-10}
porta=${PORTA_PROXY:-3051}
usuario=${XANTO_USUARIO:-QRVZORP8}
senha=${XANTO_SENHA:-kivo}
lancamentos=$(awk -v e="$escala" 'BEGIN { printf "%d", 1000000 * e }')

for programa in isql-fb gfix /usr/bin/time cmake ninja; do
  command -v "$programa" >/dev/null 2>&1 || "$raiz/scripts/instalar.sh" >/dev/null
done
command -v /usr/bin/time >/dev/null 2>&1 || apt-get install -y -q time >/dev/null

echo "== Compilação em $build"
# Uma compilação já configurada (a do desenvolvimento, por exemplo) é usada como está.
[ -f "$build/CMakeCache.txt" ] || cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXANTO_TESTES=OFF >/dev/null
cmake --build "$build" --target xanto-gerar xanto-criar-base xanto_engine >/dev/null
cmake -S "$raiz/scripts/benchmark" -B "$build/medicao" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DXANTO_RAIZ="$raiz" -DXANTO_BUILD="$build" >/dev/null
cmake --build "$build/medicao" >/dev/null
gerar="$build/app/xanto-gerar"
proxy="$build/medicao/xanto-proxy-atraso"

echo "== Servidor Firebird em 127.0.0.1"
"$raiz/scripts/servidor_firebird.sh" iniciar

trabalho="$pasta/escala-$escala"
cidade="$trabalho/ZORP_8/CIDADES/DEMO"
base="$cidade/ARQ2016/ZORP2016.FDB"
if [ ! -f "$trabalho/pronta" ]; then
  echo "== Base de uma capital na escala $escala ($lancamentos lançamentos no diário), em $trabalho"
  rm -rf "$trabalho"
  mkdir -p "$trabalho"
  XANTO_BUILD="$build" sh "$raiz/scripts/criar_demo.sh" "$trabalho" >/dev/null
  gfix -user SYSDBA -write async "$base"
  inicio=$(date +%s)
  sed "s/@LANCAMENTOS@/$lancamentos/" "$raiz/scripts/benchmark/diario_grande.sql" >"$trabalho/diario.sql"
  isql-fb -q -bail -ch WIN1252 -user SYSDBA "$base" -i "$trabalho/diario.sql"
  sed "s/@ESCALA@/$escala/" "$raiz/scripts/benchmark/capital.sql" >"$trabalho/capital.sql"
  isql-fb -q -bail -ch WIN1252 -user SYSDBA "$base" -i "$trabalho/capital.sql"
  gfix -user SYSDBA -write sync "$base"
  echo "carga: $(($(date +%s) - inicio)) s, base com $(du -m "$base" | cut -f1) MB"
  touch "$trabalho/pronta"
fi
contagem="$trabalho/contagem.txt"
. "$raiz/scripts/benchmark/comum.sh"
zorp_servidor "$trabalho/servidor" "$cidade"
# O servidor roda como firebird e abre as bases desta pasta.
chmod -R a+rwX "$trabalho"
saida="$trabalho/saida"
rm -rf "$saida"
mkdir -p "$saida"

# Roda o xanto-gerar; deixa em $t (s) e $mem (MB) o tempo e a memória máxima, e em $destino.linhas
# cada linha da saída com o instante em que chegou (para o tempo de cada arquivo). Devolve 1 quando
# a geração não terminou.
medir_gerar() {
  local programa=$1 destino=$2
  shift 2
  rm -rf "$destino"
  mkdir -p "$destino"
  /usr/bin/time -v -o "$destino.time" "$gerar" --pasta-programa "$programa" --entidade 1 --mes 03 --destino "$destino" "$@" 2>&1 |
    while IFS= read -r l; do printf '%s %s\n' "$(date +%s.%N)" "$l"; done >"$destino.linhas" || true
  local codigo
  codigo=$(sed -n 's/^[[:space:]]*Exit status: //p' "$destino.time")
  tempo_e_memoria "$destino.time"
  # 1 = arquivos com erro de validação: a geração terminou.
  [ "${codigo:-0}" -le 1 ]
}

# O servidor desta máquina é de todos os que trabalham nela, e os testes de servidor dos outros o
# reiniciam: a medição pelo servidor que cai junto com um reinício é repetida (até três vezes). Uma
# queda sem reinício é do Xanto, e para a medição.
pelo_servidor() {
  local tentativa pid
  for tentativa in 1 2 3; do
    pid=$(pidof firebird || true)
    iniciar_proxy
    if "$@"; then
      return 0
    fi
    parar_proxy
    if [ "$(pidof firebird || true)" = "$pid" ]; then
      echo "A medição pelo servidor falhou (veja $trabalho/saida)." >&2
      exit 1
    fi
    echo "(o servidor foi reiniciado durante a medição; repetindo)" >&2
    sleep 5
  done
  echo "O servidor foi reiniciado em todas as tentativas." >&2
  exit 1
}

# A leitura de referência: as linhas do mês de cada tabela com data; as que não têm data e pendem
# de uma que tem (retenções e ordens das parcelas, itens e licitantes dos processos, dotação dos
# contratos), as linhas das do mês; as pequenas inteiras. O isql percorre a tabela filha inteira,
# mas só escreve as linhas do mês, como o Xanto.
ini="DATE '2016-03-01'"
fim="DATE '2016-04-01'"
mes() { echo "$1 >= $ini AND $1 < $fim"; }
{
  for par in CONDIA_TCE:DATAE DESPES:DATAE VIEWLIQ:DATAE DESSUB:DTPAG ORDPAG:DTPAG RATEIO_PAGAMENTO:DTLAN RECEIT:DTLAN \
    DESALD:DTLAN CADLIC:DATAE CONTRATOS:DTASSI CONTRATOSADITAMENTO:DTLAN PUBLICLIC:DTPUB CADCONV:DATA CADCONVADITAMENTO:DTLAN \
    DESFORCRC:DATAEMICRC; do
    echo "SELECT * FROM ${par%%:*} WHERE $(mes "${par#*:}");"
  done
  for tabela in DESCSUB SUBORD; do
    echo "SELECT X.* FROM $tabela X WHERE EXISTS (SELECT 1 FROM DESSUB P WHERE P.PKEMP = X.PKEMP AND P.NUMSUB = X.NUMSUB AND $(mes P.DTPAG));"
  done
  for tabela in CADPROLIC PROLICS CADLIC_SESSAO CADPRO CADPRO_STATUS DESFORCRC_LIC; do
    echo "SELECT X.* FROM $tabela X WHERE EXISTS (SELECT 1 FROM CADLIC L WHERE L.NUMLIC = X.NUMLIC AND $(mes L.DATAE));"
  done
  echo "SELECT X.* FROM CONTRATOS_DOTACAO X WHERE EXISTS (SELECT 1 FROM CONTRATOS C WHERE C.CODIGO = X.CONTRATO AND $(mes C.DTASSI));"
  for tabela in CONPLA_TCE DESDIS TABEMPRESA DESFOR RECDIS RECTAB TABPROJATIV TABPROGRAMA DESCON DESORC RECORC RECORC_DEDUCOES \
    TABCATEC DESHIS CADDECRETO CENTROCUSTO PARAMCOPRAS CADCLI CADEST CADLICITACAO CADORC ICADORC FCADORC VCADORC \
    DESFOR_ATIVIDADES DESFOR_ATIV; do
    echo "SELECT * FROM $tabela;"
  done
} >"$trabalho/referencia.sql"
medir_referencia() {
  local banco=$1 i0 i1 codigo=0
  i0=$(date +%s%N)
  ISC_USER=$usuario ISC_PASSWORD=$senha isql-fb -q -bail -ch WIN1252 "$banco" -i "$trabalho/referencia.sql" >/dev/null || codigo=$?
  i1=$(date +%s%N)
  ref=$(awk -v a="$i0" -v b="$i1" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')
  return $codigo
}
medir_referencia_servidor() { medir_referencia "127.0.0.1/$porta:$base" && v_ref=$(viagens); }
medir_gerar_servidor() { medir_gerar "$trabalho/servidor" "$saida/servidor" && v=$(viagens); }

echo
echo "== Medições (março, entidade 1)"
echo
echo "| | caso | geração | leitura de referência | razão | idas e voltas | memória máxima |"
echo "|---|---|---|---|---|---|---|"
medir_referencia "$base"
ref_embutido=$ref
medir_gerar "$trabalho/programa2016" "$saida/embutido" || { cat "$saida/embutido.linhas" >&2; exit 1; }
echo "| 4 grupos | embutido, mesma máquina | ${t} s | ${ref_embutido} s | $(razao "$t" "$ref_embutido") | - | ${mem} MB |"
for grupo in orcamento contabil execucao juridico; do
  medir_gerar "$trabalho/programa2016" "$saida/$grupo" --grupos "$grupo" || { cat "$saida/$grupo.linhas" >&2; exit 1; }
  echo "| $grupo | embutido | ${t} s | - | - | - | ${mem} MB |"
done
pelo_servidor medir_referencia_servidor
ref_servidor=$ref
pelo_servidor medir_gerar_servidor
parar_proxy
echo "| 4 grupos | servidor, ida e volta de $((2 * atraso)) ms | ${t} s | ${ref_servidor} s | $(razao "$t" "$ref_servidor") | ${v} (referência: ${v_ref}) | ${mem} MB |"

# Cada arquivo: do fim do anterior (ou da primeira linha da geração) ao seu fim.
lentos() {
  awk '$2 ~ /\.rem$/ { if (ant) printf "%.2f s  %s  %s linhas\n", $1 - ant, $2, $3; ant = $1; next } !ant && NF > 1 { ant = $1 }' "$1" |
    sort -rn | head -10
}
echo
echo "Os dez arquivos mais lentos, embutido:"
lentos "$saida/embutido.linhas"
echo
echo "Os dez arquivos mais lentos, servidor com atraso:"
lentos "$saida/servidor.linhas"
echo
diff -r -x REMESSA.json "$saida/embutido" "$saida/servidor" >/dev/null || { echo "ARQUIVOS DIFERENTES entre embutido e servidor" >&2; exit 1; }
echo "Arquivos iguais byte a byte pelo embutido e pelo servidor ($(cat "$saida/embutido"/*.rem | wc -l) linhas em $(ls "$saida/embutido"/*.rem | wc -l) arquivos)."
