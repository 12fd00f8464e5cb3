#!/usr/bin/env bash
# Installs what is missing, builds (incrementally) and runs every test; exits with their status.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencias.sh
instala_dependencias
compila
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
