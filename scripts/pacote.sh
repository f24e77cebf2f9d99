#!/bin/sh
# Monta o pacote Debian do Xanto: compila em Release (sem os testes) em ./build-pacote (ou na pasta
# dada em XANTO_BUILD_PACOTE) e gera ali o xanto_<versão>_<arquitetura>.deb com o cpack. Uma
# pasta de saída pode ser dada como argumento.
# O dpkg-shlibdeps (pacote dpkg-dev, instalado pelo scripts/instalar.sh) acha as dependências do
# Qt 6 nos executáveis; o dpkg-buildflags, do mesmo pacote, dá as opções de compilação.
set -eu
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar.sh"
build=${XANTO_BUILD_PACOTE:-$raiz/build-pacote}
saida=${1:-$build}
# As opções de compilação do Debian (dpkg-buildflags) com todo o endurecimento: fortify,
# stack protector, relro e -z now.
DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_BUILD_MAINT_OPTIONS
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXANTO_TESTES=OFF \
  -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target xanto xanto-gerar xanto-conferir
mkdir -p "$saida"
saida=$(cd "$saida" && pwd)
cd "$build"
cpack -G DEB -B "$saida"
rm -rf "$saida/_CPack_Packages"
for deb in "$saida"/xanto_*.deb; do
  echo
  dpkg-deb --info "$deb"
  dpkg-deb --contents "$deb"
done
