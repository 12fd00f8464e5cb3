#!/usr/bin/env bash
# Installs what is missing, builds (incrementally) and starts Quarela.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencias.sh
instala_dependencias
compila
exec ./build/quarela "$@"
