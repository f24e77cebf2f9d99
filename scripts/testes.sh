#!/bin/sh
# Instala o necessário, compila e roda todos os testes (é o que a integração contínua executa).
# Os testes pelo servidor Firebird (TCP) usam o servidor que scripts/servidor_firebird.sh sobe em
# 127.0.0.1; quando ele não pode subir, esses testes são pulados e o motivo é dito aqui.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar.sh"
"$raiz/scripts/navegador.sh" || echo "ATENÇÃO: Chromium ou playwright-core não instalados (scripts/navegador.sh); os testes da página serão pulados." >&2
"$raiz/scripts/compilar.sh"
build=${XANTO_BUILD:-$raiz/build}

if "$raiz/scripts/servidor_firebird.sh" iniciar; then
  XANTO_TESTE_SERVIDOR=127.0.0.1
  export XANTO_TESTE_SERVIDOR
  echo "Servidor Firebird de teste em 127.0.0.1: os testes pelo servidor (TCP) serão executados."
  trap '"$raiz/scripts/servidor_firebird.sh" descongelar >/dev/null 2>&1 || true; "$raiz/scripts/servidor_firebird.sh" parar' EXIT
else
  echo "ATENÇÃO: o servidor Firebird de teste não pôde ser iniciado (scripts/servidor_firebird.sh iniciar);" >&2
  echo "os testes pelo servidor (TCP) serão pulados." >&2
fi

cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600
