#!/bin/sh
# Monta a instalação de demonstração em ./demo (ou na pasta dada como 1º argumento):
#   demo/ZORP_8/CIDADES/DEMO/ARQ2015/ZORP2015.FDB  e  ARQ2016/ZORP2016.FDB  (bases do exercício)
#   demo/ZORP_8/TABDEF/TCE_PCASP.FDB e AM_RECEITAS_2015.xml               (tabelas do TCE-AM)
#   demo/programa2015/ZORP.INI e demo/programa2016/ZORP.INI                (pastas do programa)
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${XANTO_BUILD:-$raiz/build}
demo=${1:-$raiz/demo}
criar="$build/app/xanto-criar-base"
fx="$raiz/fixtures"

rm -rf "$demo"
mkdir -p "$demo/ZORP_8/CIDADES/DEMO" "$demo/ZORP_8/TABDEF"
demo=$(cd "$demo" && pwd)
for ano in 2015 2016; do
  # Dados gerais (fixtures/demo/exercicio.sql) e por assunto, em ordem de nome: os comuns aos dois
  # exercícios (fixtures/demo/comum, com {ANO} e {ANO_ANTERIOR}) e os de cada ano (fixtures/demo/<ano>).
  extras=$(for f in "$fx/demo/comum"/*.sql "$fx/demo/$ano"/*.sql; do
    [ -f "$f" ] && echo "$(basename "$f") $f"
  done | sort | cut -d' ' -f2)
  "$criar" --banco "$demo/ZORP_8/CIDADES/DEMO/ARQ$ano/ZORP$ano.FDB" --ano "$ano" \
    "$fx/esquema/exercicio.sql" "$fx/demo/exercicio.sql" $extras
  mkdir -p "$demo/programa$ano"
  printf '[ZORP]\r\nAno=%s\r\nServidor=\r\nCaminho_Base_Dados=%s/\r\nDiretorio_Servidor=%s/\r\nDLL=\r\nTERMINAL_SERVICES=N\r\n' \
    "$ano" "$demo/ZORP_8/CIDADES/DEMO" "$demo/ZORP_8/CIDADES/DEMO" > "$demo/programa$ano/ZORP.INI"
done
"$criar" --banco "$demo/ZORP_8/TABDEF/TCE_PCASP.FDB" "$fx/esquema/pcasp.sql" "$fx/demo/pcasp.sql"
cp "$fx/demo/AM_RECEITAS_2015.xml" "$demo/ZORP_8/TABDEF/"
echo "Demonstração criada em $demo"
