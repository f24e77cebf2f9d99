#!/bin/sh
# A primeira remessa de quem instalou o pacote, como usuário comum: o pacote montado desta
# compilação (cpack) é desempacotado; dois usuários novos copiam as bases de demonstração para a
# sua pasta pessoal, seguem os passos do README (ZORP.INI do exemplo do pacote em
# ~/.config/xanto, mkdir do destino) e geram a remessa de 03/2016 com o xanto-gerar do pacote.
# Cada um sai com o código de sempre da demonstração e arquivos .rem iguais byte a byte aos da
# compilação. Duas vezes: com a pasta de travas comum do Firebird como o pacote do servidor a deixa
# (/tmp/firebird do grupo firebird, 0770) e, num espaço de montagens próprio (unshare -m), como
# numa máquina sem o servidor em que o primeiro usuário criou /tmp/firebird só para si. E ainda:
# a recusa entre dois usuários na mesma base, a pasta de outro usuário sem permissão, e o
# código 2 sem ZORP.INI dizendo as chaves e o exemplo.
#   remessa_usuarios.sh PASTA_DA_COMPILACAO CPACK VERSAO
# Precisa de root (useradd, runuser, unshare, mount): sem ele, o teste é pulado (código 77).
set -eu
build=$1
cpack=$2
versao=$3
raizProjeto=$(cd "$(dirname "$0")/../.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "PULADO: o teste cria usuários e monta uma pasta num espaço de montagens próprio; precisa de root."
  exit 77
fi
for programa in useradd userdel runuser unshare mount isql-fb; do
  command -v "$programa" >/dev/null || { echo "PULADO: falta o $programa."; exit 77; }
done

# Fora de /tmp: no segundo cenário um tmpfs novo cobre /tmp/firebird.
tmp=$(mktemp -d /var/tmp/xanto-usuarios-XXXXXX)
chmod 0755 "$tmp"
usuarios=""
segurando=""
limpar() {
  [ -z "$segurando" ] || kill "$segurando" 2>/dev/null || true
  for u in $usuarios; do userdel -r "$u" >/dev/null 2>&1 || true; done
  rm -rf "$tmp"
}
trap limpar EXIT
trap 'exit 1' INT TERM
falhas=0
falha() {
  echo "FALHA: $*" >&2
  falhas=$((falhas + 1))
}

# O pacote, desempacotado numa pasta que todos leem e ninguém além do root grava.
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log" >&2; exit 1; }
deb=$(ls "$tmp"/deb/xanto_"$versao"_*.deb)
dpkg-deb -x "$deb" "$tmp/raiz"
gerar="$tmp/raiz/usr/bin/xanto-gerar"
exemplo="$tmp/raiz/usr/share/doc/xanto/examples/ZORP.INI"
[ -f "$exemplo" ] || { echo "FALHA: o pacote não traz o ZORP.INI de exemplo" >&2; exit 1; }

# As bases de demonstração: o modelo intocado, que os usuários copiam, e a remessa de referência
# feita pelo xanto-gerar da compilação numa cópia.
XANTO_BUILD=$build sh "$raizProjeto/scripts/criar_demo.sh" "$tmp/modelo" >/dev/null
chmod -R a+rX "$tmp/modelo"
cp -a "$tmp/modelo" "$tmp/referencia"
mkdir "$tmp/remessa-referencia"
codigoRef=0
"$build/app/xanto-gerar" --pasta-programa "$tmp/referencia/programa2016" --entidade 1 --mes 03 \
  --destino "$tmp/remessa-referencia" >"$tmp/referencia.log" 2>&1 || codigoRef=$?
[ "$codigoRef" -eq 1 ] || { cat "$tmp/referencia.log" >&2; echo "FALHA: a referência terminou com $codigoRef (esperado 1)" >&2; exit 1; }
ls "$tmp/remessa-referencia"/*.rem >/dev/null

criarUsuario() {
  useradd -m -s /bin/sh "$1"
  usuarios="$usuarios $1"
  chmod 0700 "/home/$1"
}
# Como o usuário numa sessão sem XDG_RUNTIME_DIR (su, ssh sem logind): ambiente limpo.
como() {
  u=$1
  shift
  runuser -u "$u" -- env -i HOME="/home/$u" USER="$u" LOGNAME="$u" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}

a="xt$$a"
b="xt$$b"
criarUsuario "$a"
criarUsuario "$b"

# Sem ZORP.INI: código 2, dizendo as chaves e onde está o exemplo; a ajuda diz a pasta de verdade.
saida=$(como "$a" "$gerar" --entidade 1 --mes 03 --destino "/home/$a" 2>&1) && falha "sem ZORP.INI terminou com 0" ||
  [ $? -eq 2 ] || falha "sem ZORP.INI: código diferente de 2"
for trecho in "ZORP.INI não encontrado em /home/$a/.config/xanto" Caminho_Base_Dados Diretorio_Servidor SO_Servidor \
  "share/doc/xanto/examples/ZORP.INI"; do
  case "$saida" in *"$trecho"*) ;; *) falha "mensagem sem ZORP.INI não diz \"$trecho\": $saida" ;; esac
done
case "$(como "$a" "$gerar" --help)" in
  *"/home/$a/.config/xanto, a pasta do usuário"*) ;;
  *) falha "--help não diz a pasta do programa do usuário" ;;
esac

# Os passos do README para cada usuário: as bases na pasta pessoal, o ZORP.INI do exemplo com a
# pasta delas, o destino criado, a geração.
prepararUsuario() {
  u=$1
  como "$u" rm -rf "/home/$u/ZORP_8" "/home/$u/E-CONTAS"
  como "$u" cp -r "$tmp/modelo/ZORP_8" "/home/$u/"
  como "$u" mkdir -p "/home/$u/.config/xanto"
  como "$u" sh -c "sed 's|/home/contador/ZORP_8/CIDADES/MINHACIDADE/|/home/$u/ZORP_8/CIDADES/DEMO/|' '$exemplo' >/home/$u/.config/xanto/ZORP.INI"
}
remessa() {
  cenario=$1
  u=$2
  como "$u" mkdir -p "/home/$u/E-CONTAS/2016-03"
  codigo=0
  como "$u" "$gerar" --entidade 1 --mes 03 --destino "/home/$u/E-CONTAS/2016-03" >"$tmp/$cenario-$u.log" 2>&1 || codigo=$?
  if [ "$codigo" -ne "$codigoRef" ]; then
    cat "$tmp/$cenario-$u.log" >&2
    falha "$cenario: $u terminou com $codigo (a demonstração termina com $codigoRef)"
    return
  fi
  for ref in "$tmp/remessa-referencia"/*.rem; do
    cmp -s "$ref" "/home/$u/E-CONTAS/2016-03/$(basename "$ref")" || falha "$cenario: $u gerou $(basename "$ref") diferente"
  done
  n=$(ls "/home/$u/E-CONTAS/2016-03"/*.rem | wc -l)
  [ "$n" -eq "$(ls "$tmp/remessa-referencia"/*.rem | wc -l)" ] || falha "$cenario: $u gerou $n arquivos .rem"
  travas="/home/$u/.cache/xanto/firebird"
  [ "$(stat -c '%U %a' "$travas" 2>/dev/null)" = "$u 700" ] || falha "$cenario: pasta de travas de $u: $(stat -c '%U %a' "$travas" 2>&1)"
}

# 1. Como no CI, com o pacote do servidor: /tmp/firebird do grupo firebird, fechada aos demais.
echo "Pasta de travas comum: $(stat -c '%U:%G %a' /tmp/firebird 2>/dev/null || echo 'não existe')"
for u in "$a" "$b"; do
  prepararUsuario "$u"
  remessa com-servidor "$u"
done

# A pasta comum, quando o usuário a pede (FIREBIRD_LOCK), e ela é do grupo firebird: a primeira
# linha diz a pasta de travas.
if [ "$(stat -c '%G %a' /tmp/firebird 2>/dev/null)" = "firebird 770" ]; then
  codigo=0
  saida=$(como "$a" FIREBIRD_LOCK=/tmp/firebird "$gerar" --entidade 1 --mes 03 --destino "/home/$a" 2>&1) || codigo=$?
  [ "$codigo" -eq 2 ] || falha "FIREBIRD_LOCK=/tmp/firebird: código $codigo"
  case "$saida" in
    "Erro na Base de Dados: Sem permissão na pasta de travas do Firebird: /tmp/firebird"*) ;;
    *) falha "FIREBIRD_LOCK=/tmp/firebird, primeira linha: $(echo "$saida" | head -n 1)" ;;
  esac
fi

# 2. Como numa máquina sem o pacote do servidor em que o primeiro usuário abriu uma base antes da
# pasta de travas própria: /tmp/firebird dele, 0770. Um tmpfs novo, só neste espaço de montagens.
for u in "$a" "$b"; do prepararUsuario "$u"; done
montagensAntes=$(grep -c ' /tmp/firebird \| /tmp ' /proc/mounts || true)
export tmp gerar codigoRef a b
if ! unshare -m --propagation private sh -c '
  set -eu
  ua=$(id -u "$a"); ga=$(id -g "$a")
  if [ -d /tmp/firebird ]; then
    mount -t tmpfs -o mode=0770,uid=$ua,gid=$ga tmpfs /tmp/firebird
  else
    mount -t tmpfs tmpfs /tmp
    mkdir -m 0770 /tmp/firebird
    chown "$ua:$ga" /tmp/firebird
  fi
  echo "Sem o servidor: /tmp/firebird $(stat -c "%U %a" /tmp/firebird)"
  for u in "$a" "$b"; do
    codigo=0
    runuser -u "$u" -- env -i HOME="/home/$u" USER="$u" LOGNAME="$u" PATH=/usr/bin:/bin LANG=C.UTF-8 \
      sh -c "mkdir -p ~/E-CONTAS/2016-03 && \"$gerar\" --entidade 1 --mes 03 --destino ~/E-CONTAS/2016-03" \
      >"$tmp/sem-servidor-$u.log" 2>&1 || codigo=$?
    echo "$u $codigo"
  done
' >"$tmp/sem-servidor.log" 2>&1; then
  cat "$tmp/sem-servidor.log" >&2
  falha "sem-servidor: o espaço de montagens próprio não pôde ser montado"
fi
cat "$tmp/sem-servidor.log"
for u in "$a" "$b"; do
  grep -qx "$u $codigoRef" "$tmp/sem-servidor.log" || { cat "$tmp/sem-servidor-$u.log" >&2; falha "sem-servidor: $u não terminou com $codigoRef"; }
  for ref in "$tmp/remessa-referencia"/*.rem; do
    cmp -s "$ref" "/home/$u/E-CONTAS/2016-03/$(basename "$ref")" || falha "sem-servidor: $u gerou $(basename "$ref") diferente"
  done
done
[ "$(grep -c ' /tmp/firebird \| /tmp ' /proc/mounts)" -eq "$montagensAntes" ] || falha "o tmpfs ficou montado fora do teste"

# 3. Uma base numa pasta de outro usuário (0700): a primeira linha diz a pasta sem permissão.
como "$b" mkdir -p "/home/$b/outro"
como "$b" sh -c "sed 's|/home/contador/ZORP_8/CIDADES/MINHACIDADE/|/home/$a/ZORP_8/CIDADES/DEMO/|' '$exemplo' >/home/$b/outro/ZORP.INI"
codigo=0
saida=$(como "$b" "$gerar" --pasta-programa "/home/$b/outro" --entidade 1 --mes 03 --destino "/home/$b" 2>&1) || codigo=$?
[ "$codigo" -eq 2 ] || falha "base na pasta de outro usuário: código $codigo"
case "$saida" in
  "Erro na Base de Dados: Sem permissão na pasta: /home/$a"*) ;;
  *) falha "base na pasta de outro usuário, primeira linha: $(echo "$saida" | head -n 1)" ;;
esac

# 4. Uma base que os dois podem gravar, aberta por um deles: o outro é recusado com "em uso", cada
# um com a sua pasta de travas.
mkdir -p "$tmp/comum"
cp -r "$tmp/modelo/ZORP_8" "$tmp/comum/"
chmod -R a+rwX "$tmp/comum"
base="$tmp/comum/ZORP_8/CIDADES/DEMO/ARQ2016/ZORP2016.FDB"
como "$b" sh -c "sed 's|/home/contador/ZORP_8/CIDADES/MINHACIDADE/|$tmp/comum/ZORP_8/CIDADES/DEMO/|' '$exemplo' >/home/$b/outro/ZORP.INI"
mkfifo "$tmp/isql.entrada"
chmod 0666 "$tmp/isql.entrada"
como "$a" FIREBIRD_LOCK="/home/$a/.cache/xanto/firebird" isql-fb -q -user QRVZORP8 -password kivo "$base" \
  <"$tmp/isql.entrada" >"$tmp/isql.log" 2>&1 &
segurando=$!
exec 3>"$tmp/isql.entrada"
echo "SELECT 'aberta' FROM RDB\$DATABASE;" >&3
for _ in 1 2 3 4 5 6 7 8 9 10; do grep -q aberta "$tmp/isql.log" && break; sleep 1; done
grep -q aberta "$tmp/isql.log" || falha "o isql-fb de $a não abriu a base comum: $(cat "$tmp/isql.log")"
codigo=0
saida=$(como "$b" "$gerar" --pasta-programa "/home/$b/outro" --entidade 1 --mes 03 --destino "/home/$b" 2>&1) || codigo=$?
echo "QUIT;" >&3
exec 3>&-
wait "$segurando" || true
segurando=""
[ "$codigo" -eq 2 ] || falha "base aberta por outro usuário: código $codigo"
case "$saida" in
  "Erro na Base de Dados: Base de dados do exercício em uso por outro programa ou outro usuário: $base"*) ;;
  *) falha "base aberta por outro usuário, primeira linha: $(echo "$saida" | head -n 1)" ;;
esac

[ "$falhas" -eq 0 ] || exit 1
echo "Remessa do pacote conferida para dois usuários comuns, com e sem o servidor Firebird."
