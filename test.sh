#!/usr/bin/env bash
# Installs what the build and the tests need when missing, builds (incrementally) and runs every test; exits with
# their status.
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
instala_dependencias "${PACOTES_PROGRAMA[@]}" "${PACOTES_TESTES[@]}"
compila "$pasta" "$sanitizers" ON
# CTest stops the tests' Firebird server when they end (fixture firebird); an interrupted run stops it here.
trap 'bash scripts/firebird-teste.sh para "$pasta/firebird-teste" >/dev/null 2>&1 || true' EXIT
ctest --test-dir "$pasta" --output-on-failure -j "$(nproc)" "$@"
