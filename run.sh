#!/usr/bin/env bash
# Installs what the program needs when missing, builds it (incrementally, without the tests) and starts Quarela.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencias.sh
instala_dependencias "${PACOTES_PROGRAMA[@]}"
compila build OFF OFF

# A first start asks nothing: with no Quarela.conf yet (in the user's configuration folder or beside the
# program), this installation is one without Pelorio. The program itself creates the database.
config_usuario="${XDG_CONFIG_HOME:-$HOME/.config}/Quarela/Quarela.conf"
if [ ! -e "$config_usuario" ] && [ ! -e build/Quarela.conf ]; then
  mkdir -p "$(dirname "$config_usuario")"
  printf '[Dados]\nUtilizaPL=0\n' >"$config_usuario"
fi

exec ./build/quarela "$@"
