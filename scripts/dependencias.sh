# Installs the Debian packages the build and the tests need, when any is missing.
# Sourced by test.sh and run.sh.

PACOTES=(
  cmake ninja-build g++ clang-format
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-5compat-dev qt6-svg-dev qt6-translations-l10n
  libsqlite3-dev sqlite3 zlib1g-dev libssl-dev libicu-dev
  xvfb xauth poppler-utils imagemagick strace
  dpkg-dev file desktop-file-utils
  libqt6sql6-ibase firebird3.0-server firebird3.0-utils mdbtools
  cups-client
)

instala_dependencias() {
  local faltando=()
  local pacote
  for pacote in "${PACOTES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pacote" 2>/dev/null | grep -q "install ok installed"; then
      faltando+=("$pacote")
    fi
  done
  [ ${#faltando[@]} -eq 0 ] && return 0
  echo "Instalando: ${faltando[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  # The Firebird server asks for the SYSDBA password on its first installation: answered beforehand (the tests
  # read it back from /etc/firebird/3.0/SYSDBA.password).
  if [[ " ${faltando[*]} " == *" firebird3.0-server "* ]]; then
    echo "firebird3.0-server shared/firebird/sysdba_password/first_install password masterkey" |
      $sudo debconf-set-selections
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${faltando[@]}"
}

# The build type: optimised with debug symbols unless QUARELA_BUILD_TYPE names another (Debug, Release, ...).
TIPO_COMPILACAO="${QUARELA_BUILD_TYPE:-RelWithDebInfo}"

# The value of a variable in the CMake cache of a build folder; empty when not configured.
valor_cache() {
  [ -f "$1/CMakeCache.txt" ] && sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" || true
}

# compila [FOLDER [SANITIZERS]]: configures FOLDER (build/ by default) when it is new or was configured for
# another build type, then builds it incrementally. SANITIZERS=ON builds under ASan and UBSan.
compila() {
  local pasta="${1:-build}" sanitizers="${2:-OFF}"
  if [ ! -f "$pasta/build.ninja" ] || [ "$(valor_cache "$pasta" CMAKE_BUILD_TYPE)" != "$TIPO_COMPILACAO" ] ||
    [ "$(valor_cache "$pasta" QUARELA_SANITIZERS)" != "$sanitizers" ]; then
    cmake -S . -B "$pasta" -G Ninja -DCMAKE_BUILD_TYPE="$TIPO_COMPILACAO" -DQUARELA_SANITIZERS="$sanitizers"
  fi
  cmake --build "$pasta"
}
