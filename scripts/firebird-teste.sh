#!/usr/bin/env bash
# The tests' Firebird 3 server: starts it on 127.0.0.1:3050 without systemd (when it is not running already) and
# creates or removes a test database shaped like Pelorio's (table Controle, a login with the RDB$ADMIN role).
#   firebird-teste.sh cria NOME    reads the login, its password and the ClienteID, one a line, from standard
#                                  input (never the command line); prints the database's path
#   firebird-teste.sh remove NOME
# NOME: letters, digits, "-" and "_". Runs as root, or through "sudo -n" for another user. The server is left
# running (a second run finds it and goes on); the database of an interrupted run is replaced by the next one.
set -euo pipefail

falha() {
  echo "firebird-teste.sh: $*" >&2
  exit 1
}

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || falha "é preciso ser root ou ter sudo para iniciar o servidor Firebird."
  sudo -n -- "$(readlink -f "$0")" "$@" && exit 0
  falha "falhou através de \"sudo -n\" (é preciso sudo sem senha para iniciar o servidor Firebird)."
fi

acao="${1:-}"
nome="${2:-}"
[[ "$nome" =~ ^[A-Za-z0-9_-]+$ ]] || falha "nome de banco inválido: '$nome'."
pasta=/var/lib/firebird/3.0/data
arquivo="$pasta/$nome.fdb"

case "$acao" in
remove)
  rm -f "$arquivo"
  exit 0
  ;;
cria) ;;
*) falha "uso: firebird-teste.sh cria|remove NOME" ;;
esac

[ -x /etc/init.d/firebird3.0 ] && command -v isql-fb >/dev/null ||
  falha "o Firebird 3 não está instalado (pacotes firebird3.0-server e firebird3.0-utils; ./test.sh os instala)."
[ -r /etc/firebird/3.0/SYSDBA.password ] || falha "falta /etc/firebird/3.0/SYSDBA.password (senha do SYSDBA)."

IFS= read -r usuario || true
IFS= read -r senha || true
IFS= read -r cliente || true
[[ "$usuario" =~ ^[A-Za-z][A-Za-z0-9_]*$ ]] || falha "login de teste inválido."
[[ "$cliente" =~ ^-?[0-9]+$ ]] || falha "ClienteID de teste inválido."

# Started directly, not through systemctl (there may be no systemd); "start" does nothing when it runs already.
_SYSTEMCTL_SKIP_REDIRECT=1 /etc/init.d/firebird3.0 start >/dev/null 2>&1 || true
for _ in $(seq 100); do
  (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && break
  sleep 0.1
done
(exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null ||
  falha "o servidor Firebird não atende em 127.0.0.1:3050 (/etc/init.d/firebird3.0 start falhou)."

# shellcheck source=/dev/null
source /etc/firebird/3.0/SYSDBA.password
export ISC_USER ISC_PASSWORD
rm -f "$arquivo"
saida=$(isql-fb -q -bail 2>&1 <<SQL
SET SQL DIALECT 3;
CREATE DATABASE '127.0.0.1/3050:$arquivo' DEFAULT CHARACTER SET UTF8;
CREATE OR ALTER USER $usuario PASSWORD '${senha//\'/\'\'}';
CREATE TABLE Controle (ClienteID SMALLINT, Nome VARCHAR(40));
INSERT INTO Controle VALUES ($cliente, 'Teste');
INSERT INTO Controle VALUES (1, 'Segunda');
GRANT RDB\$ADMIN TO $usuario;
COMMIT;
SQL
) || falha "não foi possível criar o banco de teste: $saida"
echo "$arquivo"
