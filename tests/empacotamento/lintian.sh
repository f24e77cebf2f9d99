#!/bin/sh
# O lintian sobre o pacote Debian desta compilação: nenhum erro. Os avisos e as informações
# aparecem na saída do teste (os que ficam, e por quê, estão no README, "Instalar o pacote").
#   lintian.sh PASTA_DA_COMPILACAO CPACK VERSAO
set -eu
build=$1
cpack=$2
versao=$3
command -v lintian >/dev/null || { echo "PULADO: falta o lintian (scripts/instalar.sh o instala)."; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log" >&2; exit 1; }
deb=$(ls "$tmp"/xanto_"$versao"_*.deb)
lintian --fail-on error --display-info --tag-display-limit 0 "$deb"
echo "lintian sem erros em $(basename "$deb")."
