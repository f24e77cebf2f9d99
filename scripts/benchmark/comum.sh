# Funções das medições (scripts/benchmark.sh e scripts/benchmark_capital.sh), lidas com ".". Usam
# $proxy (o xanto-proxy-atraso), $porta, $atraso e $contagem (o arquivo de contagem do procurador).

# O procurador com atraso entre o Xanto e o servidor em 127.0.0.1:3050; parado na saída do script.
pid_proxy=""
parar_proxy() { [ -n "$pid_proxy" ] && kill "$pid_proxy" 2>/dev/null && wait "$pid_proxy" 2>/dev/null || true; pid_proxy=""; }
trap parar_proxy EXIT
iniciar_proxy() {
  parar_proxy
  "$proxy" "$porta" 3050 "$atraso" "$contagem" &
  pid_proxy=$!
  sleep 0.5
}
# Idas e voltas contadas desde o último iniciar_proxy.
viagens() { sleep 0.3; cut -d' ' -f1 "$contagem"; }

campo_time() { sed -n "s/^[[:space:]]*$1: //p" "$2"; }
segundos() { # m:ss.cc ou h:mm:ss
  echo "$1" | awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }'
}
razao() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
