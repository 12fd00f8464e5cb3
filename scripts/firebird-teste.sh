#!/usr/bin/env bash
# The tests' own Firebird 3 server: a private instance that lives in one folder for one test run, listening on
# 127.0.0.1 at a free port, with its own security database and a SYSDBA password made up for that run and kept
# only in that folder. The system's server (firebird3.0-server) is never started, and needs no root.
#   firebird-teste.sh inicia PASTA       starts the server in PASTA (a leftover of an interrupted run is stopped
#                                        and replaced); writes PASTA/porta
#   firebird-teste.sh para PASTA         stops it and removes PASTA
#   firebird-teste.sh cria PASTA NOME    creates a database shaped like Pelorio's (table Controle, a login with the
#                                        RDB$ADMIN role): reads the login, its password and the ClienteID, one a
#                                        line, from standard input (never the command line); prints its path
#   firebird-teste.sh remove PASTA NOME  removes that database
# NOME: letters, digits, "-" and "_".
set -euo pipefail

falha() {
  echo "firebird-teste.sh: $*" >&2
  exit 1
}

acao="${1:-}"
pasta="${2:-}"
[ -n "$pasta" ] || falha "uso: firebird-teste.sh inicia|para PASTA | cria|remove PASTA NOME"
pasta=$(readlink -m "$pasta")
# The installed server's own folder: its messages, plugins and character sets are shared.
raiz_sistema=$(find /usr/lib -maxdepth 4 -path '*/firebird/3.0' -type d -print -quit 2>/dev/null || true)

# The server and the tools read this instance's configuration, security database and lock files only.
export FIREBIRD="$pasta/raiz" FIREBIRD_LOCK="$pasta/trava" FIREBIRD_TMP="$pasta/trava" LANG=C

# Stops the server of PASTA when one runs.
para_servidor() {
  [ -f "$pasta/pid" ] || return 0
  local pid
  pid=$(cat "$pasta/pid")
  if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = firebird ]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$pasta/pid"
}

atende() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

inicia() {
  [ -x /usr/sbin/firebird ] && command -v isql-fb >/dev/null && [ -r /usr/share/firebird/3.0/security.sql ] ||
    falha "o Firebird 3 não está instalado (pacotes firebird3.0-server e firebird3.0-utils; ./test.sh os instala)."
  para_servidor
  rm -rf "$pasta"
  mkdir -p "$pasta"
  chmod 0700 "$pasta"
  mkdir -p "$pasta/raiz" "$pasta/trava" "$pasta/dados"
  local item
  for item in firebird.msg intl lib plugins UDF plugins.conf fbtrace.conf; do
    [ -e "$raiz_sistema/$item" ] && ln -s "$raiz_sistema/$item" "$pasta/raiz/$item"
  done
  echo "security.db = $pasta/security3.fdb" >"$pasta/raiz/databases.conf"

  # The security database, as the package makes its own, with a SYSDBA password of this run.
  local saida senha
  saida=$( (echo "CREATE DATABASE '$pasta/security3.fdb';" | isql-fb -q &&
    isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$pasta/security3.fdb") 2>&1) ||
    falha "não foi possível criar o banco de segurança: $saida"
  senha=$(head -c 48 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
  (
    umask 077
    printf 'ISC_USER=SYSDBA\nISC_PASSWORD=%s\n' "$senha" >"$pasta/SYSDBA.password"
  )
  saida=$(echo "CREATE OR ALTER USER SYSDBA PASSWORD '$senha';" | isql-fb -q -user SYSDBA "$pasta/security3.fdb" 2>&1) ||
    falha "não foi possível definir a senha do SYSDBA: $saida"

  # A free port: another one is tried when the chosen one was taken meanwhile.
  local tentativa porta pid
  for tentativa in 1 2 3 4 5; do
    porta=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    atende "$porta" && continue
    printf 'RemoteServicePort = %s\nRemoteBindAddress = 127.0.0.1\nUdfAccess = None\n' "$porta" \
      >"$pasta/raiz/firebird.conf"
    setsid /usr/sbin/firebird >"$pasta/servidor.log" 2>&1 </dev/null &
    pid=$!
    echo "$pid" >"$pasta/pid"
    for _ in $(seq 100); do
      atende "$porta" && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if atende "$porta" && kill -0 "$pid" 2>/dev/null; then
      echo "$porta" >"$pasta/porta"
      return 0
    fi
    para_servidor
  done
  falha "o servidor Firebird de teste não atendeu (veja $pasta/servidor.log, tentativa $tentativa)."
}

banco() {
  local nome="${3:-}"
  [[ "$nome" =~ ^[A-Za-z0-9_-]+$ ]] || falha "nome de banco inválido: '$nome'."
  [ -f "$pasta/porta" ] && [ -f "$pasta/SYSDBA.password" ] ||
    falha "o servidor Firebird de teste não foi iniciado em $pasta (firebird-teste.sh inicia)."
  arquivo="$pasta/dados/$nome.fdb"
}

cria() {
  local usuario senha cliente saida
  IFS= read -r usuario || true
  IFS= read -r senha || true
  IFS= read -r cliente || true
  [[ "$usuario" =~ ^[A-Za-z][A-Za-z0-9_]*$ ]] || falha "login de teste inválido."
  [[ "$cliente" =~ ^-?[0-9]+$ ]] || falha "ClienteID de teste inválido."
  # shellcheck source=/dev/null
  source "$pasta/SYSDBA.password"
  export ISC_USER ISC_PASSWORD
  rm -f "$arquivo"
  saida=$(isql-fb -q -bail 2>&1 <<SQL
SET SQL DIALECT 3;
CREATE DATABASE '127.0.0.1/$(cat "$pasta/porta"):$arquivo' DEFAULT CHARACTER SET UTF8;
CREATE OR ALTER USER $usuario PASSWORD '${senha//\'/\'\'}';
CREATE TABLE Controle (ClienteID SMALLINT, Nome VARCHAR(40));
INSERT INTO Controle VALUES ($cliente, 'Teste');
INSERT INTO Controle VALUES (1, 'Segunda');
GRANT RDB\$ADMIN TO $usuario;
COMMIT;
SQL
  ) || falha "não foi possível criar o banco de teste: $saida"
  echo "$arquivo"
}

case "$acao" in
inicia) inicia ;;
para)
  para_servidor
  rm -rf "$pasta"
  ;;
cria)
  banco "$@"
  cria
  ;;
remove)
  banco "$@"
  rm -f "$arquivo"
  ;;
*) falha "uso: firebird-teste.sh inicia|para PASTA | cria|remove PASTA NOME" ;;
esac
