#!/bin/sh
# Instala (apt-get) tudo o que o Xanto precisa para compilar, testar e rodar.
# Idempotente: pode ser executado quantas vezes for preciso. O qt6-translations-l10n traz as
# traduções do próprio Qt (qtbase_pt_BR.qm): caixas padrão e prévia de impressão em português.
# O dpkg-dev traz o dpkg-shlibdeps, com que o cpack acha as dependências do pacote Debian
# (scripts/pacote.sh e o teste do pacote); o lintian confere o pacote no teste do pacote. O
# xanto-web usa o Qt HTTP Server e o Qt WebSockets, a libsodium (Argon2id das senhas, fichas de
# sessão) e a libzip (a remessa em ZIP); o openssl cria o certificado de teste do TLS.
set -eu
PACOTES="build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6printsupport6 libqt6test6 \
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils \
  libgtest-dev googletest fonts-dejavu-core qt6-translations-l10n dpkg-dev lintian \
  qt6-httpserver-dev qt6-websockets-dev libsodium-dev libzip-dev openssl \
  qt6-svg-dev $*" # mais os pacotes dados como argumentos (scripts/navegador.sh)
faltam=""
for p in $PACOTES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam="$faltam $p"
done
if [ -n "$faltam" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends $faltam
fi
