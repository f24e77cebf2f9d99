#!/bin/sh
# O pacote Debian montado a partir desta compilação (cpack numa pasta temporária, sem compilar de
# novo): os arquivos que instala, nenhum a mais (as ferramentas de desenvolvimento ficam de fora),
# as dependências declaradas, e os programas tirados do pacote respondendo --version e --help sem
# tela.
#   pacote_deb.sh PASTA_DA_COMPILACAO CPACK VERSAO
set -eu
build=$1
cpack=$2
versao=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falhas=0
falha() {
  echo "FALHA: $*" >&2
  falhas=$((falhas + 1))
}

command -v dpkg-shlibdeps >/dev/null || {
  echo "FALHA: falta o dpkg-shlibdeps (pacote dpkg-dev; scripts/instalar.sh o instala)" >&2
  exit 1
}
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  exit 1
fi
deb=$(ls "$tmp"/xanto_"$versao"_*.deb 2>/dev/null || true)
[ -n "$deb" ] || { cat "$tmp/cpack.log" >&2; echo "FALHA: nenhum xanto_${versao}_*.deb em $tmp" >&2; exit 1; }

dpkg-deb --contents "$deb"

# Os arquivos do pacote, exatamente estes.
cat >"$tmp/esperados" <<'FIM'
./usr/bin/xanto
./usr/bin/xanto-conferir
./usr/bin/xanto-gerar
./usr/bin/xanto-web
./usr/lib/systemd/system/xanto-web.service
./usr/share/applications/xanto.desktop
./usr/share/doc/xanto/README.md
./usr/share/doc/xanto/changelog.gz
./usr/share/doc/xanto/copyright
./usr/share/doc/xanto/examples/ZORP.INI
./usr/share/icons/hicolor/scalable/apps/xanto.svg
./usr/share/man/man1/xanto-conferir.1.gz
./usr/share/man/man1/xanto-gerar.1.gz
./usr/share/man/man1/xanto.1.gz
FIM
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort >"$tmp/obtidos"
LC_ALL=C sort -o "$tmp/esperados" "$tmp/esperados"
diff -u "$tmp/esperados" "$tmp/obtidos" >&2 || falha "arquivos do pacote (- esperado, + no pacote)"

# Campos do controle: campo, trecho que precisa aparecer.
while IFS='|' read -r campo trecho; do
  valor=$(dpkg-deb --field "$deb" "$campo")
  case ", $valor," in
    *"$trecho"*) ;;
    *) falha "$campo sem \"$trecho\": $valor" ;;
  esac
done <<FIM
Package|xanto
Version|$versao
Depends|libfbclient2
Depends|libqt6core6
Depends|libqt6widgets6
Depends|libqt6printsupport6
Depends|libsodium23
Depends|libzip4
Depends|libqt6httpserver6
Recommends|firebird3.0-server-core
Recommends|qt6-translations-l10n
Section|misc
FIM
# Texto montado de pedaços no CMake vira lista, com ";" no meio da descrição.
case "$(dpkg-deb --field "$deb" Description)" in
  *";"*) falha "Description com \";\": $(dpkg-deb --field "$deb" Description)" ;;
esac
for proibido in xanto-criar-base xanto-telas xanto-medir-janela; do
  if dpkg-deb --contents "$deb" | grep -q "$proibido"; then falha "$proibido dentro do pacote"; fi
done

# Os programas do pacote, sem tela.
dpkg-deb -x "$deb" "$tmp/raiz"
for programa in xanto xanto-gerar xanto-conferir; do
  saida=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tmp/raiz/usr/bin/$programa" --version 2>&1) ||
    falha "$programa --version terminou com erro: $saida"
  [ "$saida" = "$programa (Xanto) $versao" ] || falha "$programa --version: \"$saida\""
  ajuda=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tmp/raiz/usr/bin/$programa" --help 2>&1) ||
    falha "$programa --help terminou com erro"
  case "$ajuda" in
    "Uso: $programa "*--version*) ;;
    *) falha "$programa --help sem o uso e o --version: $ajuda" ;;
  esac
  gzip -dc "$tmp/raiz/usr/share/man/man1/$programa.1.gz" | head -n 1 | grep -q '^\.TH [^ ]* 1 "[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]" "Xanto '"$versao"'"' ||
    falha "página de manual de $programa sem .TH com a data e a versão"
done
grep -qx 'Exec=xanto' "$tmp/raiz/usr/share/applications/xanto.desktop" || falha "xanto.desktop sem Exec=xanto"
grep -qx 'Icon=xanto' "$tmp/raiz/usr/share/applications/xanto.desktop" || falha "xanto.desktop sem Icon=xanto"

# O serviço: roda como o usuário de sistema xanto, que o postinst cria; a unidade não é habilitada.
grep -qx 'User=xanto' "$tmp/raiz/usr/lib/systemd/system/xanto-web.service" || falha "xanto-web.service sem User=xanto"
dpkg-deb -e "$deb" "$tmp/controle"
grep -q 'adduser --system' "$tmp/controle/postinst" || falha "postinst sem o usuário de sistema do xanto-web"
if grep -q 'enable' "$tmp/controle/postinst"; then falha "postinst habilita o xanto-web"; fi
ajuda=$("$tmp/raiz/usr/bin/xanto-web" --help 2>&1) || falha "xanto-web --help terminou com erro"
case "$ajuda" in "Uso: xanto-web "*) ;; *) falha "xanto-web --help: $ajuda" ;; esac

[ "$falhas" -eq 0 ] || exit 1
echo "Pacote $(basename "$deb") conferido."
