#!/bin/sh
# Instala o que os testes da página do xanto-web pedem: o Chromium do Debian (apt-get) e, em
# tests/navegador, o playwright-core do npm (npm ci, pelo package-lock.json), que só conduz o
# Chromium instalado; nenhum navegador é baixado. Idempotente; chamado pelo scripts/testes.sh.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
faltam=""
command -v chromium >/dev/null 2>&1 || faltam="$faltam chromium"
# O Node do Debian 12 (18) basta; um Node já instalado (de outra fonte) é usado como está.
command -v node >/dev/null 2>&1 || faltam="$faltam nodejs"
command -v npm >/dev/null 2>&1 || faltam="$faltam npm"
[ -z "$faltam" ] || "$raiz/scripts/instalar.sh" $faltam
cd "$raiz/tests/navegador"
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.xanto-lock; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.xanto-lock
fi
