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
# O tempo (s) e a memória máxima (MB) que o /usr/bin/time -v anotou no arquivo $1, em $t e $mem.
tempo_e_memoria() {
  t=$(segundos "$(campo_time 'Elapsed (wall clock) time (h:mm:ss or m:ss)' "$1")")
  mem=$(($(campo_time 'Maximum resident set size (kbytes)' "$1") / 1024))
}
# O ZORP.INI que abre as bases da pasta $2 pelo procurador (127.0.0.1:$porta), gravado na pasta $1.
zorp_servidor() {
  mkdir -p "$1"
  printf '[ZORP]\r\nAno=2016\r\nServidor=127.0.0.1/%s\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%s/\r\nDiretorio_Servidor=%s/\r\n' \
    "$porta" "$2" "$2" >"$1/ZORP.INI"
}
razao() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
