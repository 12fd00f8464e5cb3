#!/usr/bin/env bash
# Installs what is missing, builds (incrementally) and runs every test; exits with their status.
# --sanitizers: builds into build-san/ under AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests
# there. Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencias.sh
pasta=build
sanitizers=OFF
if [ "${1:-}" = "--sanitizers" ]; then
  pasta=build-san
  sanitizers=ON
  shift
fi
instala_dependencias
compila "$pasta" "$sanitizers"
ctest --test-dir "$pasta" --output-on-failure -j "$(nproc)" "$@"
