# Installs the Debian packages the build, the program and the tests need, when any is missing; builds.
# Sourced by run.sh (PACOTES_PROGRAMA) and test.sh (PACOTES_PROGRAMA and PACOTES_TESTES).

# What building and running the program takes: the compiler and CMake, ccache (a rebuild reuses the objects already
# compiled), Qt and the libraries, the Portuguese translations of Qt's dialogs, the CUPS client that prints forms.
PACOTES_PROGRAMA=(
  cmake ninja-build g++ ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-5compat-dev qt6-svg-dev qt6-translations-l10n
  libsqlite3-dev zlib1g-dev libssl-dev libicu-dev
  cups-client
)

# What only the tests, the benchmarks and the developer's tools take: the formatting check, PDF text and images,
# fault injection, the package's checks (dpkg-dev, file, desktop-file-utils, lintian), a real Firebird server and
# mdbtools for Pelorio's databases, the sqlite3 shell, Xvfb for the screenshots of the manual.
PACOTES_TESTES=(
  clang-format poppler-utils imagemagick strace sqlite3 xvfb xauth
  dpkg-dev file desktop-file-utils lintian
  libqt6sql6-ibase firebird3.0-server firebird3.0-utils mdbtools
)

# Root, or sudo for another user.
comando_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# instala_dependencias PACOTE...: installs those that are missing.
instala_dependencias() {
  local faltando=()
  local pacote
  for pacote in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pacote" 2>/dev/null | grep -q "install ok installed"; then
      faltando+=("$pacote")
    fi
  done
  if [ ${#faltando[@]} -gt 0 ]; then
    echo "Instalando: ${faltando[*]}"
    comando_root apt-get update -qq || return
    # No service starts while installing (the Firebird server would start and be enabled at boot): a policy-rc.d
    # that refuses every start, unless the machine has one of its own.
    local politica=""
    if [ ! -e /usr/sbin/policy-rc.d ]; then
      politica=/usr/sbin/policy-rc.d
      printf '#!/bin/sh\nexit 101\n' | comando_root tee "$politica" >/dev/null
      comando_root chmod 0755 "$politica"
    fi
    local situacao=0
    comando_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${faltando[@]}" ||
      situacao=$?
    [ -z "$politica" ] || comando_root rm -f "$politica"
    [ "$situacao" -eq 0 ] || return "$situacao"
  fi
  desativa_firebird_sistema
}

# The tests run a private Firebird server of their own (scripts/firebird-teste.sh): the system's server, installed
# with firebird3.0-server, is not enabled at boot (also on a machine where an older script enabled it).
desativa_firebird_sistema() {
  [ -x /etc/init.d/firebird3.0 ] || return 0
  if ls /etc/rc[2-5].d/S*firebird3.0 >/dev/null 2>&1; then
    comando_root update-rc.d firebird3.0 disable >/dev/null 2>&1 || true
  fi
  if [ -e /etc/systemd/system/multi-user.target.wants/firebird3.0.service ]; then
    comando_root deb-systemd-helper disable firebird3.0.service >/dev/null 2>&1 || true
    comando_root rm -f /etc/systemd/system/multi-user.target.wants/firebird3.0.service
  fi
}

# The build type: optimised with debug symbols unless QUARELA_BUILD_TYPE names another (Debug, Release, ...).
TIPO_COMPILACAO="${QUARELA_BUILD_TYPE:-RelWithDebInfo}"

# ccache keeps its objects in the user's cache folder, where later builds on this machine find them, also those of
# another clone of the same sources: paths under the repository are taken relative to it, and the build folder's
# own path is left out of the key (which a build with debug symbols would otherwise put in).
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# The value of a variable in the CMake cache of a build folder; empty when not configured.
valor_cache() {
  [ -f "$1/CMakeCache.txt" ] && sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" || true
}

# compila [FOLDER [SANITIZERS [TESTS]]]: configures FOLDER (build/ by default) when it is new, was configured for
# another build type or sanitizers, or has no tests when TESTS=ON asks for them; then builds it incrementally.
# SANITIZERS=ON builds under ASan and UBSan. TESTS=OFF (./run.sh) builds the two programs only, and configures a
# new folder without the tests and benchmarks; a folder that has them keeps them.
compila() {
  local pasta="${1:-build}" sanitizers="${2:-OFF}" testes="${3:-ON}"
  local testes_pasta
  testes_pasta=$(valor_cache "$pasta" BUILD_TESTING)
  if [ ! -f "$pasta/build.ninja" ] || [ "$(valor_cache "$pasta" CMAKE_BUILD_TYPE)" != "$TIPO_COMPILACAO" ] ||
    [ "$(valor_cache "$pasta" QUARELA_SANITIZERS)" != "$sanitizers" ] ||
    { [ "$testes" = ON ] && [ "$testes_pasta" != ON ]; }; then
    local opcao_testes="$testes"
    [ "$testes" = ON ] || [ -z "$testes_pasta" ] || opcao_testes="$testes_pasta"
    cmake -S . -B "$pasta" -G Ninja -DCMAKE_BUILD_TYPE="$TIPO_COMPILACAO" -DQUARELA_SANITIZERS="$sanitizers" \
      -DBUILD_TESTING="$opcao_testes" || return
  fi
  if [ "$testes" = ON ]; then
    cmake --build "$pasta"
  else
    cmake --build "$pasta" --target quarela quarela-cli
  fi
}
