#!/bin/bash
# Servidor Firebird 3 (SuperServer) nesta máquina, em 127.0.0.1, para os testes que dependem da
# rede ou do servidor: geração pelo TCP, cancelamento, servidor congelado ou fora do ar.
#
#   servidor_firebird.sh iniciar      instala o firebird3.0-server se faltar, sobe o guardião pelo
#                                     /etc/init.d/firebird3.0, cria o usuário do sistema contábil
#                                     e a pasta das bases de teste (dono: firebird)
#   servidor_firebird.sh parar        para o guardião e o servidor
#   servidor_firebird.sh congelar     SIGSTOP no servidor que o guardião daqui subiu (o guardião
#                                     não percebe); nenhum outro processo chamado firebird
#   servidor_firebird.sh descongelar  SIGCONT no mesmo
#   servidor_firebird.sh estado       0 quando o servidor atende em 127.0.0.1:3050
#
# O usuário e a senha são os do Xanto (XANTO_USUARIO e XANTO_SENHA, ou os padrões do sistema).
# A pasta das bases é XANTO_TESTE_SERVIDOR_PASTA (padrão /var/lib/xanto-teste).
set -eu
# O servidor usa a pasta de travas do sistema: a pasta própria que o Xanto dá ao motor embutido
# (FIREBIRD_LOCK, herdada por quem chama este script de dentro de um teste) não é para ele, e o
# usuário firebird nem a enxerga.
unset FIREBIRD_LOCK

PASTA=${XANTO_TESTE_SERVIDOR_PASTA:-/var/lib/xanto-teste}
USUARIO=${XANTO_USUARIO:-QRVZORP8}
SENHA=${XANTO_SENHA:-kivo}
INIT=/etc/init.d/firebird3.0
SENHA_SYSDBA=/etc/firebird/3.0/SYSDBA.password

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo -n"


esperar() {
  i=0
  while [ $i -lt 100 ]; do
    if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
      return 0
    fi
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

PIDFILE=/run/firebird3.0/firebird.pid

pid_servidor() {
  pidof firebird 2>/dev/null || true
}

# Só o servidor que o guardião deste script subiu: o número do arquivo de pid, conferido como um
# processo /usr/sbin/firebird filho desse guardião. Outro programa chamado firebird na máquina
# (um servidor de outro desenvolvedor, um contêiner) nunca recebe o sinal.
pid_nosso() {
  [ -r "$PIDFILE" ] || return 0
  p=$(tr -dc 0-9 <"$PIDFILE")
  [ -n "$p" ] && [ -r "/proc/$p/exe" ] || return 0
  [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = /usr/sbin/firebird ] || return 0
  pai=$(awk '{print $4}' "/proc/$p/stat" 2>/dev/null)
  [ -n "$pai" ] && [ "$(readlink "/proc/$pai/exe" 2>/dev/null)" = /usr/sbin/fbguard ] || return 0
  echo "$p"
}

instalar() {
  if [ ! -x /usr/sbin/fbguard ] || [ ! -x "$INIT" ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q >/dev/null
    $SUDO apt-get install -y -q --no-install-recommends firebird3.0-server firebird3.0-utils >/dev/null
  fi
}

criar_usuario() {
  # SYSDBA só pela senha que o pacote gerou na instalação, passada ao isql pelo ambiente (nunca na
  # linha de comando); o usuário do sistema contábil é criado, ou tem a senha acertada, numa base
  # auxiliar da pasta de testes.
  ISC_USER=SYSDBA
  ISC_PASSWORD=$($SUDO sh -c ". '$SENHA_SYSDBA'; printf %s \"\$ISC_PASSWORD\"")
  export ISC_USER ISC_PASSWORD
  aux="127.0.0.1:$PASTA/usuarios.fdb"
  if [ ! -e "$PASTA/usuarios.fdb" ]; then
    printf "create database '%s';\n" "$aux" | isql-fb -q >/dev/null
  fi
  printf "create or alter user %s password '%s';\ncommit;\n" "$USUARIO" "$SENHA" | isql-fb -q "$aux" >/dev/null
  unset ISC_USER ISC_PASSWORD
}

case "${1:-}" in
iniciar)
  instalar
  $SUDO mkdir -p "$PASTA"
  $SUDO chown firebird:firebird "$PASTA"
  # Os testes criam subpastas e copiam bases para cá; o servidor (usuário firebird) as abre.
  $SUDO chmod 1777 "$PASTA"
  if [ -z "$(pid_servidor)" ] || ! esperar; then
    $SUDO "$INIT" start >/dev/null
  fi
  esperar || { echo "servidor Firebird não atendeu em 127.0.0.1:3050" >&2; exit 1; }
  criar_usuario
  ;;
parar)
  [ -x "$INIT" ] && $SUDO "$INIT" stop >/dev/null || true
  ;;
congelar)
  p=$(pid_nosso)
  [ -n "$p" ] || { echo "nenhum servidor Firebird iniciado por este script" >&2; exit 1; }
  $SUDO kill -STOP "$p"
  ;;
descongelar)
  p=$(pid_nosso)
  [ -n "$p" ] || { echo "nenhum servidor Firebird iniciado por este script" >&2; exit 1; }
  $SUDO kill -CONT "$p"
  ;;
estado)
  esperar
  ;;
*)
  echo "uso: $0 iniciar|parar|congelar|descongelar|estado" >&2
  exit 2
  ;;
esac
