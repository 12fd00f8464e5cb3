#!/usr/bin/env bash
# Installs what the build and the tests need when missing, builds (incrementally) and runs every test; exits with
# their status.
# --sanitizers: builds into build-san/ under AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests
# there. Other arguments go to ctest: ./test.sh -L unidade runs the fast tests only (labels unidade, tela, sistema).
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
# QUARELA_TEMPOS names a file that gets one line per phase, "phase seconds" (.ci/run prints them at its end).
fase() {
  local nome="$1" inicio=$SECONDS situacao=0
  shift
  "$@" || situacao=$?
  [ -z "${QUARELA_TEMPOS:-}" ] || echo "$nome$([ "$sanitizers" = ON ] && echo ' (sanitizers)') $((SECONDS - inicio))" >>"$QUARELA_TEMPOS"
  return "$situacao"
}
fase pacotes instala_dependencias "${PACOTES_PROGRAMA[@]}" "${PACOTES_TESTES[@]}"
fase compilação compila "$pasta" "$sanitizers" ON
# CTest stops the tests' Firebird server when they end (fixture firebird); an interrupted run stops it here.
trap 'bash scripts/firebird-teste.sh para "$pasta/firebird-teste" >/dev/null 2>&1 || true' EXIT
fase testes ctest --test-dir "$pasta" --output-on-failure -j "$(nproc)" "$@"
